#pragma once
// The General page: what the movie does and what happens after converting.

#include "app/OptionsPage.h"

namespace slidewell {

class CGenDlg : public OptionsPage {
    Q_OBJECT
public:
    CGenDlg(SettingsStore& store, MessageSink& messages, QWidget* parent = nullptr);
};

} // namespace slidewell
