#pragma once
// The Quality page: frame size, JPEG quality and font sharpening.

#include "app/OptionsPage.h"

class QLabel;
class QSlider;

namespace slidewell {

class CQltDlg : public OptionsPage {
    Q_OBJECT
public:
    CQltDlg(SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);
    bool DoDataExchange(bool saveAndValidate) override;

private:
    void ShowQuality();

    QSlider* quality_;
    QLabel* percent_;
};

} // namespace slidewell
