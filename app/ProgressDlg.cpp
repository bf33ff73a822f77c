/*
 * Shows a progress window with a status line, a bar and a Cancel button. A progress model holds
 * the range, position and caption, and SetPos and StepIt push its values into the bar and the
 * window title. GoModal makes the window modal by disabling the topmost enabled window in its
 * owner chain. Events are watched through an application-wide filter, either briefly during
 * PumpMessages or, after WatchForCancel, until the object is destroyed, so that Escape or a click
 * on Cancel cancels. Once a modal cancel removes the window, the setters do nothing, and the owner
 * is enabled again only in the destructor.
 */
#include "app/ProgressDlg.h"

#include "app/SegmentedBar.h"
#include "base/RunCancel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QScreen>

namespace slidewell {
namespace {

constexpr int kTextLines = 4;
constexpr int kTextWidth = 390;
constexpr int kEdge = 2; // the platform's 3-D edge, in pixels
// The limit counts bytes, not characters.
constexpr std::size_t kMaxStatusBytes = 511;

// Cuts at most to kMaxStatusBytes without splitting a UTF-8 sequence.
std::string LimitStatus(const std::string& text)
{
    if (text.size() <= kMaxStatusBytes)
        return text;
    std::size_t n = kMaxStatusBytes;
    // Continuation bytes start with the bits 10. If byte 511 is the second byte of a character
    // that starts at 510, n stops at 510 and 510 bytes are kept.
    while (n > 0 && (static_cast<unsigned char>(text[n]) & 0xC0) == 0x80)
        --n;
    return text.substr(0, n);
}

} // namespace

CProgressDlg::CProgressDlg(QWidget* parent, const std::string& title, bool smooth)
    : parent_(parent ? parent : QApplication::activeWindow()), model_(title)
{
    Create(title, smooth);
}

CProgressDlg::~CProgressDlg()
{
    // The owner is enabled again only if GoModal disabled one.
    if (modal_ && disabledOwner_)
        disabledOwner_->setEnabled(true);
    qApp->removeEventFilter(this);
    // Deletes whichever still exists: the live window, or a window left waiting after a cancel.
    delete window_.data();
    delete closing_.data();
}

void CProgressDlg::Create(const std::string& title, bool smooth)
{
    // A title bar without window buttons, so the window can be closed only through Cancel.
    auto* window = new QWidget(parent_, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
    window_ = window;
    window->setObjectName(QStringLiteral("ProgressWindow"));
    window->setWindowTitle(QString::fromStdString(title));
    window->setCursor(Qt::BusyCursor);
    // Showing the window does not take activation from the window in front.
    window->setAttribute(Qt::WA_ShowWithoutActivating);
    window->setFocusPolicy(Qt::StrongFocus);
    window->setAutoFillBackground(true);

    const QFont messageFont = QApplication::font("QMessageBox");
    status_ = new QLabel(window);
    status_->setTextFormat(Qt::PlainText);
    status_->setWordWrap(false);
    status_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    status_->setFont(messageFont);
    // smooth picks a plain progress bar; otherwise a segmented bar is used.
    bar_ = smooth ? new QProgressBar(window) : new SegmentedBar(window);
    bar_->setTextVisible(false);
    bar_->setRange(model_.lower(), model_.upper());
    bar_->setValue(0);
    cancel_ = new QPushButton(QStringLiteral(" Cancel "), window);
    cancel_->setFont(messageFont);
    cancel_->setFocusPolicy(Qt::TabFocus);
    QObject::connect(cancel_, &QPushButton::clicked, this, &CProgressDlg::OnCancel);

    Layout();
    if (parent_) {
        QRect owner = parent_->frameGeometry();
        // Centres the window on its owner's frame.
        window->move(owner.center() - QPoint(window->width() / 2, window->height() / 2));
    }
    ShowQuietly();
}

void CProgressDlg::Layout()
{
    const QFontMetrics fm(status_->font());
    // Four lines of "M" measure the height the label needs to hold four lines of status in this
    // font.
    const int textHeight = fm.boundingRect(QRect(0, 0, 10000, 10000), Qt::AlignLeft, QStringLiteral("M\nM\nM\nM")).height();
    status_->setGeometry(10, 10, kTextWidth, textHeight);

    const QFontMetrics bfm(cancel_->font());
    const QString label = cancel_->text() + QStringLiteral("  ");
    // The width is the label plus two spaces and four edges, but never less than the button's
    // minimum hint.
    const int buttonWidth = std::max(bfm.horizontalAdvance(label) + 4 * kEdge, cancel_->minimumSizeHint().width());
    const int buttonHeight = std::max(bfm.height() + 3 * kEdge, 24);
    const int right = 10 + kTextWidth;
    const int top = 10 + textHeight + 10;
    cancel_->setGeometry(right - buttonWidth, top, buttonWidth, buttonHeight);

    // The bar runs from the left margin to 10 pixels before the button; with a button 80 pixels
    // wide, the button starts at x = 330 and the bar is 310 pixels wide.
    bar_->setGeometry(10, top + kEdge, cancel_->x() - 10 - 10, buttonHeight - 2 * kEdge);
    window_->setFixedSize(right + 10, top + buttonHeight + 10);
    (void)kTextLines;
}

void CProgressDlg::ShowQuietly()
{
    if (window_ && !window_->isVisible())
        window_->show();
}

void CProgressDlg::GoModal(const std::string& title, bool smooth)
{
    if (!window_)
        Create(title, smooth);
    if (!window_)
        return;
    // The last enabled window up the owner chain is the one to hold off.
    QWidget* owner = nullptr;
    // Walks up while owners are enabled, so the topmost enabled owner below any disabled one is
    // chosen.
    for (QWidget* w = window_->parentWidget(); w && w->isEnabled(); w = w->parentWidget())
        owner = w;
    if (owner) {
        owner->setEnabled(false);
        disabledOwner_ = owner;
    }
    // The window is enabled explicitly so it keeps taking input while its owner is held off.
    window_->setEnabled(true);
    modal_ = true;
}

void CProgressDlg::SetStatusText(const std::string& text)
{
    if (!window_)
        return;
    status_->setText(QString::fromStdString(LimitStatus(text)));
}

void CProgressDlg::SetRange(int lower, int upper, int step)
{
    if (!window_)
        return;
    model_.SetRange(lower, upper, step);
    bar_->setRange(lower, upper);
}

int CProgressDlg::SetPos(int position)
{
    if (!window_)
        return model_.position();
    ShowQuietly();
    bool percentChanged = false;
    // The model returns the old position and reports whether the percentage changed, so the title
    // is rewritten only then.
    const int previous = model_.SetPos(position, percentChanged);
    if (percentChanged)
        window_->setWindowTitle(QString::fromStdString(model_.Caption()));
    // The model keeps the raw position, while the bar gets it clamped to its own range.
    bar_->setValue(std::clamp(position, bar_->minimum(), bar_->maximum()));
    return previous;
}

int CProgressDlg::StepIt()
{
    if (!window_)
        return model_.position();
    ShowQuietly();
    return SetPos(model_.NextStepPosition());
}

void CProgressDlg::TakeFocus()
{
    // Keys go to this window while it holds the program, but the focus is
    // never taken from another program.
    if (modal_ && window_ && QApplication::activeWindow()) {
        QWidget* focus = QApplication::focusWidget();
        // Focus moves only when it currently lies outside this window.
        if (!focus || (focus != window_ && !window_->isAncestorOf(focus)))
            window_->setFocus(Qt::OtherFocusReason);
    }
}

void CProgressDlg::PumpMessages(bool escapeCancels)
{
    TakeFocus();
    // After a cancel, or while a token is watched, no events are pumped here; with a token, the
    // filter is already installed.
    if (cancelled_ || token_)
        return;
    escapeCancels_ = escapeCancels;
    // The filter is installed only for this pass, so Escape and clicks on Cancel made during the
    // pass still reach eventFilter.
    qApp->installEventFilter(this);
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(this);
}

void CProgressDlg::WatchForCancel(RunCancelToken& token)
{
    token_ = &token;
    escapeCancels_ = true;
    TakeFocus();
    // The filter stays installed until the destructor removes it.
    qApp->installEventFilter(this);
}

bool CProgressDlg::eventFilter(QObject* watched, QEvent* event)
{
    if (!cancelled_) {
        if (escapeCancels_ && event->type() == QEvent::KeyPress
            && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Escape) {
            OnCancel();
            // Escape is consumed; every other event passes on.
            return true;
        }
        // The button's own click may never arrive once the window goes.
        if (modal_ && event->type() == QEvent::MouseButtonRelease && cancel_ && watched->isWidgetType()
            && static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
            const QPoint global = static_cast<QMouseEvent*>(event)->globalPosition().toPoint();
            // The release is compared with the button's rectangle in global coordinates, so a
            // release over Cancel counts wherever it was sent.
            if (QRect(cancel_->mapToGlobal(QPoint(0, 0)), cancel_->size()).contains(global))
                OnCancel();
        }
    }
    return QObject::eventFilter(watched, event);
}

void CProgressDlg::OnCancel()
{
    // Cancelling runs once; any later Escape or click does nothing.
    if (cancelled_)
        return;
    cancelled_ = true;
    if (token_)
        token_->Request(kCancelPresentation);
    if (window_ && window_->isVisible())
        window_->hide();
    if (modal_ && window_) {
        // The window goes; the owner stays disabled until this object goes.
        closing_ = window_;
        window_->deleteLater();
        // Clearing these pointers makes the setters return early from now on.
        window_ = nullptr;
        status_ = nullptr;
        bar_ = nullptr;
        cancel_ = nullptr;
    }
    if (QWidget* main = parent_ ? parent_->window() : nullptr) {
        // The owner's top-level window is brought forward after the progress window hides.
        main->raise();
        main->activateWindow();
    }
}

} // namespace slidewell
