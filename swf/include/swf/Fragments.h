#pragma once
// The fixed movie fragments (BIN 200 to 205) and their splicing into a movie.

#include "resources/ResourceTable.h"

#include <cstdint>

namespace slidewell {

class MessageSink;
struct MovieBuffer;

enum FragmentId : int {
    kHeadFragment = 200,   // header and start of the frame-1 actions
    kPlayerFragment = 201, // the rest of frames 1 to 4
    kShapeFragment = 202,  // one slide's shape
    kSpriteFragment = 203, // slides sprite header and its first frame
    kFrameFragment = 204,  // one more frame of the slides sprite
    kTailFragment = 205,   // end of the sprite, its placement, end of movie
};

// Copies the whole resource to `destination`; the byte count, or -1 after a message.
int CopyResource(ResourceBytes resource, std::uint8_t* destination, MessageSink& messages);

// Appends fragment `id` and patches its ids for `index`; 1, or -1 after a
// message. What was appended before stays in the buffer on failure.
int AppendResource(int id, int index, MovieBuffer& buffer, MessageSink& messages);

// Writes the id fields of a fragment that has just been appended.
void PatchFragmentIds(int id, int index, std::uint8_t* fragment);

} // namespace slidewell
