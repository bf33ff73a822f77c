#pragma once
// What every page of the options sheet shares: the store it edits, the
// template geometry, the checked numeric boxes and the modified mark.

#include "app/DialogUnits.h"

#include <QWidget>
#include <cstdint>

class QButtonGroup;
class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QRadioButton;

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
    // Controls to members with validation (true), or members to controls.
    virtual bool DoDataExchange(bool saveAndValidate) = 0;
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
    virtual void ReadStore() = 0;
    virtual void WriteStore() = 0;
    virtual void ApplyEnableRules() {}

    std::int32_t ReadInt(const char* name);
    void WriteInt(const char* name, std::int32_t value);

    QGroupBox* AddGroup(const QString& title, int x, int y, int w, int h);
    QCheckBox* AddCheck(int id, const QString& text, int x, int y, int w, int h);
    QRadioButton* AddRadio(int id, const QString& text, int x, int y, int w, int h);
    QLabel* AddLabel(const QString& text, int x, int y, int w, int h, int id = 0);
    QLineEdit* AddEdit(int id, int x, int y, int w, int h);

    // Check boxes and radio groups, both ways.
    static void PutCheck(QCheckBox* box, std::int32_t value);
    static std::int32_t GetCheck(const QCheckBox* box);
    // GetCheck into value when saving, else PutCheck from it.
    static void ExchangeCheck(bool saveAndValidate, QCheckBox* box, std::int32_t& value);
    static void PutRadio(QButtonGroup* group, std::int32_t index);
    static std::int32_t GetRadio(const QButtonGroup* group);

    // A signed decimal integer within [low, high]; on failure the message,
    // the focus in the box, and false.
    bool GetInt(QLineEdit* box, int low, int high, std::int32_t& value);
    // The same for an unsigned decimal integer.
    bool GetUnsigned(QLineEdit* box, unsigned low, unsigned high, std::int32_t& value);

    bool Initialising() const { return initialising_; }

    SettingsStore& store_;
    MessageSink& messages_;

private:
    void Fail(QLineEdit* box, const std::string& message);

    QString caption_;
    DialogUnits units_;
    bool initialised_ = false;
    bool initialising_ = false;
    bool modified_ = false;
};

} // namespace slidewell
