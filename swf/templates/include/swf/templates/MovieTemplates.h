#pragma once
// The six movie fragments, built from the tag builder and the player code.

#include "swf/templates/SwfTags.h"

namespace slidewell::templates {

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
};

MovieFragments BuildMovieFragments();

} // namespace slidewell::templates
