#pragma once
// The General page: what the movie does and what happens after converting.

#include "app/OptionsPage.h"

class QCheckBox;

namespace slidewell {

class CGenDlg : public OptionsPage {
    Q_OBJECT
public:
    CGenDlg(SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);
    bool DoDataExchange(bool saveAndValidate) override;

protected:
    void ReadStore() override;
    void WriteStore() override;

private:
    QCheckBox *blankEnd_, *unProtect_, *noPrint_, *openDest_, *scale_, *notes_, *align_;
    std::int32_t BlankEnd = 0, UnProtect = 0, NoPrint = 0, OpenDest = 1, Scale = 0, Notes = 0, Align = 0;
};

} // namespace slidewell
