#pragma once
// A clickable area of a slide and what a click on it does.

#include <cstddef>
#include <string>

namespace slidewell {

struct SlideLink {
    enum class Kind {
        Url,      // getURL of url into target
        Slide,    // the slide `slide`
        Next,
        Previous,
        Last,     // the movie's last frame; also where "end show" goes
    };
    // The area in fractions of the slide, from its top left corner.
    double left = 0, top = 0, right = 0, bottom = 0;
    Kind kind = Kind::Url;
    std::string url;    // Url: never longer than kMostLinkBytes
    std::string target; // Url: "_blank", "_self" or empty
    int slide = 0;      // Slide: from 1; counted in the movie's frames once its extra pages are in
};

// The longest link text a movie carries.
inline constexpr std::size_t kMostLinkBytes = 2048;

// Where a slide lies in the movie's frame, in pixels: bands around it when
// its shape is not the frame's.
struct SlidePlace {
    int x = 0, y = 0, width = 0, height = 0;
};

} // namespace slidewell
