#pragma once
// What every page of the options sheet shares: the store it edits, its
// controls bound to their options, the template geometry, the checked
// numeric boxes and the modified mark.

#include "app/DialogUnits.h"
#include "settings/ConversionSettings.h"

#include <QWidget>
#include <cstdint>
#include <functional>
#include <vector>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;
class QSlider;

namespace slidewell {

class MessageSink;
class SettingsStore;

class OptionsPage : public QWidget {
    Q_OBJECT
public:
    OptionsPage(const QString& caption, SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);

    const QString& Caption() const { return caption_; }

    // Reads the page's values from the store into the controls.
    void OnInitDialog();
    // Controls to values with validation (true), or values to controls, in
    // the order the controls were bound; stops at the first refused value.
    virtual bool DoDataExchange(bool saveAndValidate);
    // Reads the controls once more and writes the page's values.
    bool OnApply();

    bool IsInitialised() const { return initialised_; }
    bool IsModified() const { return modified_; }
    void SetModified(bool modified = true);

    // Template size in dialog units.
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 223;
    QSize sizeHint() const override;
    // The font the pages are laid out in.
    static QFont PageFont();

signals:
    void modifiedChanged();

protected:
    // The bound options from the store, and back.
    virtual void ReadStore();
    void WriteStore();
    virtual void ApplyEnableRules() {}

    // Each control shows one option, the page's only mention of it.
    void Bind(QCheckBox* box, const IntOption& option);
    // A check box for an option of two values other than 0 and 1.
    void Bind(QCheckBox* box, const IntOption& option, std::int32_t unchecked, std::int32_t checked);
    void Bind(QButtonGroup* group, const IntOption& option);
    // Takes the option's range.
    void Bind(QSlider* slider, const IntOption& option);
    // A signed or an unsigned decimal number within the option's range.
    void BindSigned(QLineEdit* box, const IntOption& option);
    void BindUnsigned(QLineEdit* box, const IntOption& option);

    // The page's value of a bound option.
    std::int32_t& Value(const IntOption& option) { return values_.*(option.field); }

    QGroupBox* AddGroup(const QString& title, int x, int y, int w, int h);
    QCheckBox* AddCheck(int id, const QString& text, int x, int y, int w, int h);
    QRadioButton* AddRadio(int id, const QString& text, int x, int y, int w, int h);
    QLabel* AddLabel(const QString& text, int x, int y, int w, int h, int id = 0);
    QLineEdit* AddEdit(int id, int x, int y, int w, int h);

    bool Initialising() const { return initialising_; }

    SettingsStore& store_;
    MessageSink& messages_;

private:
    // Control to value, false when refused; value to control.
    using Get = std::function<bool(std::int32_t& value)>;
    using Put = std::function<void(std::int32_t value)>;
    struct Binding {
        const IntOption* option;
        Get get;
        Put put;
    };
    static Put ShowIn(QLineEdit* box);

    static void PutCheck(QCheckBox* box, std::int32_t value);
    static std::int32_t GetCheck(const QCheckBox* box);
    static void PutRadio(QButtonGroup* group, std::int32_t index);
    // A signed decimal integer within the option's range; on failure the
    // message, the focus in the box, and false.
    bool GetInt(QLineEdit* box, const IntOption& option, std::int32_t& value);
    // The same for an unsigned decimal integer.
    bool GetUnsigned(QLineEdit* box, const IntOption& option, std::int32_t& value);
    static std::string RangeRefusal(const IntOption& option);
    void Fail(QLineEdit* box, const std::string& message);

    std::vector<Binding> bindings_;
    // Starts at the defaults, as a page not yet read would show them.
    ConversionSettings values_;

    QString caption_;
    DialogUnits units_;
    bool initialised_ = false;
    bool initialising_ = false;
    bool modified_ = false;
};

} // namespace slidewell
