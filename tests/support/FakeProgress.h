#pragma once
// A progress display that records what the engine did to it and cancels
// at a chosen pump, as a user pressing Escape would.

#include "base/ProgressModel.h"
#include "base/ProgressSink.h"

#include <string>
#include <vector>

namespace slidewell::test {

class FakeProgress : public ProgressSink {
public:
    void SetStatusText(const std::string& text) override
    {
        if (!cancelled)
            statusTexts.push_back(text);
    }
    void SetRange(int lower, int upper, int step) override
    {
        if (!cancelled)
            model.SetRange(lower, upper, step);
    }
    int SetPos(int position) override
    {
        if (cancelled)
            return model.position();
        bool changed = false;
        return model.SetPos(position, changed);
    }
    int StepIt() override
    {
        ++steps;
        return cancelled ? model.position() : SetPos(model.NextStepPosition());
    }
    void PumpMessages(bool escapeCancels) override
    {
        ++pumps;
        if (escapeCancels && pumps == cancelAtPump)
            cancelled = true;
    }
    bool IsCancelled() const override { return cancelled; }

    ProgressModel model{"Progress"};
    std::vector<std::string> statusTexts;
    int steps = 0;
    int pumps = 0;
    // 1-based pump at which Escape is pressed; 0 never.
    int cancelAtPump = 0;
    bool cancelled = false;
};

} // namespace slidewell::test
