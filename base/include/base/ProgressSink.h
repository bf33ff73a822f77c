#pragma once
// The operations of the progress window, as the converter drives them.

#include <string>

namespace slidewell {

class ProgressSink {
public:
    virtual ~ProgressSink() = default;
    virtual void SetStatusText(const std::string& text) = 0;
    virtual void SetRange(int lower, int upper, int step) = 0;
    // Returns the previous position.
    virtual int SetPos(int position) = 0;
    virtual int StepIt() = 0;
    virtual void PumpMessages(bool escapeCancels) = 0;
    virtual bool IsCancelled() const = 0;
};

// The caption percentage: position within the range, rounded half up;
// 0 for an empty range. A conversion can step once more than its range
// holds, so the figure stops at 100.
inline int ProgressPercent(int lower, int upper, int position)
{
    if (upper <= lower)
        return 0;
    const double percent = (double(position) - lower) * 100.0 / (double(upper) - lower) + 0.5;
    return percent >= 100.0 ? 100 : percent <= 0.0 ? 0 : static_cast<int>(percent);
}

} // namespace slidewell
