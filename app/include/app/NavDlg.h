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

protected:
    void ReadStore() override;
    void ApplyEnableRules() override;

private:
    void OnRadio();

    QButtonGroup *showNav_, *usePptTime_;
    QCheckBox *insHelp_, *fade_, *autoStart_, *loop_;
    QLineEdit* delay_;
    SpinControl* spin_;
};

} // namespace slidewell
