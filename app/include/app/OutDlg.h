#pragma once
// The Output page: one movie per slide, the HTML page, its web player and the autorun file.

#include "app/OptionsPage.h"

class QCheckBox;

namespace slidewell {

class COutDlg : public OptionsPage {
    Q_OBJECT
public:
    COutDlg(SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);
    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void ReadStore() override;
    void WriteStore() override;
    void ApplyEnableRules() override;

private:
    QCheckBox *splitPpt_, *useTitle_, *genHtml_, *genAutorun_, *webPlayer_;
    std::int32_t GenHTML = 1, GenAutorun = 0, SplitPPT = 0, UseTitle = 1, WebPlayer = 0;
};

} // namespace slidewell
