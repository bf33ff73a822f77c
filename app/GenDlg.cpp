#include "app/GenDlg.h"

#include <QCheckBox>

namespace slidewell {

CGenDlg::CGenDlg(SettingsStore& store, MessageSink& messages, QWidget* parent)
    : OptionsPage(QStringLiteral("General"), store, messages, parent)
{
    AddGroup(QStringLiteral("Generate Flash that"), 7, 7, 286, 121);
    AddGroup(QStringLiteral("After coverting"), 7, 136, 286, 41);
    // Created in the template's order, which is the tab order.
    blankEnd_ = AddCheck(1026, QStringLiteral("Include a blank slide at the end"), 40, 65, 220, 10);
    unProtect_ = AddCheck(1034, QStringLiteral("Unprotected, can be imported into Macromedia Flash"), 40, 206, 183, 10);
    noPrint_ = AddCheck(1033, QStringLiteral("Disable the printing function"), 40, 85, 220, 10);
    openDest_ = AddCheck(1035, QStringLiteral("Open the folder that contains the output SWF file"), 40, 153, 220, 10);
    scale_ = AddCheck(1036, QStringLiteral("Scale when the Flash window resizing"), 40, 25, 220, 10);
    notes_ = AddCheck(1037, QStringLiteral("Include speaker notes as extra slides"), 40, 45, 220, 10);
    align_ = AddCheck(1050, QStringLiteral("Align Flash content to top left"), 40, 105, 220, 10);
    // Kept and written back, never offered.
    unProtect_->hide();
    for (QCheckBox* box : {blankEnd_, unProtect_, noPrint_, openDest_, scale_, notes_, align_})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
}

void CGenDlg::ReadStore()
{
    BlankEnd = ReadInt("BlankEnd");
    UnProtect = ReadInt("UnProtect");
    NoPrint = ReadInt("NoPrint");
    Align = ReadInt("Align");
    OpenDest = ReadInt("OpenDest");
    Scale = ReadInt("Scale");
    Notes = ReadInt("Notes");
}

bool CGenDlg::DoDataExchange(bool saveAndValidate)
{
    ExchangeCheck(saveAndValidate, blankEnd_, BlankEnd);
    ExchangeCheck(saveAndValidate, unProtect_, UnProtect);
    ExchangeCheck(saveAndValidate, noPrint_, NoPrint);
    ExchangeCheck(saveAndValidate, openDest_, OpenDest);
    ExchangeCheck(saveAndValidate, scale_, Scale);
    ExchangeCheck(saveAndValidate, notes_, Notes);
    ExchangeCheck(saveAndValidate, align_, Align);
    return true;
}

void CGenDlg::WriteStore()
{
    WriteInt("BlankEnd", BlankEnd);
    WriteInt("UnProtect", UnProtect);
    WriteInt("NoPrint", NoPrint);
    WriteInt("Align", Align);
    WriteInt("OpenDest", OpenDest);
    WriteInt("Scale", Scale);
    WriteInt("Notes", Notes);
}

} // namespace slidewell
