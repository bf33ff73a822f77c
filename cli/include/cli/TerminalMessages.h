#pragma once
// Message boxes as lines on standard error, each message written whole by
// one call, so that messages from several workers never mix.

#include "base/MessageSink.h"

#include <atomic>

namespace slidewell::cli {

class TerminalLines;

class TerminalMessages final : public MessageSink {
public:
    // lines, when given, carries the messages above a batch's live line.
    explicit TerminalMessages(TerminalLines* lines = nullptr) : lines_(lines) {}
    void ShowMessage(const std::string& text) override;
    // Nobody is there to answer: a run never waits for input.
    bool AskYesNo(const std::string& text) override;

    std::atomic<int> shownCount{0};

private:
    void Print(const std::string& line);

    TerminalLines* lines_;
};

} // namespace slidewell::cli
