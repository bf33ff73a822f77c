#pragma once
// The state behind a progress display: range, step, position and the
// caption percentage, shared by the window and the terminal.

#include "base/ProgressSink.h"

#include <string>

namespace slidewell {

class ProgressModel {
public:
    explicit ProgressModel(std::string title) : title_(std::move(title)) {}

    void SetRange(int lower, int upper, int step)
    {
        lower_ = lower;
        upper_ = upper;
        step_ = step;
    }

    // Stores the position; returns the previous one. percentChanged tells
    // whether the caption needs rewriting.
    int SetPos(int position, bool& percentChanged)
    {
        int previous = position_;
        position_ = position;
        int percent = ProgressPercent(lower_, upper_, position);
        percentChanged = percent != percent_;
        percent_ = percent;
        if (percentChanged)
            captionHasPercent_ = true;
        return previous;
    }

    int NextStepPosition() const { return position_ + step_; }

    // "Progress" until the percentage first changes, then "Progress [42%]".
    std::string Caption() const
    {
        return captionHasPercent_ ? title_ + " [" + std::to_string(percent_) + "%]" : title_;
    }

    int lower() const { return lower_; }
    int upper() const { return upper_; }
    int position() const { return position_; }
    int percent() const { return percent_; }
    const std::string& title() const { return title_; }

private:
    std::string title_;
    int lower_ = 0, upper_ = 100, step_ = 1, position_ = 0, percent_ = 0;
    bool captionHasPercent_ = false;
};

} // namespace slidewell
