#pragma once
// The characters of a movie's vector slides: per slide a sprite of shapes,
// texts and pictures, with one font per face and one bitmap per picture for
// the whole movie.

#include "swf/CharacterIds.h"
#include "swf/Tags.h"
#include "swf/VectorSlide.h"

#include <cstdint>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

namespace slidewell::swf {

class VectorCharacters {
public:
    explicit VectorCharacters(CharacterIds& ids) : ids_(ids) {}

    // The tags that define the slide's new bitmaps, its shapes and texts and
    // the sprite that shows them at 1/80 pixel to the unit; its id in spriteId.
    // Texts refer to fonts that Fonts() defines.
    Bytes Slide(const VectorSlide& slide, int& spriteId);

    // One DefineFont2 per face met so far, with every glyph any slide used;
    // to be written before the first slide's tags.
    Bytes Fonts() const;

private:
    struct Font {
        int id = 0;
        std::string name;
        std::unordered_map<std::uint32_t, int> index; // glyph id -> glyph number in the font
        std::vector<Glyph> glyphs;
    };
    int FontGlyph(Font& font, const VectorGlyph& glyph);

    CharacterIds& ids_;
    std::map<std::string, Font> fonts_;
    std::unordered_map<std::uint64_t, int> bitmaps_; // picture hash -> bitmap id
};

} // namespace slidewell::swf
