#pragma once
// The six movie fragments, built from the tag builder and the player code.

#include "swf/templates/SwfTags.h"

namespace slidewell::templates {

// Character ids: the player's are 1 to kPlayerCharacters; slide i (from 1)
// adds its bitmap and its shape after them, and the slides sprite of N
// slides takes the id after the last shape.
inline constexpr int kPlayerCharacters = 62;
inline constexpr int kIdsPerSlide = 2;
inline constexpr int kSlideBitmapIdBase = kPlayerCharacters - 1;
inline constexpr int kSlideShapeIdBase = kPlayerCharacters;
inline constexpr int kSlidesSpriteIdBase = kPlayerCharacters + 1;

constexpr int SlideBitmapId(int slide)
{
    return kIdsPerSlide * slide + kSlideBitmapIdBase;
}
constexpr int SlideShapeId(int slide)
{
    return kIdsPerSlide * slide + kSlideShapeIdBase;
}
constexpr int SlidesSpriteId(int slides)
{
    return kIdsPerSlide * slides + kSlidesSpriteIdBase;
}

// Where the movie writer patches the fragments, taken while building them
// (byte offsets from the start of each fragment).
struct PatchPoints {
    int headRectOffset = 0, headRectSize = 0; // the frame RECT
    int actionLengthOffset = 0;               // the frame-1 DoAction's 32-bit length
    int poolLengthOffset = 0;                 // its ConstantPool's 16-bit length
    int shapeIdOffset = 0, shapeBoundsOffset = 0, shapeRectSize = 0, shapeBitmapIdOffset = 0;
    int shapeEdgesOffset = 0, shapeEdgesSize = 0; // the edges end the fragment
    int shapeTagLength = 0;
    int spriteLengthOffset = 0, spriteIdOffset = 0, spriteFrameCountOffset = 0;
    int frameShapeIdOffset = 0;
    int tailSpriteIdOffset = 0;
    // The slides sprite of N slides is spriteLengthPerSlide * N + spriteLengthBase bytes long.
    int spriteLengthPerSlide = 0, spriteLengthBase = 0;
};

struct MovieFragments {
    Bytes head;   // 200: header up to the configuration constant
    Bytes player; // 201: rest of frame 1 through the frame-4 actions
    Bytes shape;  // 202: one slide's shape
    Bytes sprite; // 203: slides sprite header and its first frame
    Bytes frame;  // 204: one more frame of the slides sprite
    Bytes tail;   // 205: end of the sprite, its placement, end of movie

    // With a configuration text of L bytes the frame-1 ConstantPool length
    // is L + poolLengthBase and the DoAction length L + actionLengthBase.
    int poolLengthBase = 0;
    int actionLengthBase = 0;
    PatchPoints patch;
};

// Throws std::logic_error when a fragment's layout is not what the movie
// writer's patching takes it to be.
MovieFragments BuildMovieFragments();

} // namespace slidewell::templates
