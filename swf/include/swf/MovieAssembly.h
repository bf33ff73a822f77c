#pragma once
// The pieces of a movie, appended to a MovieBuffer in file order: the head
// (header, configuration text, player), per slide its bitmap and its shape,
// then the slides sprite and the end. Each returns 1, or -1 after a message;
// what was appended before stays in the buffer.

#include "swf/FragmentLayout.h"

#include <cstdint>

namespace slidewell {

class MessageSink;
struct ConversionSettings;
struct MovieBuffer;
struct SlideExportRecord;

// Fragment 200 with the frame RECT, the configuration text, fragment 201.
int AppendMovieHead(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record,
                    MessageSink& messages);

// Slide i's DefineBitsJPEG2 record (i from 1) around a complete JPEG file.
int AppendSlideBitmap(MovieBuffer& buffer, int i, const std::uint8_t* jpeg, std::int32_t size, MessageSink& messages);

// Slide i's shape: a frame-sized rectangle filled with its bitmap.
int AppendSlideShape(MovieBuffer& buffer, int i, const ConversionSettings& settings, MessageSink& messages);

// The slides sprite of that many frames, its placement and the end of the
// movie; then the header's file length.
int AppendMovieTail(MovieBuffer& buffer, int slides, MessageSink& messages);

// The most slides a movie holds: players read the slides sprite's length as
// 16 bits.
inline constexpr int kMaxSlides = (0xFFFF - SlidesSpriteLength(0)) / (SlidesSpriteLength(1) - SlidesSpriteLength(0));

} // namespace slidewell
