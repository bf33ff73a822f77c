#pragma once
// The Output page: one movie per slide, the HTML page, its web player, the
// autorun file and the slides' links.

#include "app/OptionsPage.h"

class QCheckBox;

namespace slidewell {

class COutDlg : public OptionsPage {
    Q_OBJECT
public:
    COutDlg(SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);

protected:
    void ApplyEnableRules() override;

private:
    QCheckBox *splitPpt_, *useTitle_, *genHtml_, *genAutorun_, *webPlayer_, *links_;
};

} // namespace slidewell
