#pragma once
// The Navigation page: the player's panel, autoplay and its interval, fading.

#include "app/OptionsPage.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace slidewell {

class SpinControl;

class CNavDlg : public OptionsPage {
    Q_OBJECT
public:
    CNavDlg(SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);
    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void ReadStore() override;
    void WriteStore() override;
    void ApplyEnableRules() override;

private:
    void OnRadio();

    QButtonGroup *showNav_, *usePptTime_;
    QCheckBox *insHelp_, *fade_, *autoStart_, *loop_;
    QLineEdit* delay_;
    SpinControl* spin_;
    std::int32_t Fade = 1, UsePptTime = 0, ShowNav = 1, InsHelp = 0, Delay = 3, AutoStart = 0, Loop = 0;
};

} // namespace slidewell
