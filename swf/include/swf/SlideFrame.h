#pragma once
// What a movie shows for one slide.

#include "swf/SlideLink.h"

#include <cstdint>
#include <vector>

namespace slidewell {

struct SlideFrame {
    // A complete JPEG file of the frame's size.
    std::vector<std::uint8_t> jpeg;
    // Clickable areas over the slide, placed within `place`.
    std::vector<SlideLink> links{};
    SlidePlace place{};
};

} // namespace slidewell
