#pragma once
// Message boxes as lines on standard error.

#include "base/MessageSink.h"

namespace slidewell::cli {

class TerminalMessages final : public MessageSink {
public:
    void ShowMessage(const std::string& text) override;
    // Nobody is there to answer: a run never waits for input.
    bool AskYesNo(const std::string& text) override;

    int shownCount = 0;
};

} // namespace slidewell::cli
