/*
 * Base class for the option pages. Each binding ties one control to one named integer option, with
 * a get that reads and checks the control and a put that fills it. OnInitDialog reads every bound
 * option from the store, puts the values into the controls and applies the page's enable rules,
 * with modification tracking held off meanwhile. DoDataExchange(true) copies controls back and
 * stops at the first refusal; OnApply runs it, then writes the store and clears the modified flag.
 * Helpers place controls in dialog units and parse edit text, showing a message and focusing the
 * field when the text is refused.
 */
#include "app/OptionsPage.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "settings/SettingsStore.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSlider>
#include <climits>

namespace slidewell {

OptionsPage::OptionsPage(const QString& caption, SettingsStore& store, MessageSink& messages, QWidget* parent)
    : QWidget(parent), store_(store), messages_(messages), caption_(caption), units_(PageFont())
{
    setObjectName(caption);
    setFont(PageFont());
}

QFont OptionsPage::PageFont()
{
    // The templates were laid out for a narrow sans serif; this one has its
    // metrics, so every text fits the space its template gives it.
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSize(9);
    return font;
}

QSize OptionsPage::sizeHint() const
{
    // The preferred size is the whole template area, mapped from dialog units to pixels.
    return units_.Map(0, 0, kWidth, kHeight).size();
}

void OptionsPage::OnInitDialog()
{
    // Filling the controls is not a change by the user.
    initialising_ = true;
    ReadStore();
    // Values must be loaded before they are put into the controls, and the enable rules read the
    // controls, so the rules run last.
    DoDataExchange(false);
    ApplyEnableRules();
    initialising_ = false;
    initialised_ = true;
}

bool OptionsPage::OnApply()
{
    if (!DoDataExchange(true))
        return false;
    WriteStore();
    SetModified(false);
    return true;
}

void OptionsPage::SetModified(bool modified)
{
    // Changes made while the page is being filled are ignored, and the signal fires only when the
    // flag actually flips.
    if (initialising_ || modified_ == modified)
        return;
    modified_ = modified;
    emit modifiedChanged();
}

void OptionsPage::ReadStore()
{
    for (const Binding& b : bindings_)
        Value(*b.option) = store_.ReadInt(b.option->name, b.option->defaultValue);
}

void OptionsPage::WriteStore()
{
    for (const Binding& b : bindings_)
        store_.WriteInt(b.option->name, Value(*b.option));
}

bool OptionsPage::DoDataExchange(bool saveAndValidate)
{
    for (const Binding& b : bindings_) {
        std::int32_t& value = Value(*b.option);
        // Putting values never fails. Taking values stops at the first refusal, so earlier options
        // are already updated and later ones keep their old values.
        if (!saveAndValidate)
            b.put(value);
        else if (!b.get(value))
            return false;
    }
    return true;
}

void OptionsPage::Bind(QCheckBox* box, const IntOption& option)
{
    bindings_.push_back({&option,
                         [box](std::int32_t& value) {
                             // Tri-state mapping: 0 is unchecked, 1 is checked and 2 is partly
                             // checked.
                             value = GetCheck(box);
                             return true;
                         },
                         [box](std::int32_t value) { PutCheck(box, value); }});
}

void OptionsPage::Bind(QCheckBox* box, const IntOption& option, std::int32_t unchecked, std::int32_t checked)
{
    // Maps the tick to two chosen values; when a value is put, anything other than checked clears
    // the box.
    bindings_.push_back({&option,
                         [box, unchecked, checked](std::int32_t& value) {
                             value = box->isChecked() ? checked : unchecked;
                             return true;
                         },
                         [box, checked](std::int32_t value) { box->setChecked(value == checked); }});
}

void OptionsPage::Bind(QButtonGroup* group, const IntOption& option)
{
    bindings_.push_back({&option,
                         [group](std::int32_t& value) {
                             // QButtonGroup gives -1 when no button is checked, and that value is
                             // stored as it is.
                             value = group->checkedId();
                             return true;
                         },
                         [group](std::int32_t value) { PutRadio(group, value); }});
}

void OptionsPage::Bind(QSlider* slider, const IntOption& option)
{
    // The slider takes its range from the option, and QSlider clamps any out-of-range value put
    // into it.
    slider->setRange(option.minValue, option.maxValue);
    bindings_.push_back({&option,
                         [slider](std::int32_t& value) {
                             value = slider->value();
                             return true;
                         },
                         [slider](std::int32_t value) { slider->setValue(value); }});
}

void OptionsPage::BindSigned(QLineEdit* box, const IntOption& option)
{
    bindings_.push_back(
        {&option, [this, box, &option](std::int32_t& value) { return GetInt(box, option, value); }, ShowIn(box)});
}

void OptionsPage::BindUnsigned(QLineEdit* box, const IntOption& option)
{
    bindings_.push_back(
        {&option, [this, box, &option](std::int32_t& value) { return GetUnsigned(box, option, value); }, ShowIn(box)});
}

OptionsPage::Put OptionsPage::ShowIn(QLineEdit* box)
{
    // Values are shown as decimal text, so a negative value keeps its minus sign.
    return [box](std::int32_t value) { box->setText(QString::number(value)); };
}

QGroupBox* OptionsPage::AddGroup(const QString& title, int x, int y, int w, int h)
{
    auto* group = new QGroupBox(title, this);
    group->setGeometry(units_.Map(x, y, w, h));
    group->setFocusPolicy(Qt::NoFocus);
    return group;
}

QCheckBox* OptionsPage::AddCheck(int id, const QString& text, int x, int y, int w, int h)
{
    auto* box = new QCheckBox(text, this);
    box->setObjectName(QString::number(id));
    box->setGeometry(units_.Map(x, y, w, h));
    return box;
}

QRadioButton* OptionsPage::AddRadio(int id, const QString& text, int x, int y, int w, int h)
{
    auto* button = new QRadioButton(text, this);
    button->setObjectName(QString::number(id));
    button->setGeometry(units_.Map(x, y, w, h));
    return button;
}

QLabel* OptionsPage::AddLabel(const QString& text, int x, int y, int w, int h, int id)
{
    auto* label = new QLabel(text, this);
    // A zero id leaves the label without an object name.
    if (id)
        label->setObjectName(QString::number(id));
    label->setGeometry(units_.Map(x, y, w, h));
    return label;
}

QLineEdit* OptionsPage::AddEdit(int id, int x, int y, int w, int h)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(QString::number(id));
    edit->setGeometry(units_.Map(x, y, w, h));
    return edit;
}

void OptionsPage::PutCheck(QCheckBox* box, std::int32_t value)
{
    // The third state is offered only when the value is 2. Putting 1 checks the box and turns
    // tri-state off; any value other than 1 or 2 unchecks it.
    box->setTristate(value == 2);
    box->setCheckState(value == 1 ? Qt::Checked : value == 2 ? Qt::PartiallyChecked : Qt::Unchecked);
}

std::int32_t OptionsPage::GetCheck(const QCheckBox* box)
{
    switch (box->checkState()) {
    case Qt::Checked: return 1;
    case Qt::PartiallyChecked: return 2;
    default: return 0;
    }
}

void OptionsPage::PutRadio(QButtonGroup* group, std::int32_t index)
{
    if (QAbstractButton* button = group->button(index)) {
        button->setChecked(true);
        return;
    }
    // An index that matches no button leaves the group without a selection.
    group->setExclusive(false);
    for (QAbstractButton* button : group->buttons())
        button->setChecked(false);
    group->setExclusive(true);
}

void OptionsPage::Fail(QLineEdit* box, const std::string& message)
{
    messages_.ShowMessage(message);
    // Focus and selection are set after the message, so the user can type straight over the
    // refused text.
    box->setFocus(Qt::OtherFocusReason);
    box->selectAll();
}

std::string OptionsPage::RangeRefusal(const IntOption& option)
{
    // For example, a range of 1 to 60 gives "Please enter an integer between 1 and 60."
    return FormatText("Please enter an integer between %d and %d.", option.minValue, option.maxValue);
}

bool OptionsPage::GetInt(QLineEdit* box, const IntOption& option, std::int32_t& value)
{
    static const QRegularExpression integer(QStringLiteral("^\\s*[+-]?\\d+\\s*$"));
    // The pattern allows surrounding spaces and one sign; "12a" and empty text fail here, before
    // any parsing.
    bool ok = integer.match(box->text()).hasMatch();
    const long long parsed = ok ? box->text().trimmed().toLongLong(&ok) : 0;
    // Text beyond the 32-bit range, such as "3000000000", gets the plain integer message rather
    // than the range message.
    if (!ok || parsed < INT_MIN || parsed > INT_MAX) {
        Fail(box, "Please enter an integer.");
        return false;
    }
    // With a range of 1 to 60, " 0 " passes the pattern, parses to 0, and gets the range message.
    if (parsed < option.minValue || parsed > option.maxValue) {
        Fail(box, RangeRefusal(option));
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

bool OptionsPage::GetUnsigned(QLineEdit* box, const IntOption& option, std::int32_t& value)
{
    static const QRegularExpression digits(QStringLiteral("^\\s*\\+?\\d+\\s*$"));
    bool ok = digits.match(box->text()).hasMatch();
    // A minus sign fails the pattern, so "-1" gets the positive-integer message.
    const unsigned long long parsed = ok ? box->text().trimmed().toULongLong(&ok) : 0;
    if (!ok || parsed > UINT_MAX) {
        Fail(box, "Please enter a positive integer.");
        return false;
    }
    // Options taking unsigned values have no negative bound.
    if (parsed < static_cast<unsigned>(option.minValue) || parsed > static_cast<unsigned>(option.maxValue)) {
        // With a range of 0 to 3600, "4000" passes the first check and is refused here.
        Fail(box, RangeRefusal(option));
        return false;
    }
    value = static_cast<std::int32_t>(parsed);
    return true;
}

} // namespace slidewell
