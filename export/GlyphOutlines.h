#pragma once
// The outlines of a PDF font's glyphs, read with FreeType from the font
// program the PDF embeds, in the 1024-unit em of SWF fonts.

#include "swf/VectorSlide.h"

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <vector>

class GfxFont;
class XRef;

namespace slidewell {

class GlyphOutlines {
public:
    struct Face;
    GlyphOutlines();
    ~GlyphOutlines();
    GlyphOutlines(const GlyphOutlines&) = delete;
    GlyphOutlines& operator=(const GlyphOutlines&) = delete;

    // The face of the font, or null with the reason it has no outlines here.
    Face* Find(GfxFont& font, XRef* xref, std::string& reason);
    // The same face has the same key in every page of the file.
    static const std::string& Key(const Face& face);
    static const std::string& Name(const Face& face);
    // The glyph of a character code: its number in the face and its outline
    // (y down). False when the face has no such glyph.
    bool Glyph(Face& face, unsigned code, std::uint32_t& id, VectorPath& outline);

private:
    struct Library;
    std::unique_ptr<Library> library_;
    std::map<std::pair<int, int>, std::unique_ptr<Face>> faces_; // by the font's object number
};

} // namespace slidewell
