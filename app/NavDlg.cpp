/*
 * Builds the navigation page: panel visibility, a help-page option, autoplay timing with a delay
 * field and spin control, fading, autoplay start and looping, each bound to a named integer
 * option. Controls are placed in dialog units and created in tab order. Clicking a radio button
 * copies the controls into the page's values, updates which controls are enabled, then marks the
 * page modified. Check boxes and delay edits only mark it modified. Reading from the store
 * replaces an over-large delay with its default.
 */
#include "app/NavDlg.h"

#include "app/SpinControl.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpressionValidator>

namespace slidewell {
namespace {

// The same option sets both the spin range and the limits of the delay binding, so both use one
// range.
constexpr const IntOption& kDelay = Option("Delay");

} // namespace

CNavDlg::CNavDlg(SettingsStore& store, MessageSink& messages, QWidget* parent)
    : OptionsPage(QStringLiteral("Navigation"), store, messages, parent)
{
    AddGroup(QStringLiteral("Navigation panel"), 7, 7, 286, 63);
    AddGroup(QStringLiteral("Autoplay"), 7, 77, 286, 47);
    AddGroup(QStringLiteral("Autoplay interval"), 7, 131, 286, 48);
    AddGroup(QStringLiteral("When navigation"), 7, 186, 286, 31);

    // Created in the template's order, which is the tab order.
    showNav_ = new QButtonGroup(this);
    showNav_->addButton(AddRadio(1041, QStringLiteral("Show navigation panel"), 40, 21, 217, 10), 0);
    showNav_->addButton(AddRadio(1023, QStringLiteral("Hide navigation panel"), 40, 36, 217, 10), 1);
    insHelp_ = AddCheck(1045, QStringLiteral("Insert a navigation help page at the beginning"), 60, 51, 197, 10);
    usePptTime_ = new QButtonGroup(this);
    usePptTime_->addButton(
        AddRadio(1044, QStringLiteral("Retrieve timing information from original presentation"), 40, 145, 217, 10), 0);
    usePptTime_->addButton(AddRadio(1046, QStringLiteral("Use the fix autoplay interval"), 40, 160, 102, 10), 1);
    delay_ = AddEdit(1024, 144, 159, 33, 13);
    delay_->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The validator admits digits only, so no sign can be typed; the range is still checked by the
    // unsigned binding when values are taken.
    delay_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("\\d*")), delay_));
    spin_ = new SpinControl(this);
    spin_->setObjectName(QStringLiteral("1049"));
    spin_->setGeometry(DialogUnits(font()).Map(171, 151, 11, 14));
    spin_->SetBuddy(delay_);
    spin_->SetRange(kDelay.minValue, kDelay.maxValue);
    AddLabel(QStringLiteral("Seconds"), 181, 161, 76, 10);
    fade_ = AddCheck(1042, QStringLiteral("Enable fading effect"), 40, 200, 217, 10);
    autoStart_ = AddCheck(1026, QStringLiteral("Directly go autoplay mode after the Flash was loaded"), 40, 91, 217, 10);
    loop_ = AddCheck(1033, QStringLiteral("Endless loop"), 40, 106, 217, 10);
    // Radio groups store the id of the checked button: in the panel group 0 is show and 1 is hide;
    // in the timing group 0 takes timing from the presentation and 1 uses the fixed interval.
    Bind(showNav_, Option("ShowNav"));
    Bind(insHelp_, Option("InsHelp"));
    Bind(usePptTime_, Option("UsePptTime"));
    BindUnsigned(delay_, kDelay);
    Bind(fade_, Option("Fade"));
    Bind(autoStart_, Option("AutoStart"));
    Bind(loop_, Option("Loop"));

    for (QAbstractButton* radio : showNav_->buttons() + usePptTime_->buttons())
        connect(radio, &QAbstractButton::clicked, this, &CNavDlg::OnRadio);
    for (QCheckBox* box : {insHelp_, fade_, autoStart_, loop_})
        connect(box, &QCheckBox::clicked, this, [this] { SetModified(); });
    connect(delay_, &QLineEdit::textChanged, this, [this] { SetModified(); });
}

void CNavDlg::OnRadio()
{
    // The exchange's result is not checked: refused delay text shows its message, and the enable
    // rules and the modified mark still follow.
    DoDataExchange(true);
    ApplyEnableRules();
    SetModified();
}

void CNavDlg::ApplyEnableRules()
{
    // The help-page option is enabled only while id 1 is checked in the panel group.
    insHelp_->setEnabled(showNav_->checkedId() == 1);
    const bool fixed = usePptTime_->checkedId() == 1;
    // The delay field and its spin control can be used only while the fixed interval (id 1) is
    // chosen.
    delay_->setEnabled(fixed);
    spin_->setEnabled(fixed);
}

void CNavDlg::ReadStore()
{
    OptionsPage::ReadStore();
    // A negative value is shown as it is and refused on leaving the page.
    if (Value(kDelay) > kDelay.maxValue)
        Value(kDelay) = kDelay.defaultValue;
}

} // namespace slidewell
