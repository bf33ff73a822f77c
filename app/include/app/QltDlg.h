#pragma once
// The Quality page: frame size, JPEG quality and font sharpening.

#include "app/OptionsPage.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QSlider;

namespace slidewell {

class CQltDlg : public OptionsPage {
    Q_OBJECT
public:
    CQltDlg(SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);
    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void ReadStore() override;
    void WriteStore() override;

private:
    void ShowQuality();

    QLineEdit *width_, *height_;
    QSlider* quality_;
    QLabel* percent_;
    QCheckBox* sharpFont_;
    std::int32_t Width = 640, Height = 480, JpgQlt = 90, SharpFont = 1;
};

} // namespace slidewell
