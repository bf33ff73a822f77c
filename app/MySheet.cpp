/*
 * Runs a tabbed options dialog over four pages that edit values in a shared settings store. The
 * constructor builds the pages, pairs each one with a tab and a stack entry, and lays out the OK,
 * Cancel, Apply and Help buttons. A page is filled from the store only when it is first shown.
 * Switching tabs first asks the current page to check its values, and the tab snaps back if the
 * page refuses. Apply and OK check the current page, then have every page shown so far write its
 * values. The Apply button stays enabled while any page reports a change.
 */
#include "app/MySheet.h"

#include "app/GenDlg.h"
#include "app/HelpFile.h"
#include "app/MessageBoxes.h"
#include "app/NavDlg.h"
#include "app/OutDlg.h"
#include "app/QltDlg.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QTabBar>
#include <QVBoxLayout>
#include <iterator>

namespace slidewell {

CMySheet::CMySheet(SettingsStore& store, QWidget* parent, MessageSink* messages) : QDialog(parent)
{
    // When the caller gives no sink, the sheet makes and owns one that shows message boxes over
    // itself; messages_ then points at whichever sink is in use.
    if (!messages) {
        ownMessages_ = std::make_unique<MessageBoxes>(this);
        messages = ownMessages_.get();
    }
    messages_ = messages;
    setWindowTitle(QStringLiteral("Options"));
    setObjectName(QStringLiteral("OptionsSheet"));

    // This order fixes the tab order and the index that HelpTopic uses, so kOptionsHelpTopics must
    // list its topics in the same order.
    pages_ = {new CGenDlg(store, *messages), new CQltDlg(store, *messages), new CNavDlg(store, *messages),
              new COutDlg(store, *messages)};

    tabs_ = new QTabBar(this);
    tabs_->setDrawBase(false);
    tabs_->setExpanding(false);
    stack_ = new QStackedWidget(this);
    stack_->setObjectName(QStringLiteral("Pages"));
    stack_->setFrameShape(QFrame::StyledPanel);
    for (OptionsPage* page : pages_) {
        tabs_->addTab(page->Caption());
        stack_->addWidget(page);
        connect(page, &OptionsPage::modifiedChanged, this, &CMySheet::UpdateApply);
    }

    ok_ = new QPushButton(QStringLiteral("OK"), this);
    cancel_ = new QPushButton(QStringLiteral("Cancel"), this);
    apply_ = new QPushButton(QStringLiteral("&Apply"), this);
    help_ = new QPushButton(QStringLiteral("Help"), this);
    ok_->setDefault(true);
    apply_->setEnabled(false);
    for (QPushButton* b : {ok_, cancel_, apply_, help_})
        b->setAutoDefault(false);
    // Auto-default is turned off on all four buttons and then back on for OK, so Enter presses
    // only OK.
    ok_->setAutoDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    for (QPushButton* b : {ok_, cancel_, apply_, help_})
        buttons->addWidget(b);
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(0);
    layout->addWidget(tabs_);
    layout->addWidget(stack_, 1);
    layout->addSpacing(10);
    layout->addLayout(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(ok_, &QPushButton::clicked, this, &CMySheet::OnOk);
    connect(cancel_, &QPushButton::clicked, this, &QDialog::reject);
    connect(apply_, &QPushButton::clicked, this, &CMySheet::OnApply);
    connect(help_, &QPushButton::clicked, this, &CMySheet::OnHelp);
    connect(tabs_, &QTabBar::currentChanged, this, &CMySheet::OnTabChanged);

    // Only the first page is read from the store now; the others wait until their tab is chosen.
    // No tab signal fires here, because the bar already starts at index 0.
    ShowPage(0);
}

CMySheet::~CMySheet() = default;

int CMySheet::ActiveIndex() const
{
    return current_;
}

bool CMySheet::SetActivePage(int index)
{
    // Setting the tab runs OnTabChanged through the signal. If the current page refuses its
    // values, the tab is put back and current_ is left unchanged, so the return value says whether
    // the switch happened.
    tabs_->setCurrentIndex(index);
    return current_ == index;
}

void CMySheet::ShowPage(int index)
{
    current_ = index;
    OptionsPage* page = pages_[static_cast<std::size_t>(index)];
    if (!page->IsInitialised())
        page->OnInitDialog();
    stack_->setCurrentWidget(page);
}

void CMySheet::OnTabChanged(int index)
{
    if (index == current_)
        return;
    // Leaving a page checks its values; a refusal keeps the user there.
    if (!pages_[static_cast<std::size_t>(current_)]->DoDataExchange(true)) {
        // The blocker keeps the reset tab from running OnTabChanged again.
        const QSignalBlocker block(tabs_);
        tabs_->setCurrentIndex(current_);
        return;
    }
    ShowPage(index);
}

bool CMySheet::OnApply()
{
    // The page in view is checked first, so its latest edits count before anything is written.
    if (!pages_[static_cast<std::size_t>(current_)]->DoDataExchange(true))
        return false;
    // Every page shown since the sheet opened writes its values; the others
    // write nothing.
    for (int index = 0; index < PageCount(); ++index) {
        OptionsPage* page = Page(index);
        // Pages never shown are skipped. At the first page that fails, the sheet turns to it and
        // stops; the pages before it have already written their values.
        if (page->IsInitialised() && !page->OnApply()) {
            const QSignalBlocker block(tabs_);
            tabs_->setCurrentIndex(index);
            ShowPage(index);
            return false;
        }
    }
    UpdateApply();
    return true;
}

void CMySheet::OnOk()
{
    // The dialog closes only when every page applied without refusal.
    if (OnApply())
        accept();
}

void CMySheet::OnHelp()
{
    OpenHelpFile(this, *messages_, HelpTopic());
}

std::string CMySheet::HelpTopic() const
{
    static_assert(std::size(kOptionsHelpTopics) == 4, "one page of help per options page");
    // current_ indexes the topics directly; the static_assert ties the topic count to the four
    // pages.
    return kOptionsHelpTopics[static_cast<std::size_t>(current_)];
}

void CMySheet::UpdateApply()
{
    bool modified = false;
    for (OptionsPage* page : pages_)
        modified = modified || page->IsModified();
    apply_->setEnabled(modified);
}

void CMySheet::keyPressEvent(QKeyEvent* event)
{
    // F1 opens the topic for the page in view; every other key goes to QDialog, which handles
    // Escape and Enter.
    if (event->key() == Qt::Key_F1) {
        OnHelp();
        return;
    }
    QDialog::keyPressEvent(event);
}

} // namespace slidewell
