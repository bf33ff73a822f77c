/*
 * Turns the glyphs of fonts embedded in a PDF into vector outlines in a 1024-unit em with y
 * pointing down. Find reads each TrueType, Type 1 or CFF program once per font object into a
 * FreeType face and caches it, together with how character codes reach glyphs. Glyph maps a code
 * through that table or through a glyph name, loads the unscaled outline and feeds its segments
 * through the Decomposer callbacks into a VectorPathBuilder. A Face is only valid with the
 * GlyphOutlines that returned it, whose library and cache own it.
 */
#include "GlyphOutlines.h"

#include "VectorPathBuilder.h"

#include <GfxFont.h>
#include <fofi/FoFiTrueType.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include <functional>
#include <string_view>

namespace slidewell {

namespace {

// Cubic glyph curves kept within half a unit of the 1024-unit em.
constexpr double kGlyphTolerance = 0.5;

// Carries the path being built and the font-unit-to-em factor through FreeType's decompose
// callbacks, which reach it only as the user pointer.
struct Decomposer {
    VectorPathBuilder path{kGlyphTolerance};
    double scale;
    double X(const FT_Vector* v) const { return v->x * scale; }
    // FreeType's y grows upward, so negating it gives the y-down outline that Glyph promises.
    double Y(const FT_Vector* v) const { return -v->y * scale; }
};

int MoveTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    // A new contour is starting, so the one before it is closed first. Glyph closes the last
    // contour after decomposing.
    d->path.Close();
    d->path.MoveTo(d->X(to), d->Y(to));
    return 0;
}
int LineTo(const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->path.LineTo(d->X(to), d->Y(to));
    return 0;
}
int ConicTo(const FT_Vector* control, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    // FreeType's conic segments are quadratic curves and are passed on as such.
    d->path.QuadTo(d->X(control), d->Y(control), d->X(to), d->Y(to));
    return 0;
}
int CubicTo(const FT_Vector* c1, const FT_Vector* c2, const FT_Vector* to, void* user)
{
    auto* d = static_cast<Decomposer*>(user);
    d->path.CubicTo(d->X(c1), d->Y(c1), d->X(c2), d->Y(c2), d->X(to), d->Y(to));
    return 0;
}

} // namespace

struct GlyphOutlines::Library {
    FT_Library ft = nullptr;
    ~Library()
    {
        if (ft)
            FT_Done_FreeType(ft);
    }
};

struct GlyphOutlines::Face {
    std::string key, name;
    std::vector<unsigned char> program;
    FT_Face face = nullptr;
    // Character code (or CID) to glyph; empty: the code is the glyph.
    std::vector<int> codeToGid;
    bool byName = false; // simple fonts with glyph names
    std::vector<std::string> names;
    ~Face()
    {
        if (face)
            FT_Done_Face(face);
    }
};

GlyphOutlines::GlyphOutlines() : library_(std::make_unique<Library>())
{
    if (FT_Init_FreeType(&library_->ft) != 0)
        library_->ft = nullptr;
}

GlyphOutlines::~GlyphOutlines()
{
    // Closes every face while the FreeType library they were opened in still exists.
    faces_.clear();
}

const std::string& GlyphOutlines::Key(const Face& face)
{
    return face.key;
}

const std::string& GlyphOutlines::Name(const Face& face)
{
    return face.name;
}

GlyphOutlines::Face* GlyphOutlines::Find(GfxFont& font, XRef* xref, std::string& reason)
{
    const Ref id = *font.getID();
    // Looking up the slot creates an empty entry. A font that fails below leaves it empty, so a
    // later call tries again and sets the reason again.
    auto& slot = faces_[{id.num, id.gen}];
    if (slot)
        return slot.get();
    if (!library_->ft) {
        reason = "no font library";
        return nullptr;
    }
    const GfxFontType type = font.getType();
    const bool trueType = type == fontTrueType || type == fontTrueTypeOT || type == fontCIDType2
                          || type == fontCIDType2OT;
    const bool bareCff = type == fontType1C || type == fontType1COT || type == fontType1;
    // Only TrueType kinds and Type 1/CFF kinds are read here; every other kind is refused with a
    // reason.
    if (!trueType && !bareCff) {
        reason = "a font of a kind drawn as a picture";
        return nullptr;
    }
    std::optional<std::vector<unsigned char>> program = font.readEmbFontFile(xref);
    if (!program || program->empty()) {
        reason = "a font that is not embedded";
        return nullptr;
    }
    auto face = std::make_unique<Face>();
    face->program = std::move(*program);
    // A memory face reads straight from these bytes, so the program is kept in the same Face and
    // lives as long as the face does.
    if (FT_New_Memory_Face(library_->ft, face->program.data(), FT_Long(face->program.size()), 0, &face->face) != 0) {
        reason = "a font that cannot be read";
        return nullptr;
    }
    const std::string_view bytes(reinterpret_cast<const char*>(face->program.data()), face->program.size());
    face->name = font.getName() ? *font.getName() : std::string("font");
    // The key joins the name, a hash of the program and its size. The same program gets the same
    // key wherever it appears, while two fonts that share a name but differ in program get
    // different keys.
    face->key = face->name + "#" + std::to_string(std::hash<std::string_view>{}(bytes)) + "#"
                + std::to_string(face->program.size());
    if (type == fontTrueType || type == fontTrueTypeOT) {
        std::unique_ptr<FoFiTrueType> ff =
            FoFiTrueType::make(face->program.data(), int(face->program.size()));
        if (ff) {
            int* map = static_cast<Gfx8BitFont&>(font).getCodeToGIDMap(ff.get());
            if (map) {
                // A simple TrueType font maps the 256 single-byte codes.
                face->codeToGid.assign(map, map + 256);
                gfree(map);
            }
        }
    } else if (type == fontCIDType2 || type == fontCIDType2OT) {
        auto& cid = static_cast<GfxCIDFont&>(font);
        if (const int* map = cid.getCIDToGID())
            face->codeToGid.assign(map, map + cid.getCIDToGIDLen());
    } else {
        // Type 1 and CFF glyphs are found by the name the PDF encoding gives each of the 256
        // codes. An unset name is stored as an empty string, which Glyph rejects.
        face->byName = true;
        char** encoding = static_cast<Gfx8BitFont&>(font).getEncoding();
        for (int c = 0; c < 256; ++c)
            face->names.emplace_back(encoding[c] ? encoding[c] : "");
    }
    slot = std::move(face);
    return slot.get();
}

bool GlyphOutlines::Glyph(Face& face, unsigned code, std::uint32_t& id, VectorPath& outline)
{
    FT_UInt gid = code;
    if (face.byName) {
        if (code >= face.names.size() || face.names[code].empty())
            return false;
        gid = FT_Get_Name_Index(face.face, face.names[code].c_str());
    } else if (!face.codeToGid.empty()) {
        if (code >= face.codeToGid.size())
            return false;
        // A negative map entry falls back to glyph 0.
        gid = FT_UInt(std::max(face.codeToGid[code], 0));
    }
    // NO_SCALE keeps coordinates in font units, so only the scale below sets the size. A glyph
    // that loads as anything other than an outline is refused.
    if (FT_Load_Glyph(face.face, gid, FT_LOAD_NO_SCALE | FT_LOAD_NO_HINTING | FT_LOAD_NO_BITMAP) != 0
        || face.face->glyph->format != FT_GLYPH_FORMAT_OUTLINE)
        return false;
    const int unitsPerEm = face.face->units_per_EM > 0 ? face.face->units_per_EM : 1000;
    Decomposer d;
    // For example, a 2048-unit em gives 0.5, so a point at (1000, 700) becomes (500, -350). A face
    // reporting no em size is taken as 1000 units.
    d.scale = 1024.0 / unitsPerEm;
    // A shift and delta of zero pass coordinates through unchanged.
    static const FT_Outline_Funcs kFuncs{MoveTo, LineTo, ConicTo, CubicTo, 0, 0};
    if (FT_Outline_Decompose(&face.face->glyph->outline, &kFuncs, &d) != 0)
        return false;
    d.path.Close();
    id = gid;
    outline = d.path.Take();
    return true;
}

} // namespace slidewell
