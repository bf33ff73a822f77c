#pragma once
// Progress on standard error: a redrawn bar on a terminal, plain lines otherwise.

#include "base/ProgressModel.h"
#include "base/ProgressSink.h"

#include <cstdio>
#include <memory>
#include <string>

namespace slidewell::cli {

class TerminalLines;

// What a progress shows of itself.
enum class ProgressDisplay {
    Bar,        // status texts and the bar (captions off a terminal)
    StatusOnly, // status texts only: presentations converted side by side
    Nothing,    // --quiet
};

class TerminalProgress final : public ProgressSink {
public:
    // On a stream of its own; without bar only the status texts are printed.
    explicit TerminalProgress(const std::string& title, std::FILE* out = stderr, bool bar = true);
    // On lines shared with a batch's other output; the bar is drawn after the
    // batch's status on the live line.
    TerminalProgress(const std::string& title, TerminalLines& lines, ProgressDisplay display);
    ~TerminalProgress() override;

    void SetStatusText(const std::string& text) override;
    void SetRange(int lower, int upper, int step) override;
    int SetPos(int position) override;
    int StepIt() override;
    void PumpMessages(bool escapeCancels) override;
    bool IsCancelled() const override { return cancelled_; }

private:
    void Draw();
    void EndBar();

    ProgressModel model_;
    std::unique_ptr<TerminalLines> ownLines_;
    TerminalLines& lines_;
    ProgressDisplay display_;
    bool cancelled_ = false;
    std::string status_;
};

} // namespace slidewell::cli
