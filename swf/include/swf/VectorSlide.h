#pragma once
// A slide as shapes, text and pictures, apart from any one movie: fonts are
// named by a face key and pictures by a content hash, so that the movie
// stores each face once and each picture once, whichever slides use them.

#include "swf/Tags.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {

// Slide coordinates are in quarter twips, 80 to the pixel: outlines keep a
// twentieth of a pixel when the movie is shown at four times its size.
inline constexpr int kVectorUnitsPerPixel = 80;

struct VectorPoint {
    std::int32_t x = 0, y = 0;
};

struct VectorEdge {
    enum Kind : std::uint8_t { Move, Line, Curve };
    Kind kind = Move;
    VectorPoint control; // Curve
    VectorPoint to;
};

using VectorPath = std::vector<VectorEdge>;

// x' = a x + c y + tx, y' = b x + d y + ty.
struct VectorAffine {
    double a = 1, b = 0, c = 0, d = 1, tx = 0, ty = 0;
};

struct VectorGlyph {
    std::uint32_t id = 0; // the face's own glyph number
    VectorPath outline;   // 1024 to the em, y down, filled even-odd
};

struct VectorFace {
    std::string key;  // the same face has the same key on every slide
    std::string name;
    std::vector<VectorGlyph> glyphs; // those this slide uses
};

struct VectorPicture {
    std::uint64_t hash = 0; // of the content, for storing it once per movie
    bool jpeg = false;      // a complete JPEG, else zlib of premultiplied ARGB rows
    int width = 0, height = 0;
    std::vector<std::uint8_t> data;
};

struct PlacedGlyph {
    std::uint32_t id = 0;
    std::int32_t x = 0, y = 0; // in the text's own space, units of its height
};

struct VectorItem {
    enum Kind : std::uint8_t { Fill, Stroke, Text, Picture, ClipBegin, ClipEnd };
    Kind kind = Fill;
    VectorPath path;     // Fill, Stroke, Picture (its outline), ClipBegin
    swf::Rgba color;     // Fill, Stroke, Text
    std::int32_t lineWidth = 0; // Stroke
    // Fill with a gradient in place of color: the SWF gradient square
    // (-16384..16384) mapped onto the slide.
    std::vector<swf::GradientStop> stops;
    bool radial = false;
    VectorAffine matrix; // gradient square, picture pixels or text space to the slide
    int picture = -1;    // Picture: index into VectorSlide::pictures
    int face = -1;       // Text: index into VectorSlide::faces
    std::int32_t height = 0; // Text: the em in units
    std::vector<PlacedGlyph> glyphs;
};

struct VectorSlide {
    std::int32_t width = 0, height = 0; // pixels; letter-boxed into the frame
    std::vector<VectorFace> faces;
    std::vector<VectorPicture> pictures;
    std::vector<VectorItem> items; // in drawing order; ClipBegin clips up to its ClipEnd
};

} // namespace slidewell
