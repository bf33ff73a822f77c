#pragma once
// What the export learns about one presentation, read by every later step.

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
    // The exporter's JPEG pictures already have the frame's size and the
    // settings' quality: the movie takes them as they are.
    bool framesReady = false;
    // Full picture paths in movie order.
    std::vector<std::string> pictures;
};

} // namespace slidewell
