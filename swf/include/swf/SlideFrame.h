#pragma once
// What a movie shows for one slide.

#include "swf/SlideLink.h"
#include "swf/VectorSlide.h"

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace slidewell {

struct SlideFrame {
    SlideFrame() = default;
    // A picture's frame, as most are.
    SlideFrame(std::vector<std::uint8_t> picture) : jpeg(std::move(picture)) {}

    // A complete JPEG file of the frame's size, when the slide is a picture.
    std::vector<std::uint8_t> jpeg;
    // Clickable areas over the slide, placed within `place`.
    std::vector<SlideLink> links{};
    SlidePlace place{};
    // The slide drawn as vectors, in place of the picture.
    std::optional<VectorSlide> vector;
};

} // namespace slidewell
