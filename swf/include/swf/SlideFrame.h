#pragma once
// What a movie shows for one slide.

#include <cstdint>
#include <vector>

namespace slidewell {

struct SlideFrame {
    // A complete JPEG file of the frame's size.
    std::vector<std::uint8_t> jpeg;
};

} // namespace slidewell
