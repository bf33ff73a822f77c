/*
 * The Quality options page lays out frame size edits, a JPEG quality slider with a percent label,
 * two check boxes and a Pictures/Vectors radio pair, then binds each control to a stored option.
 * Moving the slider refreshes the percent label and marks the page modified. After values are
 * loaded, DoDataExchange refreshes the label from the slider's loaded value.
 */
#include "app/QltDlg.h"

#include "base/TextFormat.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSlider>

namespace slidewell {

CQltDlg::CQltDlg(SettingsStore& store, MessageSink& messages, QWidget* parent)
    : OptionsPage(QStringLiteral("Quality"), store, messages, parent)
{
    AddGroup(QStringLiteral("Frame size"), 7, 7, 286, 59);
    AddGroup(QStringLiteral("JPEG quality"), 7, 80, 286, 57);
    AddGroup(QStringLiteral("Font quality"), 7, 146, 286, 47);
    AddGroup(QStringLiteral("Slides"), 7, 196, 286, 25);
    AddLabel(QStringLiteral("Width:"), 19, 25, 22, 8);
    QLineEdit* width = AddEdit(1024, 41, 38, 52, 14);
    AddLabel(QStringLiteral("Pixels"), 101, 41, 19, 8);
    AddLabel(QStringLiteral("Height:"), 143, 25, 24, 8);
    QLineEdit* height = AddEdit(1025, 167, 38, 52, 14);
    AddLabel(QStringLiteral("Pixels"), 227, 41, 19, 8);
    AddLabel(QStringLiteral("Low"), 19, 101, 17, 9);
    quality_ = new QSlider(Qt::Horizontal, this);
    quality_->setObjectName(QStringLiteral("1027"));
    // The slider is built by hand, so its dialog-unit box is mapped to pixels here through the
    // page font; with an average character width of 8, X(40) is (40*8+2)/4 = 80 pixels.
    quality_->setGeometry(DialogUnits(font()).Map(40, 98, 220, 21));
    quality_->setTickPosition(QSlider::TicksBelow);
    quality_->setTickInterval(10);
    AddLabel(QStringLiteral("High"), 263, 100, 20, 10);
    percent_ = AddLabel(QString(), 141, 125, 20, 10, 1048);
    percent_->setWordWrap(false);
    QCheckBox* sharpFont = AddCheck(
        1026, QStringLiteral("Sharpen font edge (may downgrade background quality in some cases)"), 40, 167, 242, 10);
    QCheckBox* density = AddCheck(1028, QStringLiteral("Twice the pixels for high-density screens (larger movies)"),
                                  40, 180, 242, 10);
    auto* vector = new QButtonGroup(this);
    // Group ids 0 for Pictures and 1 for Vectors are what the group reports as its checked id to
    // the Vector binding.
    vector->addButton(AddRadio(1060, QStringLiteral("Pictures"), 40, 207, 100, 10), 0);
    vector->addButton(AddRadio(1061, QStringLiteral("Vectors (sharp at any size)"), 150, 207, 130, 10), 1);
    BindSigned(width, Option("Width"));
    BindSigned(height, Option("Height"));
    Bind(quality_, Option("JpgQlt"));
    Bind(sharpFont, Option("SharpFont"));
    Bind(density, Option("PixelRatio"), 1, 2);
    connect(density, &QCheckBox::clicked, this, [this] { SetModified(); });
    Bind(vector, Option("Vector"));
    connect(quality_, &QSlider::valueChanged, this, [this] {
        ShowQuality();
        SetModified();
    });
}

void CQltDlg::ShowQuality()
{
    // A slider value of 75 shows as "75%".
    percent_->setText(QString::fromStdString(FormatText("%d%%", quality_->value())));
}

bool CQltDlg::DoDataExchange(bool saveAndValidate)
{
    // On save, a failed validation in the base page stops the exchange here.
    if (!OptionsPage::DoDataExchange(saveAndValidate))
        return false;
    // Only on load: the base exchange has just set the slider, and the label must follow it.
    if (!saveAndValidate)
        ShowQuality();
    return true;
}

} // namespace slidewell
