/*
 * A ProgressSink for tests: every call is stored as a short string in calls, in order, so a test
 * can compare the whole sequence. SetPos and StepIt always return 0. IsCancelled counts each check
 * in checks and answers true from check number cancelAtCheck onward. Both counters are mutable
 * because IsCancelled is const.
 */
#pragma once
// A progress sink that records every call and cancels at a chosen check.

#include "base/ProgressSink.h"

#include <string>
#include <vector>

namespace slidewell::test {

class RecordingProgress : public ProgressSink {
public:
    void SetStatusText(const std::string& text) override { calls.push_back("Status:" + text); }
    void SetRange(int lower, int upper, int step) override
    {
        calls.push_back("SetRange(" + std::to_string(lower) + "," + std::to_string(upper) + "," + std::to_string(step)
                        + ")");
    }
    int SetPos(int position) override
    {
        calls.push_back("SetPos(" + std::to_string(position) + ")");
        return 0;
    }
    int StepIt() override
    {
        calls.push_back("StepIt");
        return 0;
    }
    void PumpMessages(bool escapeCancels) override { calls.push_back(escapeCancels ? "Pump(1)" : "Pump(0)"); }
    // Once checks reaches cancelAtCheck the answer stays true for every later check; with
    // cancelAtCheck at 0 it is never true.
    bool IsCancelled() const override
    {
        ++checks;
        calls.push_back("IsCancelled");
        return cancelAtCheck > 0 && checks >= cancelAtCheck;
    }

    // 1: the first IsCancelled answers true; 0: never.
    int cancelAtCheck = 0;
    mutable int checks = 0;
    mutable std::vector<std::string> calls;
};

} // namespace slidewell::test
