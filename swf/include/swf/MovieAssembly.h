#pragma once
// The assembly of a movie in a MovieBuffer, in file order: the head (header,
// configuration text, player), per slide its bitmap and its shape, then the
// slides sprite and the end. Each step returns 1, or -1 after a message;
// what was appended before stays in the buffer.

#include "swf/FragmentLayout.h"

#include <cstdint>
#include <optional>
#include <span>

namespace slidewell {

class MessageSink;
struct ConversionSettings;
struct MovieBuffer;
struct SlideExportRecord;

// The slides' pictures, asked for one at a time in slide order.
class SlidePictures {
public:
    virtual ~SlidePictures() = default;
    // Slide i's complete JPEG file (i from 1), valid until the next call;
    // nothing after a message, or to stop without one.
    virtual std::optional<std::span<const std::uint8_t>> Picture(int i) = 0;
};

// The whole movie of that many slides; 1, or -1 after a message or when the
// pictures stopped.
int AssembleMovie(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record, int slides,
                  SlidePictures& pictures, MessageSink& messages);

// Fragment 200 with the frame RECT, the configuration text, fragment 201.
int AppendMovieHead(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record,
                    MessageSink& messages);

// Slide i's DefineBitsJPEG2 record (i from 1) around a complete JPEG file.
int AppendSlideBitmap(MovieBuffer& buffer, int i, std::span<const std::uint8_t> jpeg, MessageSink& messages);

// Slide i's shape: a frame-sized rectangle filled with its bitmap.
int AppendSlideShape(MovieBuffer& buffer, int i, const ConversionSettings& settings, MessageSink& messages);

// The slides sprite of that many frames, its placement and the end of the
// movie; then the header's file length.
int AppendMovieTail(MovieBuffer& buffer, int slides, MessageSink& messages);

// The most slides a movie holds: players read the slides sprite's length as
// 16 bits.
inline constexpr int kMaxSlides = (0xFFFF - SlidesSpriteLength(0)) / (SlidesSpriteLength(1) - SlidesSpriteLength(0));

} // namespace slidewell
