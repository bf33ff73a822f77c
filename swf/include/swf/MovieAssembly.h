#pragma once
// A whole movie in memory, in file order: the header, frame 1's actions with
// the configuration text, the player, per slide its bitmap and its shape,
// then the slides sprite and its placement.

#include "swf/SlideFrame.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {

class MessageSink;

// What a movie is, apart from its slides.
struct MovieDescription {
    std::int32_t frameWidth = 640; // pixels
    std::int32_t frameHeight = 480;
    // Slide picture pixels per frame pixel, each way.
    std::int32_t pixelRatio = 1;
    // The configuration text the player reads.
    std::string playerConfig;
};

// The slides' frames, asked for one at a time in slide order.
class FrameSource {
public:
    virtual ~FrameSource() = default;
    virtual int Count() const = 0;
    // Slide i's frame (i from 1), valid until the next call; null after a
    // message, or to stop without one.
    virtual const SlideFrame* Frame(int i) = 0;
};

// The movie's bytes in out; false after a message ("Memory Overflow" when it
// cannot be held or its fields cannot hold it), or when the frames stopped.
bool AssembleMovie(const MovieDescription& movie, FrameSource& frames, std::vector<std::uint8_t>& out,
                   MessageSink& messages);

} // namespace slidewell
