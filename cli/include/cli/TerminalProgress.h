#pragma once
// Progress on standard error: a redrawn bar on a terminal, plain lines otherwise.

#include "base/ProgressModel.h"
#include "base/ProgressSink.h"

#include <cstdio>
#include <string>

namespace slidewell::cli {

class TerminalProgress final : public ProgressSink {
public:
    // Without bar only the status texts are printed, each a whole line:
    // for presentations converted side by side.
    explicit TerminalProgress(const std::string& title, std::FILE* out = stderr, bool bar = true);
    ~TerminalProgress() override;

    void SetStatusText(const std::string& text) override;
    void SetRange(int lower, int upper, int step) override;
    int SetPos(int position) override;
    int StepIt() override;
    void PumpMessages(bool escapeCancels) override;
    bool IsCancelled() const override { return cancelled_; }

private:
    void Draw();
    void EndLine();

    ProgressModel model_;
    std::FILE* out_;
    bool terminal_;
    bool bar_;
    bool cancelled_ = false;
    bool lineOpen_ = false;
    std::string status_;
};

} // namespace slidewell::cli
