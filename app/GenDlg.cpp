/*
 * Builds the General options page from two group frames and seven check boxes. Each box is bound
 * to the integer option named by its key in the settings store, and a click on any of them marks
 * the page as changed.
 */
#include "app/GenDlg.h"

#include <QCheckBox>

namespace slidewell {

CGenDlg::CGenDlg(SettingsStore& store, MessageSink& messages, QWidget* parent)
    : OptionsPage(QStringLiteral("General"), store, messages, parent)
{
    AddGroup(QStringLiteral("Generate Flash that"), 7, 7, 286, 121);
    AddGroup(QStringLiteral("After coverting"), 7, 136, 286, 41);
    // Created in the template's order, which is the tab order.
    QCheckBox* blankEnd = AddCheck(1026, QStringLiteral("Include a blank slide at the end"), 40, 65, 220, 10);
    QCheckBox* unProtect =
        AddCheck(1034, QStringLiteral("Unprotected, can be imported into Macromedia Flash"), 40, 206, 183, 10);
    QCheckBox* noPrint = AddCheck(1033, QStringLiteral("Disable the printing function"), 40, 85, 220, 10);
    QCheckBox* openDest =
        AddCheck(1035, QStringLiteral("Open the folder that contains the output SWF file"), 40, 153, 220, 10);
    QCheckBox* scale = AddCheck(1036, QStringLiteral("Scale when the Flash window resizing"), 40, 25, 220, 10);
    QCheckBox* notes = AddCheck(1037, QStringLiteral("Include speaker notes as extra slides"), 40, 45, 220, 10);
    QCheckBox* align = AddCheck(1050, QStringLiteral("Align Flash content to top left"), 40, 105, 220, 10);
    // Kept and written back, never offered.
    unProtect->hide();
    // Every box, the hidden one included, is paired with its option by key, so all seven values
    // pass through Bind the same way.
    const std::pair<QCheckBox*, const IntOption&> bindings[] = {
        {blankEnd, Option("BlankEnd")}, {unProtect, Option("UnProtect")}, {noPrint, Option("NoPrint")},
        {openDest, Option("OpenDest")}, {scale, Option("Scale")},         {notes, Option("Notes")},
        {align, Option("Align")},
    };
    for (const auto& [box, option] : bindings) {
        Bind(box, option);
        // Only a user's click marks the page modified. A state set from code, as by setChecked,
        // doesn't emit clicked, so filling in the stored values doesn't count as a change.
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    }
}

} // namespace slidewell
