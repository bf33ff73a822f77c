#pragma once
// Message boxes owned by a window, as the engine and the dialogs report through them.

#include "base/MessageSink.h"

class QWidget;

namespace slidewell {

class MessageBoxes : public MessageSink {
public:
    explicit MessageBoxes(QWidget* owner) : owner_(owner) {}
    // An OK box with the exclamation icon.
    void ShowMessage(const std::string& text) override;
    // A Yes/No box with the information icon.
    bool AskYesNo(const std::string& text) override;

private:
    QWidget* owner_;
};

} // namespace slidewell
