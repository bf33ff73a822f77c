/*
 * Turns vector slides into SWF definitions. Each slide becomes a one-frame sprite that places its
 * items over a white page rectangle, preceded by the shape, bitmap and text definitions it uses.
 * State is kept across slides: bitmaps_ shares one definition per picture hash, fonts_ gathers
 * glyphs per face key, and ids_ hands out character ids. Long edges are split so each fits a shape
 * record, and each clip group is placed once its extent is known. Fonts() writes the glyphs
 * gathered so far, so fonts are complete only after the last Slide call.
 */
#include "swf/VectorCharacters.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace slidewell::swf {

namespace {

constexpr std::int32_t kNone = std::numeric_limits<std::int32_t>::max();

// The box around points, grown by margin.
struct Box {
    // An empty box has xMin above xMax, which Empty tests, and the first Add replaces both
    // sentinels.
    std::int32_t xMin = kNone, yMin = kNone, xMax = -kNone, yMax = -kNone;
    void Add(std::int64_t x, std::int64_t y)
    {
        xMin = std::int32_t(std::min<std::int64_t>(xMin, x));
        yMin = std::int32_t(std::min<std::int64_t>(yMin, y));
        xMax = std::int32_t(std::max<std::int64_t>(xMax, x));
        yMax = std::int32_t(std::max<std::int64_t>(yMax, y));
    }
    bool Empty() const { return xMin > xMax; }
    Rect ToRect(std::int32_t margin = 0) const
    {
        if (Empty())
            return {};
        // An empty box yields a default Rect instead of the inverted sentinels.
        return {xMin - margin, xMax + margin, yMin - margin, yMax + margin};
    }
};

// Curve control points are included, which can make the box larger than the curve but never
// smaller.
Box PathBox(const VectorPath& path)
{
    Box box;
    for (const VectorEdge& e : path) {
        box.Add(e.to.x, e.to.y);
        if (e.kind == VectorEdge::Curve)
            box.Add(e.control.x, e.control.y);
    }
    return box;
}

// An edge record moves at most this far each way (17-bit fields).
constexpr std::int64_t kLongestStep = 65535;

// 65535 is the largest magnitude a signed 17-bit delta can hold.
bool Fits(std::int64_t from, std::int64_t to)
{
    return std::abs(to - from) <= kLongestStep;
}

// A line in as many pieces as its records need.
void LongLineTo(ShapeBuilder& shape, VectorPoint from, VectorPoint to)
{
    const std::int64_t dx = std::int64_t(to.x) - from.x, dy = std::int64_t(to.y) - from.y;
    // The piece count is ceil(largest delta / 65535), at least 1, so dx = 140000 gives 3 pieces
    // ending near 46666, 93333 and 140000. Each point is computed from the start, so rounding does
    // not accumulate and the last piece ends exactly on to.
    const std::int64_t pieces = std::max<std::int64_t>(1, (std::max(std::abs(dx), std::abs(dy)) + kLongestStep - 1) / kLongestStep);
    for (std::int64_t k = 1; k <= pieces; ++k)
        shape.LineTo(std::int32_t(from.x + dx * k / pieces), std::int32_t(from.y + dy * k / pieces));
}

// A curve halved until each half's records hold it.
void LongCurveTo(ShapeBuilder& shape, VectorPoint from, VectorPoint control, VectorPoint to, int depth = 0)
{
    // Splits at t = 0.5 until every control step fits. Past depth 8 the curve is emitted as it is,
    // which caps the split at 512 pieces.
    if (depth > 8 || (Fits(from.x, control.x) && Fits(from.y, control.y) && Fits(control.x, to.x) && Fits(control.y, to.y))) {
        shape.CurveTo(control.x, control.y, to.x, to.y);
        return;
    }
    const auto mid = [](VectorPoint a, VectorPoint b) {
        return VectorPoint{std::int32_t((std::int64_t(a.x) + b.x) / 2), std::int32_t((std::int64_t(a.y) + b.y) / 2)};
    };
    const VectorPoint c1 = mid(from, control), c2 = mid(control, to), m = mid(c1, c2);
    LongCurveTo(shape, from, c1, m, depth + 1);
    LongCurveTo(shape, m, c2, to, depth + 1);
}

// The path's edges with the given styles on every outline.
void AddPath(ShapeBuilder& shape, const VectorPath& path, int fill1, int line)
{
    // Each Move, and the first edge of a path that does not start with one, issues a style change
    // with a move to that point, so every outline carries the given styles.
    bool started = false;
    VectorPoint pen;
    for (const VectorEdge& e : path) {
        if (e.kind == VectorEdge::Move || !started) {
            shape.Style(fill1, line, std::pair{e.to.x, e.to.y});
            started = true;
            pen = e.to;
            if (e.kind == VectorEdge::Move)
                continue;
        }
        if (e.kind == VectorEdge::Curve)
            LongCurveTo(shape, pen, e.control, e.to);
        else
            LongLineTo(shape, pen, e.to);
        pen = e.to;
    }
}

// a and d always become the scale, b and c become the skew terms only when either is non-zero, and
// the translation is rounded to whole units.
Matrix ToMatrix(const VectorAffine& m)
{
    Matrix out;
    out.scaleX = m.a;
    out.scaleY = m.d;
    if (m.b != 0 || m.c != 0) {
        out.rotateSkew0 = m.b;
        out.rotateSkew1 = m.c;
    }
    out.translateX = std::int32_t(std::lround(m.tx));
    out.translateY = std::int32_t(std::lround(m.ty));
    return out;
}

Bytes Shape(int id, const ShapeBuilder& shape, const Rect& bounds)
{
    // Always version 3, so colours carry alpha, and always with the long tag header.
    DefineShape s{.id = id, .bounds = bounds, .shape = shape, .version = 3};
    return Write(s, Header::Long);
}

Bytes Bitmap(int id, const VectorPicture& picture)
{
    if (picture.jpeg)
        return Write(DefineBitsJpeg2{id, picture.data});
    // Non-JPEG picture data is passed on as zlib data in a version 2 lossless tag in the Rgb32
    // format.
    return Write(DefineBitsLossless{.id = id, .version = 2, .format = DefineBitsLossless::Rgb32,
                                    .width = picture.width, .height = picture.height, .zlibData = picture.data});
}

} // namespace

int VectorCharacters::FontGlyph(Font& font, const VectorGlyph& glyph)
{
    // index maps a glyph id to its place in font.glyphs. A repeated id returns the existing place
    // and adds nothing.
    const auto [at, added] = font.index.emplace(glyph.id, int(font.glyphs.size()));
    if (added) {
        Glyph g;
        // Fill index 1 with no line style matches the one-fill-bit layout that EncodeGlyph writes.
        AddPath(g.shape, glyph.outline, 1, 0);
        // Any ascending codes do: texts name glyphs by their place in the font.
        g.code = int(font.glyphs.size()) + 1;
        font.glyphs.push_back(std::move(g));
    }
    return at->second;
}

// Returns the slide's definitions followed by a one-frame sprite holding its placements, and
// stores that sprite's id in spriteId.
Bytes VectorCharacters::Slide(const VectorSlide& slide, int& spriteId)
{
    Bytes defs, places;
    std::vector<int> bitmapIds;
    for (const VectorPicture& p : slide.pictures) {
        // Pictures already seen, on this slide or an earlier one, reuse their bitmap id and are
        // not defined again.
        auto [at, added] = bitmaps_.emplace(p.hash, 0);
        if (added) {
            at->second = ids_.Next();
            defs += Bitmap(at->second, p);
        }
        bitmapIds.push_back(at->second);
    }
    struct FaceUse {
        Font* font;
        std::unordered_map<std::uint32_t, const VectorGlyph*> glyphs;
    };
    std::vector<FaceUse> faces;
    for (const VectorFace& f : slide.faces) {
        // A font is created the first time its key is used and keeps its id for later slides.
        Font& font = fonts_[f.key];
        if (font.id == 0) {
            font.id = ids_.Next();
            font.name = f.name;
        }
        FaceUse use{&font, {}};
        for (const VectorGlyph& g : f.glyphs)
            use.glyphs.emplace(g.id, &g);
        faces.push_back(std::move(use));
    }

    // Depths: the page first, then one per item; a clip's depth is known
    // once its group ends.
    const std::int32_t width = slide.width * kVectorUnitsPerPixel, height = slide.height * kVectorUnitsPerPixel;
    {
        // The white page takes depth 1, under every item.
        const int page = ids_.Next();
        ShapeBuilder s;
        s.fills.push_back(FillStyle::SolidColor(Rgba(255, 255, 255)));
        s.RectanglePath({0, width, 0, height}, 1, 0);
        defs += Shape(page, s, {0, width, 0, height});
        places += Write(PlaceObject2{.depth = 1, .character = page});
    }
    int depth = 1;
    // Clip groups open: where their placement goes and the depth they take.
    struct OpenClip {
        std::size_t at;
        int depth, id;
    };
    std::vector<OpenClip> clips;
    std::vector<std::pair<std::size_t, Bytes>> clipPlaces; // filled in as groups end
    for (const VectorItem& item : slide.items) {
        if (item.kind == VectorItem::ClipEnd) {
            if (clips.empty())
                continue;
            // Clip groups close innermost first, and an inner group's offset is never before its
            // outer group's, so inserting at c.at never shifts an offset that is still waiting.
            const OpenClip c = clips.back();
            clips.pop_back();
            // A clip over nothing is left out.
            if (depth > c.depth) {
                // The clip masks every depth placed after it, up to the current one.
                const Bytes place = Write(PlaceObject2{.depth = c.depth, .character = c.id, .clipDepth = depth});
                places.insert(places.begin() + std::ptrdiff_t(c.at), place.begin(), place.end());
            }
            continue;
        }
        // Every item takes a new id and depth, including a text that later turns out empty.
        const int id = ids_.Next();
        ++depth;
        ShapeBuilder s;
        switch (item.kind) {
        case VectorItem::Fill:
        case VectorItem::ClipBegin: {
            if (item.stops.empty()) {
                s.fills.push_back(FillStyle::SolidColor(item.color));
            } else {
                FillStyle f{item.radial ? FillStyle::Radial : FillStyle::Linear};
                f.matrix = ToMatrix(item.matrix);
                f.stops = item.stops;
                s.fills.push_back(f);
            }
            AddPath(s, item.path, 1, 0);
            defs += Shape(id, s, PathBox(item.path).ToRect());
            if (item.kind == VectorItem::ClipBegin) {
                // The clip's placement is held back: only its offset in places is saved, and
                // nothing is placed yet.
                clips.push_back({places.size(), depth, id});
                continue;
            }
            break;
        }
        case VectorItem::Stroke: {
            // The width is clamped to 1..65535, and the bounds grow by half the width plus 1 so
            // the stroke stays inside them.
            s.lines.push_back({std::max(1, std::min(item.lineWidth, 0xFFFF)), item.color});
            AddPath(s, item.path, 0, 1);
            defs += Shape(id, s, PathBox(item.path).ToRect(item.lineWidth / 2 + 1));
            break;
        }
        case VectorItem::Picture: {
            s.fills.push_back(FillStyle::Bitmap(bitmapIds.at(std::size_t(item.picture)), ToMatrix(item.matrix)));
            AddPath(s, item.path, 1, 0);
            defs += Shape(id, s, PathBox(item.path).ToRect());
            break;
        }
        case VectorItem::Text: {
            FaceUse& face = faces.at(std::size_t(item.face));
            DefineText t{.id = id, .version = 2, .matrix = ToMatrix(item.matrix)};
            Box box;
            // Outline coordinates are scaled by height / 1024, and the bounds are rounded outward.
            const double scale = item.height / 1024.0;
            std::int32_t penX = 0, penY = 0;
            for (std::size_t k = 0; k < item.glyphs.size(); ++k) {
                const PlacedGlyph& placed = item.glyphs[k];
                const VectorGlyph& glyph = *face.glyphs.at(placed.id);
                const Box g = PathBox(glyph.outline);
                if (!g.Empty()) {
                    box.Add(placed.x + std::int64_t(std::floor(g.xMin * scale)), placed.y + std::int64_t(std::floor(g.yMin * scale)));
                    box.Add(placed.x + std::int64_t(std::ceil(g.xMax * scale)), placed.y + std::int64_t(std::ceil(g.yMax * scale)));
                }
                // A new record where the line moves or the last one is full.
                if (t.records.empty() || placed.y != penY || placed.x < penX - 0x7FFF || placed.x > penX + 0x7FFF
                    || t.records.back().glyphs.size() == 0xFF) {
                    TextRecord r;
                    if (t.records.empty()) {
                        r.fontId = face.font->id;
                        r.height = item.height;
                        r.color = item.color;
                    }
                    r.xOffset = placed.x;
                    r.yOffset = placed.y;
                    t.records.push_back(std::move(r));
                } else {
                    // Within a record, the previous glyph's advance becomes the distance to this
                    // one, and the last glyph of each record keeps advance 0.
                    t.records.back().glyphs.back().advance = placed.x - penX;
                }
                penX = placed.x;
                penY = placed.y;
                // The glyph is named by its place in the font, and is added to the font on first
                // use.
                t.records.back().glyphs.push_back({FontGlyph(*face.font, glyph), 0});
            }
            if (t.records.empty()) {
                // A text with no glyphs gives back its depth and emits nothing.
                --depth;
                continue;
            }
            t.bounds = box.ToRect(1);
            defs += Write(t);
            break;
        }
        case VectorItem::ClipEnd: break;
        }
        PlaceObject2 place{.depth = depth, .character = id};
        // A picture's opacity is its placement's.
        if (item.kind == VectorItem::Picture && item.color.a < 255)
            place.color = ColorTransform::Alpha((item.color.a * 256 + 127) / 255);
        places += Write(place);
    }
    // Groups the slide left open end with it.
    while (!clips.empty()) {
        const OpenClip c = clips.back();
        clips.pop_back();
        if (depth > c.depth) {
            const Bytes place = Write(PlaceObject2{.depth = c.depth, .character = c.id, .clipDepth = depth});
            places.insert(places.begin() + std::ptrdiff_t(c.at), place.begin(), place.end());
        }
    }
    places += Write(ShowFrame{});
    // The sprite is defined last, after every character it places.
    spriteId = ids_.Next();
    defs += Write(DefineSprite{spriteId, 1, places}, Header::Long);
    return defs;
}

Bytes VectorCharacters::Fonts() const
{
    Bytes out;
    for (const auto& [key, font] : fonts_)
        out += Write(DefineFont2{.id = font.id, .name = font.name, .glyphs = font.glyphs});
    return out;
}

} // namespace slidewell::swf
