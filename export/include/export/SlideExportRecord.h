#pragma once
// What the export learns about one presentation, read by every later step.

#include "swf/SlideFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {

struct SlideExportRecord {
    // Non-zero: read slide titles (UseTitle).
    std::int32_t readTitles = 0;
    // Non-zero: read slide advance times (UsePptTime 0).
    std::int32_t readTimings = 0;
    // Whole seconds per slide, cut toward zero, 0 made 1.
    std::vector<std::int32_t> timings;
    // One per slide, unique and safe as file names.
    std::vector<std::string> titles;
    // What each slide shows, in movie order: with the help page in front
    // and the blank end page behind when a single movie has them.
    std::vector<SlideFrame> frames;
};

} // namespace slidewell
