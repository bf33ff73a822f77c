#include "app/QltDlg.h"

#include "base/TextFormat.h"
#include "settings/ConversionSettings.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QSlider>

namespace slidewell {

CQltDlg::CQltDlg(SettingsStore& store, MessageSink& messages, QWidget* parent)
    : OptionsPage(QStringLiteral("Quality"), store, messages, parent)
{
    AddGroup(QStringLiteral("Frame size"), 7, 7, 286, 59);
    AddGroup(QStringLiteral("JPEG quality"), 7, 80, 286, 57);
    AddGroup(QStringLiteral("Font quality"), 7, 146, 286, 47);
    AddLabel(QStringLiteral("Width:"), 19, 25, 22, 8);
    width_ = AddEdit(1024, 41, 38, 52, 14);
    AddLabel(QStringLiteral("Pixels"), 101, 41, 19, 8);
    AddLabel(QStringLiteral("Height:"), 143, 25, 24, 8);
    height_ = AddEdit(1025, 167, 38, 52, 14);
    AddLabel(QStringLiteral("Pixels"), 227, 41, 19, 8);
    AddLabel(QStringLiteral("Low"), 19, 101, 17, 9);
    quality_ = new QSlider(Qt::Horizontal, this);
    quality_->setObjectName(QStringLiteral("1027"));
    quality_->setGeometry(DialogUnits(font()).Map(40, 98, 220, 21));
    quality_->setRange(FindIntOption("JpgQlt")->minValue, FindIntOption("JpgQlt")->maxValue);
    quality_->setTickPosition(QSlider::TicksBelow);
    AddLabel(QStringLiteral("High"), 263, 100, 20, 10);
    percent_ = AddLabel(QString(), 141, 125, 20, 10, 1048);
    percent_->setWordWrap(false);
    sharpFont_ = AddCheck(1026, QStringLiteral("Sharpen font edge (may downgrade background quality in some cases)"), 40,
                          167, 242, 10);
    connect(quality_, &QSlider::valueChanged, this, [this] {
        ShowQuality();
        SetModified();
    });
}

void CQltDlg::ShowQuality()
{
    percent_->setText(QString::fromStdString(FormatText("%d%%", quality_->value())));
}

void CQltDlg::ReadStore()
{
    quality_->setTickInterval(10);
    Width = ReadInt("Width");
    Height = ReadInt("Height");
    JpgQlt = ReadInt("JpgQlt");
    SharpFont = ReadInt("SharpFont");
}

bool CQltDlg::DoDataExchange(bool saveAndValidate)
{
    if (!saveAndValidate) {
        width_->setText(QString::number(Width));
        height_->setText(QString::number(Height));
        quality_->setValue(JpgQlt);
        PutCheck(sharpFont_, SharpFont);
        ShowQuality();
        return true;
    }
    if (!GetInt(width_, kMinFrameSize, kMaxFrameSize, Width) || !GetInt(height_, kMinFrameSize, kMaxFrameSize, Height))
        return false;
    JpgQlt = quality_->value();
    SharpFont = GetCheck(sharpFont_);
    return true;
}

void CQltDlg::WriteStore()
{
    WriteInt("Width", Width);
    WriteInt("Height", Height);
    WriteInt("JpgQlt", JpgQlt);
    WriteInt("SharpFont", SharpFont);
}

} // namespace slidewell
