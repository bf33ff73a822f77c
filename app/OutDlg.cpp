/*
 * Builds the output page, with check boxes for one SWF per slide, slide titles as file names, an
 * HTML wrap file with autorun and browser-player options, and clickable links, each bound to a
 * named option. Ticking split or HTML copies the controls into the page's values, refreshes which
 * dependent boxes are enabled and marks the page modified. Split also shows a warning when it
 * becomes ticked. The other boxes only mark the page modified.
 */
#include "app/OutDlg.h"

#include "base/MessageSink.h"

#include <QCheckBox>

namespace slidewell {

namespace {

// Line breaks are written as "\r\n"; the MessageBoxes sink shows each one as a single break.
const char* const kSplitWarning =
    "Important:\r\nBy enabling this option, the following items will be ignored:\r\n\r\n"
    "1. Insert a blank page at the end.\r\n2. Show navigation panel.\r\n"
    "3. Insert a help page at the beginning.\r\n4. Generate autorun file.\r\n\r\n"
    "For more information, please refer the help document.";

} // namespace

COutDlg::COutDlg(SettingsStore& store, MessageSink& messages, QWidget* parent)
    : OptionsPage(QStringLiteral("Output"), store, messages, parent)
{
    AddGroup(QStringLiteral("Split presentation file"), 7, 7, 286, 67);
    AddGroup(QStringLiteral("Distributing"), 7, 83, 286, 84);
    AddGroup(QStringLiteral("Links"), 7, 175, 286, 31);
    splitPpt_ = AddCheck(1039, QStringLiteral("Output each slide as a seperated SWF file"), 40, 28, 210, 10);
    useTitle_ = AddCheck(1037, QStringLiteral("Use slide title as file name if possible"), 60, 49, 190, 10);
    genHtml_ = AddCheck(1040, QStringLiteral("Generate HTML wrap file"), 40, 106, 210, 10);
    genAutorun_ = AddCheck(1036, QStringLiteral("Generate autorun file for CD burning"), 60, 125, 190, 11);
    webPlayer_ = AddCheck(1060, QStringLiteral("Play in browsers without Flash (Ruffle)"), 60, 143, 190, 11);
    Bind(splitPpt_, Option("SplitPPT"));
    Bind(useTitle_, Option("UseTitle"));
    Bind(genHtml_, Option("GenHTML"));
    Bind(genAutorun_, Option("GenAutorun"));
    // Created after the distributing boxes, so it follows them in Qt's default tab order, which is
    // creation order.
    links_ = AddCheck(1061, QStringLiteral("Make the slides' links and action buttons clickable"), 40, 189, 220, 10);
    Bind(webPlayer_, Option("WebPlayer"));
    Bind(links_, Option("Links"));

    connect(splitPpt_, &QCheckBox::clicked, this, [this] {
        DoDataExchange(true);
        ApplyEnableRules();
        SetModified();
        // The warning shows only when the box becomes ticked, not when it is cleared, and only
        // after the page has been marked modified.
        if (splitPpt_->isChecked())
            messages_.ShowMessage(kSplitWarning);
    });
    connect(genHtml_, &QCheckBox::clicked, this, [this] {
        DoDataExchange(true);
        ApplyEnableRules();
        SetModified();
    });
    for (QCheckBox* box : {useTitle_, genAutorun_, webPlayer_, links_})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
}

void COutDlg::ApplyEnableRules()
{
    // A disabled box keeps its tick, and the tick is still written.
    genAutorun_->setEnabled(genHtml_->isChecked());
    // The autorun and browser-player boxes depend on the HTML box; title naming depends on the
    // split box.
    webPlayer_->setEnabled(genHtml_->isChecked());
    useTitle_->setEnabled(splitPpt_->isChecked());
}

} // namespace slidewell
