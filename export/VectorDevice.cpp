/*
 * Records one PDF page's drawing as vector items for a movie frame. While poppler's Gfx interprets
 * a page it calls these output-device methods, and each one turns what it can into a VectorItem in
 * slide_, in device coordinates. The first thing that cannot be expressed is recorded through
 * Fail, and every later call then adds nothing. Begin must reset the state before each page, and
 * Finish hands over the slide or that first reason. clipLevels_ counts clips opened under each
 * saved graphics state so restoreState can end them. openText_ lets consecutive glyphs share one
 * text item. Pictures and font faces are stored once per slide.
 */
#include "VectorDevice.h"

#include "VectorPathBuilder.h"
#include "image/JpegImage.h"

#include <Gfx.h>
#include <GfxFont.h>
#include <GfxState.h>
#include <Stream.h>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string_view>
#include <zlib.h>
#include <cstdio>

namespace slidewell {

namespace {

// Cubic curves within a tenth of a pixel at four times the frame: 1/40 pixel.
constexpr double kCurveTolerance = kVectorUnitsPerPixel / 40.0;
// Lines up to this wide keep their look with round ends and corners.
constexpr double kWidestRoundedLine = 2.0 * kVectorUnitsPerPixel;
// Text positions within a record's signed 16-bit offsets.
constexpr double kFarthestGlyph = 30000;
// Gradient colours within this many levels of the shading's.
constexpr int kGradientTolerance = 2;
// Pictures larger than this are drawn as a whole-page picture instead.
constexpr std::size_t kMostPicturePixels = 64u << 20;

// Maps 0..1 to 0..255 with rounding and clamping: 0.5 gives lround(127.5) = 128, and values
// outside the range are clamped to 0 or 255.
std::uint8_t Byte(double v)
{
    return std::uint8_t(std::clamp(std::lround(v * 255), 0L, 255L));
}

// colToDbl turns poppler's fixed-point colour components into 0..1; the opacity becomes the alpha
// byte.
swf::Rgba Color(const GfxRGB& rgb, double opacity)
{
    return {Byte(colToDbl(rgb.r)), Byte(colToDbl(rgb.g)), Byte(colToDbl(rgb.b)), Byte(opacity)};
}

// A 2x2 matrix as PDF writes them: x' = a x + c y, y' = b x + d y.
struct Linear {
    double a, b, c, d;
    // The product applies o first, then this: (A * B) applied to a point equals A applied to B's
    // result, which is how drawChar chains its matrices.
    Linear operator*(const Linear& o) const
    {
        return {a * o.a + c * o.b, b * o.a + d * o.b, a * o.c + c * o.d, b * o.c + d * o.d};
    }
};

// Every other field keeps the value VectorItem gives it by default.
VectorItem Item(VectorItem::Kind kind)
{
    VectorItem item;
    item.kind = kind;
    return item;
}

// The content hash is mixed with the width and height so equal bytes at different sizes hash
// apart; AddPicture treats equal hashes as the same picture.
std::uint64_t Hash(const std::vector<std::uint8_t>& data, int width, int height)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data.data()), data.size());
    return std::hash<std::string_view>{}(bytes) ^ (std::uint64_t(width) << 40) ^ (std::uint64_t(height) << 20);
}

// Plain baseline JPEG data, which any player decodes as it is.
bool BaselineJpeg(const std::vector<std::uint8_t>& data)
{
    // Walks the marker segments after the start marker. A baseline or extended sequential frame
    // header returns true; progressive, lossless and arithmetic frame headers return false. 0xC4,
    // 0xC8 and 0xCC are excluded because they are not frame headers.
    if (data.size() < 4 || data[0] != 0xFF || data[1] != 0xD8)
        return false;
    for (std::size_t i = 2; i + 3 < data.size();) {
        if (data[i] != 0xFF)
            return false;
        const int marker = data[i + 1];
        // 0xFF fill bytes between markers are skipped one at a time.
        if (marker == 0xFF) {
            ++i;
            continue;
        }
        if (marker == 0xC0 || marker == 0xC1)
            return true;
        if (marker >= 0xC2 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC)
            return false;
        // Segment lengths are big-endian and count their own two bytes: FF E0 00 10 at offset 2
        // moves on to offset 20.
        i += 2 + (std::size_t(data[i + 2]) << 8 | data[i + 3]);
    }
    return false;
}

} // namespace

// jpegQuality is used when opaque pictures are re-encoded; maxPixelRatio caps a picture's pixels
// per displayed pixel.
VectorDevice::VectorDevice(int jpegQuality, double maxPixelRatio)
    : jpegQuality_(jpegQuality), maxPixelRatio_(maxPixelRatio)
{
}

VectorDevice::~VectorDevice() = default;

// Must run before each page; clipLevels_ starts with one entry for the page level, which
// restoreState never pops.
void VectorDevice::Begin(int width, int height, XRef* xref)
{
    slide_ = VectorSlide{};
    slide_.width = width;
    slide_.height = height;
    xref_ = xref;
    failure_.clear();
    clipLevels_.assign(1, 0);
    groups_.clear();
    openText_ = -1;
    slideFaces_.clear();
}

// When a failure was recorded, no slide is handed over. Otherwise clips still open at every level
// are closed, so each ClipBegin is matched by a ClipEnd.
bool VectorDevice::Finish(VectorSlide& slide, std::string& reason)
{
    if (!failure_.empty()) {
        reason = failure_;
        return false;
    }
    for (int open : clipLevels_)
        for (int k = 0; k < open; ++k)
            slide_.items.push_back(Item(VectorItem::ClipEnd));
    slide = std::move(slide_);
    return true;
}

// Only the first reason is kept.
void VectorDevice::Fail(const std::string& reason)
{
    if (failure_.empty())
        failure_ = reason;
}

// Any blend mode other than normal fails the page; once any failure is recorded this returns
// false, so later calls draw nothing.
bool VectorDevice::Drawable(GfxState* state)
{
    if (state->getBlendMode() != gfxBlendNormal)
        Fail("a blend mode");
    return failure_.empty();
}

// Any item ends the open text run, so a glyph drawn after it starts a new text item.
void VectorDevice::AddItem(VectorItem&& item)
{
    openText_ = -1;
    slide_.items.push_back(std::move(item));
}

// Each point goes through the current transform to device space, and subpaths of fewer than two
// points are dropped. A point flagged as a curve takes the next three points as one cubic; with
// fewer than three left it is drawn as a line. closeAll closes every subpath, as fills and clips
// need.
VectorPath VectorDevice::Path(GfxState* state, bool closeAll) const
{
    VectorPathBuilder builder(kCurveTolerance);
    const GfxPath* path = state->getPath();
    for (int s = 0; s < path->getNumSubpaths(); ++s) {
        const GfxSubpath* sub = path->getSubpath(s);
        const int n = sub->getNumPoints();
        if (n < 2)
            continue;
        const auto point = [&](int i) {
            double x, y;
            state->transform(sub->getX(i), sub->getY(i), &x, &y);
            return std::pair{x, y};
        };
        const auto [x0, y0] = point(0);
        builder.MoveTo(x0, y0);
        for (int i = 1; i < n;) {
            if (sub->getCurve(i) && i + 2 < n) {
                const auto [x1, y1] = point(i);
                const auto [x2, y2] = point(i + 1);
                const auto [x3, y3] = point(i + 2);
                builder.CubicTo(x1, y1, x2, y2, x3, y3);
                i += 3;
            } else {
                const auto [x, y] = point(i);
                builder.LineTo(x, y);
                ++i;
            }
        }
        if (closeAll || sub->isClosed())
            builder.Close();
    }
    return builder.Take();
}

void VectorDevice::saveState(GfxState*)
{
    // Clips opened until the matching restoreState are counted at this new level.
    clipLevels_.push_back(0);
}

void VectorDevice::restoreState(GfxState*)
{
    // A restore with no matching save is ignored, keeping the page-level count.
    if (clipLevels_.size() <= 1)
        return;
    for (int k = 0; k < clipLevels_.back(); ++k)
        AddItem(Item(VectorItem::ClipEnd));
    clipLevels_.pop_back();
}

// A path with no edges adds nothing; fills take the fill colour and opacity, strokes the stroke
// ones, and fills get line width 0.
void VectorDevice::AddPath(GfxState* state, VectorItem::Kind kind, std::int32_t lineWidth)
{
    VectorItem item = Item(kind);
    const bool fill = kind == VectorItem::Fill;
    item.path = Path(state, fill);
    if (item.path.empty())
        return;
    GfxRGB rgb;
    if (fill)
        state->getFillRGB(&rgb);
    else
        state->getStrokeRGB(&rgb);
    item.color = Color(rgb, fill ? state->getFillOpacity() : state->getStrokeOpacity());
    item.lineWidth = lineWidth;
    AddItem(std::move(item));
}

// Movies fill by the even-odd rule: paths that cross themselves under the
// nonzero rule differ only where they overlap, which slides rarely draw.
void VectorDevice::fill(GfxState* state)
{
    if (Drawable(state))
        AddPath(state, VectorItem::Fill, 0);
}

void VectorDevice::eoFill(GfxState* state)
{
    fill(state);
}

void VectorDevice::stroke(GfxState* state)
{
    if (!Drawable(state))
        return;
    double dashStart = 0;
    // Any dash pattern fails the page.
    if (!state->getLineDash(&dashStart).empty()) {
        Fail("a dashed line");
        return;
    }
    // Hairlines are one pixel wide.
    const double width = std::max(state->getTransformedLineWidth(), double(kVectorUnitsPerPixel));
    // Cap and join value 1 are PDF's round styles; a line wider than kWidestRoundedLine with any
    // other style fails.
    if (width > kWidestRoundedLine && (state->getLineCap() != 1 || state->getLineJoin() != 1)) {
        Fail("a wide line with square ends or corners");
        return;
    }
    // The width is stored rounded to whole vector units.
    AddPath(state, VectorItem::Stroke, std::int32_t(std::lround(width)));
}

void VectorDevice::AddClip(VectorPath path)
{
    // The page's own bounds clip nothing.
    std::int32_t xMin = INT32_MAX, yMin = INT32_MAX, xMax = INT32_MIN, yMax = INT32_MIN;
    bool straight = true;
    for (const VectorEdge& e : path) {
        straight = straight && e.kind != VectorEdge::Curve;
        xMin = std::min(xMin, e.to.x);
        yMin = std::min(yMin, e.to.y);
        xMax = std::max(xMax, e.to.x);
        yMax = std::max(yMax, e.to.y);
    }
    const std::int32_t w = slide_.width * kVectorUnitsPerPixel, h = slide_.height * kVectorUnitsPerPixel;
    // A path of four to six straight edge ends whose bounds reach from 0,0 to the full slide size
    // is taken for the page rectangle and skipped.
    const bool rectangle = straight && path.size() <= 6 && path.size() >= 4;
    if (rectangle && xMin <= 0 && yMin <= 0 && xMax >= w && yMax >= h)
        return;
    VectorItem item = Item(VectorItem::ClipBegin);
    item.path = std::move(path);
    AddItem(std::move(item));
    // Counted at the current save level so the matching restoreState ends it.
    ++clipLevels_.back();
}

void VectorDevice::clip(GfxState* state)
{
    AddClip(Path(state, true));
}

void VectorDevice::eoClip(GfxState* state)
{
    // Built the same way as a nonzero clip.
    AddClip(Path(state, true));
}

void VectorDevice::clipToStrokePath(GfxState*)
{
    Fail("a clip along a line");
}

bool VectorDevice::tilingPatternFill(GfxState*, Gfx*, Catalog*, GfxTilingPattern*, const double*, int, int, int,
                                     int, double, double)
{
    Fail("a pattern fill");
    // Returning true tells Gfx the pattern is handled, so it draws nothing more for it.
    return true;
}

bool VectorDevice::functionShadedFill(GfxState*, GfxFunctionShading*)
{
    Fail("a shading of type 1");
    return true;
}

bool VectorDevice::gouraudTriangleShadedFill(GfxState*, GfxGouraudTriangleShading*)
{
    Fail("a shading of triangles");
    return true;
}

bool VectorDevice::patchMeshShadedFill(GfxState*, GfxPatchMeshShading*)
{
    Fail("a shading of patches");
    return true;
}

// At most eight stops, each added where the colours drawn so far stray
// most from the shading's, until none strays by more than the tolerance.
bool VectorDevice::Gradient(GfxState* state, GfxUnivariateShading* shading, bool radial, VectorItem& item)
{
    // Samples the shading at 65 evenly spaced points across its domain. Stops are then picked
    // greedily from these samples, always starting from the first and last. The loop stops when
    // the stop count reaches kMaxGradientStops, or when no sample strays from the straight blend
    // of its neighbouring stops by more than kGradientTolerance in any channel.
    constexpr int kSamples = 64;
    const double t0 = shading->getDomain0(), t1 = shading->getDomain1();
    const double opacity = state->getFillOpacity();
    std::vector<swf::Rgba> samples;
    for (int k = 0; k <= kSamples; ++k) {
        GfxColor color;
        shading->getColor(t0 + (t1 - t0) * k / kSamples, &color);
        GfxRGB rgb;
        shading->getColorSpace()->getRGB(&color, &rgb);
        samples.push_back(Color(rgb, opacity));
    }
    std::vector<int> chosen{0, kSamples};
    const auto stray = [&](int k) {
        // Because 0 and kSamples are always chosen and k lies strictly between and is not chosen,
        // hi is never the first or past the last element.
        const auto hi = std::upper_bound(chosen.begin(), chosen.end(), k);
        const int b = *hi, a = *(hi - 1);
        const double f = double(k - a) / (b - a);
        int worst = 0;
        const swf::Rgba &ca = samples[std::size_t(a)], &cb = samples[std::size_t(b)], &ck = samples[std::size_t(k)];
        for (auto channel : {&swf::Rgba::r, &swf::Rgba::g, &swf::Rgba::b, &swf::Rgba::a})
            worst = std::max(worst, int(std::abs(ca.*channel + f * (cb.*channel - ca.*channel) - ck.*channel)));
        return worst;
    };
    while (chosen.size() < swf::kMaxGradientStops) {
        int worstAt = -1, worst = kGradientTolerance;
        for (int k = 1; k < kSamples; ++k) {
            if (std::binary_search(chosen.begin(), chosen.end(), k))
                continue;
            if (const int s = stray(k); s > worst) {
                worst = s;
                worstAt = k;
            }
        }
        if (worstAt < 0)
            break;
        chosen.insert(std::upper_bound(chosen.begin(), chosen.end(), worstAt), worstAt);
    }
    (void)radial;
    // A stop's ratio is its sample's position on 0..255: sample 32 gives lround(127.5) = 128.
    for (int k : chosen)
        item.stops.push_back({std::uint8_t(std::lround(255.0 * k / kSamples)), samples[std::size_t(k)]});
    return true;
}

bool VectorDevice::axialShadedFill(GfxState* state, GfxAxialShading* shading, double, double)
{
    // The axis ends go through the current transform; a zero or NaN length fails the page.
    if (!Drawable(state))
        return true;
    double x0, y0, x1, y1;
    shading->getCoords(&x0, &y0, &x1, &y1);
    double px0, py0, px1, py1;
    state->transform(x0, y0, &px0, &py0);
    state->transform(x1, y1, &px1, &py1);
    const double dx = px1 - px0, dy = py1 - py0, length = std::hypot(dx, dy);
    if (!(length > 0)) {
        Fail("a shading of no length");
        return true;
    }
    // Across the axis, far enough to cover the slide.
    double cx0, cy0, cx1, cy1;
    state->getClipBBox(&cx0, &cy0, &cx1, &cy1);
    // Any point of the clip box lies within the box's diagonal plus the corner-to-start distance
    // of the start, so a band this wide around the axis covers the whole clip.
    const double reach = std::hypot(cx1 - cx0, cy1 - cy0) + std::hypot(cx0 - px0, cy0 - py0) + length;
    const double ux = dx / length, uy = dy / length, nx = -uy * reach, ny = ux * reach;
    VectorItem item = Item(VectorItem::Fill);
    Gradient(state, shading, false, item);
    // The movie gradient square spans 32768 units about its centre; this matrix puts its two x
    // ends on the axis ends and its y extent at reach on each side of the axis.
    item.matrix = {dx / 32768, dy / 32768, 2 * nx / 32768, 2 * ny / 32768, (px0 + px1) / 2, (py0 + py1) / 2};
    // Beyond an end the shading goes on only where it extends.
    const double sx = px0 - (shading->getExtend0() ? ux * reach : 0), sy = py0 - (shading->getExtend0() ? uy * reach : 0);
    const double ex = px1 + (shading->getExtend1() ? ux * reach : 0), ey = py1 + (shading->getExtend1() ? uy * reach : 0);
    VectorPathBuilder path(kCurveTolerance);
    path.MoveTo(sx + nx, sy + ny);
    path.LineTo(ex + nx, ey + ny);
    path.LineTo(ex - nx, ey - ny);
    path.LineTo(sx - nx, sy - ny);
    path.Close();
    item.path = path.Take();
    AddItem(std::move(item));
    return true;
}

bool VectorDevice::radialShadedFill(GfxState* state, GfxRadialShading* shading, double, double)
{
    if (!Drawable(state))
        return true;
    double x0, y0, r0, x1, y1, r1;
    shading->getCoords(&x0, &y0, &r0, &x1, &y1, &r1);
    // Movies of version 6 draw circles about one centre only.
    if (std::hypot(x1 - x0, y1 - y0) > 1e-3 * std::max(r1, 1e-9) || !(r1 > r0) || !shading->getExtend1()
        || (r0 > 0 && !shading->getExtend0())) {
        Fail("a radial shading movies cannot draw");
        return true;
    }
    VectorItem item = Item(VectorItem::Fill);
    item.radial = true;
    Gradient(state, shading, true, item);
    // Stops where the radius reaches them.
    for (swf::GradientStop& s : item.stops)
        s.ratio = std::uint8_t(std::lround((r0 + (r1 - r0) * s.ratio / 255.0) / r1 * 255));
    const double* m = state->getCTM();
    double cx, cy;
    state->transform(x0, y0, &cx, &cy);
    // The gradient's radius of 16384 units maps to r1 in user space, then through the current
    // transform, centred on the first circle's centre.
    item.matrix = {m[0] * r1 / 16384, m[1] * r1 / 16384, m[2] * r1 / 16384, m[3] * r1 / 16384, cx, cy};
    double bx0, by0, bx1, by1;
    state->getClipBBox(&bx0, &by0, &bx1, &by1);
    // The fill covers the clip box, since the extended outer colour reaches beyond the last
    // circle.
    VectorPathBuilder path(kCurveTolerance);
    path.MoveTo(bx0, by0);
    path.LineTo(bx1, by0);
    path.LineTo(bx1, by1);
    path.LineTo(bx0, by1);
    path.Close();
    item.path = path.Take();
    AddItem(std::move(item));
    return true;
}

void VectorDevice::drawChar(GfxState* state, double x, double y, double, double, double originX, double originY,
                            CharCode code, int, const Unicode*, int)
{
    if (!Drawable(state))
        return;
    const int render = state->getRender();
    // PDF render modes 3 and 7 paint nothing, so those glyphs are skipped; any other mode but 0
    // fails the page.
    if (render == 3 || render == 7)
        return;
    if (render != 0) {
        Fail("text drawn as outlines or clips");
        return;
    }
    GfxFont* font = state->getFont().get();
    if (!font)
        return;
    std::string reason;
    GlyphOutlines::Face* face = outlines_.Find(*font, xref_, reason);
    if (!face) {
        Fail(reason);
        return;
    }
    std::uint32_t id = 0;
    VectorPath outline;
    // A glyph with no outline, such as a space, adds nothing.
    if (!outlines_.Glyph(*face, code, id, outline) || outline.empty())
        return;

    const double* fm = font->getFontMatrix();
    const double* tm = state->getTextMat();
    const double* ctm = state->getCTM();
    const double size = state->getFontSize(), stretch = state->getHorizScaling();
    // Outline space to device space: the outline's y is negated first, then the font matrix, then
    // the text matrix scaled by font size and horizontal scaling on its x column, then the current
    // transform.
    const Linear glyph = Linear{ctm[0], ctm[1], ctm[2], ctm[3]}
                         * Linear{tm[0] * size * stretch, tm[1] * size * stretch, tm[2] * size, tm[3] * size}
                         * Linear{fm[0], fm[1], fm[2], fm[3]} * Linear{1, 0, 0, -1};
    // For a uniform scale s the determinant is s squared, so em is s; for a stretched or sheared
    // matrix it is the geometric mean of the two scales. Heights below 1 after rounding draw
    // nothing.
    const double em = std::sqrt(std::abs(glyph.a * glyph.d - glyph.b * glyph.c));
    const std::int32_t height = std::int32_t(std::lround(em));
    if (height < 1)
        return;
    if (height > 0xFFFF) {
        Fail("text too large");
        return;
    }
    // Dividing by the height leaves the shape of the transform, so height times this matrix
    // reproduces the glyph size.
    const Linear text{glyph.a / height, glyph.b / height, glyph.c / height, glyph.d / height};
    double ox, oy;
    // The origin offsets are subtracted before transforming, placing the glyph by its own origin.
    state->transform(x - originX, y - originY, &ox, &oy);
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    const swf::Rgba color = Color(rgb, state->getFillOpacity());

    // slideFaces_ pairs each face with its index in slide_.faces; a face new to this slide is
    // appended with no glyphs yet.
    int faceIndex = -1;
    for (const auto& [f, index] : slideFaces_)
        if (f == face)
            faceIndex = index;
    if (faceIndex < 0) {
        faceIndex = int(slide_.faces.size());
        slideFaces_.push_back({face, faceIndex});
        slide_.faces.push_back({GlyphOutlines::Key(*face), GlyphOutlines::Name(*face), {}});
    }
    // Inverts the run's matrix to find this glyph's origin in the run's units; it joins only
    // within kFarthestGlyph on both axes.
    const auto inText = [&](const VectorItem& item, double& px, double& py) {
        const VectorAffine& m = item.matrix;
        const double det = m.a * m.d - m.b * m.c;
        px = (m.d * (ox - m.tx) - m.c * (oy - m.ty)) / det;
        py = (-m.b * (ox - m.tx) + m.a * (oy - m.ty)) / det;
        return std::abs(px) < kFarthestGlyph && std::abs(py) < kFarthestGlyph;
    };
    double px = 0, py = 0;
    // The glyph joins the open run only when face, height, colour and the four matrix terms match,
    // the terms within a relative 1e-6.
    bool same = openText_ >= 0;
    if (same) {
        const VectorItem& open = slide_.items[std::size_t(openText_)];
        const auto close = [](double a, double b) { return std::abs(a - b) <= 1e-6 * std::max(1.0, std::abs(a)); };
        same = open.face == faceIndex && open.height == height && open.color.r == color.r
               && open.color.g == color.g && open.color.b == color.b && open.color.a == color.a
               && close(open.matrix.a, text.a) && close(open.matrix.b, text.b) && close(open.matrix.c, text.c)
               && close(open.matrix.d, text.d) && inText(open, px, py);
    }
    if (!same) {
        VectorItem item = Item(VectorItem::Text);
        item.face = faceIndex;
        item.height = height;
        item.color = color;
        item.matrix = {text.a, text.b, text.c, text.d, ox, oy};
        AddItem(std::move(item));
        // Set after AddItem, which clears openText_.
        openText_ = int(slide_.items.size()) - 1;
        px = py = 0;
    }
    VectorItem& run = slide_.items[std::size_t(openText_)];
    run.glyphs.push_back({id, std::int32_t(std::lround(px)), std::int32_t(std::lround(py))});
    std::vector<VectorGlyph>& glyphs = slide_.faces[std::size_t(faceIndex)].glyphs;
    // Each glyph's outline is stored once per face on the slide, however often it is drawn.
    if (std::none_of(glyphs.begin(), glyphs.end(), [id](const VectorGlyph& g) { return g.id == id; }))
        glyphs.push_back({id, std::move(outline)});
}

// Ending a text object leaves the run open, so text continues it until another item is added.
void VectorDevice::endTextObject(GfxState*) {}

bool VectorDevice::ReadImage(Stream* str, int width, int height, GfxImageColorMap* colorMap, Rgba8& out)
{
    // Pictures over kMostPicturePixels or of no size are refused; rows the stream does not supply
    // stay opaque white because every byte starts at 255.
    if (width <= 0 || height <= 0 || std::size_t(width) * std::size_t(height) > kMostPicturePixels)
        return false;
    out.width = width;
    out.height = height;
    out.pixels.assign(std::size_t(width) * std::size_t(height) * 4, 255);
    ::ImageStream image(str, width, colorMap->getNumPixelComps(), colorMap->getBits());
    image.reset();
    std::vector<unsigned char> rgb(std::size_t(width) * 3);
    for (int y = 0; y < height; ++y) {
        unsigned char* line = image.getLine();
        if (!line)
            break;
        // Only the three colour bytes are written; alpha stays 255.
        colorMap->getRGBLine(line, rgb.data(), width);
        std::uint8_t* row = out.pixels.data() + std::size_t(y) * std::size_t(width) * 4;
        for (int x = 0; x < width; ++x) {
            row[4 * x] = rgb[3 * std::size_t(x)];
            row[4 * x + 1] = rgb[3 * std::size_t(x) + 1];
            row[4 * x + 2] = rgb[3 * std::size_t(x) + 2];
        }
    }
    image.close();
    return true;
}

// A one-bit mask as alpha: painted where a sample is 0, or 1 when inverted.
bool VectorDevice::ReadStencil(Stream* str, int width, int height, bool invert, std::vector<std::uint8_t>& alpha)
{
    // Rows the stream does not supply stay fully transparent. Without invert, a sample of 0 gives
    // 255: (false) == (false).
    if (width <= 0 || height <= 0 || std::size_t(width) * std::size_t(height) > kMostPicturePixels)
        return false;
    alpha.assign(std::size_t(width) * std::size_t(height), 0);
    ::ImageStream image(str, width, 1, 1);
    image.reset();
    for (int y = 0; y < height; ++y) {
        const unsigned char* line = image.getLine();
        if (!line)
            break;
        for (int x = 0; x < width; ++x)
            alpha[std::size_t(y) * std::size_t(width) + std::size_t(x)] = (line[x] != 0) == invert ? 255 : 0;
    }
    image.close();
    return true;
}

// A mask of its own size as the picture's alpha, nearest sample each.
void VectorDevice::ApplyAlpha(Rgba8& picture, const std::vector<std::uint8_t>& alpha, int alphaWidth, int alphaHeight)
{
    // Scales the mask by nearest sample: a 2-wide mask on a 4-wide picture gives column 3 the
    // mask's column 3 * 2 / 4 = 1.
    picture.opaque = false;
    for (int y = 0; y < picture.height; ++y)
        for (int x = 0; x < picture.width; ++x)
            picture.pixels[(std::size_t(y) * std::size_t(picture.width) + std::size_t(x)) * 4 + 3] =
                alpha[std::size_t(std::int64_t(y) * alphaHeight / picture.height) * std::size_t(alphaWidth)
                      + std::size_t(std::int64_t(x) * alphaWidth / picture.width)];
}

void VectorDevice::AddPicture(GfxState* state, Rgba8&& picture, const std::vector<std::uint8_t>* jpeg)
{
    const double* m = state->getCTM();
    // The current transform's column lengths give the displayed size in pixels; pictures under
    // 0.01 pixel either way are skipped.
    const double shownWidth = std::hypot(m[0], m[1]) / kVectorUnitsPerPixel;
    const double shownHeight = std::hypot(m[2], m[3]) / kVectorUnitsPerPixel;
    if (shownWidth < 0.01 || shownHeight < 0.01)
        return;
    // No more pixels than the display's densest view needs.
    const int mostWidth = std::max(1, int(std::ceil(shownWidth * maxPixelRatio_)));
    const int mostHeight = std::max(1, int(std::ceil(shownHeight * maxPixelRatio_)));
    // Decoded pictures larger than needed are box-averaged down; a 4000-wide picture shown 500
    // pixels wide with a ratio of 2 becomes 1000 wide, four source columns per pixel. JPEG data
    // passed through is never resized.
    if (!jpeg && (picture.width > mostWidth || picture.height > mostHeight)) {
        const int w = std::min(picture.width, mostWidth), h = std::min(picture.height, mostHeight);
        Rgba8 smaller{std::vector<std::uint8_t>(std::size_t(w) * std::size_t(h) * 4), w, h, picture.opaque};
        for (int y = 0; y < h; ++y) {
            const int sy0 = int(std::int64_t(y) * picture.height / h);
            const int sy1 = std::max(sy0 + 1, int(std::int64_t(y + 1) * picture.height / h));
            for (int x = 0; x < w; ++x) {
                const int sx0 = int(std::int64_t(x) * picture.width / w);
                const int sx1 = std::max(sx0 + 1, int(std::int64_t(x + 1) * picture.width / w));
                double sum[4] = {0, 0, 0, 0};
                for (int sy = sy0; sy < sy1; ++sy)
                    for (int sx = sx0; sx < sx1; ++sx) {
                        const std::uint8_t* p =
                            picture.pixels.data() + (std::size_t(sy) * std::size_t(picture.width) + std::size_t(sx)) * 4;
                        // Colours are weighted by alpha and divided back afterwards, so
                        // transparent pixels do not darken the average.
                        const double alpha = p[3] / 255.0;
                        for (int c = 0; c < 3; ++c)
                            sum[c] += p[c] * alpha;
                        sum[3] += p[3];
                    }
                const double n = double(sy1 - sy0) * (sx1 - sx0);
                std::uint8_t* q = smaller.pixels.data() + (std::size_t(y) * std::size_t(w) + std::size_t(x)) * 4;
                const double alpha = sum[3] / n;
                for (int c = 0; c < 3; ++c)
                    q[c] = std::uint8_t(alpha > 0 ? std::clamp(std::lround(sum[c] / n * 255 / alpha), 0L, 255L) : 0);
                q[3] = std::uint8_t(std::lround(alpha));
            }
        }
        picture = std::move(smaller);
    }

    VectorPicture stored;
    stored.width = picture.width;
    stored.height = picture.height;
    // Passed JPEG data is stored as it is.
    if (jpeg) {
        stored.jpeg = true;
        stored.data = *jpeg;
    } else if (picture.opaque) {
        // Opaque pictures as JPEG at the movie's quality, as pages are.
        std::vector<std::uint8_t> bgrx(picture.pixels.size());
        // The RGBA bytes are reordered into blue, green, red and a spare byte for the encoder.
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
            bgrx[i] = picture.pixels[i + 2];
            bgrx[i + 1] = picture.pixels[i + 1];
            bgrx[i + 2] = picture.pixels[i];
        }
        std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::string error;
        constexpr int kScreenDpi = 96;
        if (!EncodeBgrxJpeg(bgrx.data(), std::size_t(picture.width) * 4, picture.width, picture.height, jpegQuality_,
                            kScreenDpi, bytes, size, error)) {
            // The buffer is freed on failure too, in case the encoder allocated it before failing.
            std::free(bytes);
            Fail("a picture that could not be encoded");
            return;
        }
        stored.jpeg = true;
        stored.data.assign(bytes, bytes + size);
        std::free(bytes);
    } else {
        // Premultiplied alpha, red, green, blue.
        std::vector<std::uint8_t> argb(picture.pixels.size());
        for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
            // Each colour is premultiplied with rounding: 200 at alpha 128 gives (25600 + 127) /
            // 255 = 100.
            const int a = picture.pixels[i + 3];
            argb[i] = std::uint8_t(a);
            for (int c = 0; c < 3; ++c)
                argb[i + 1 + std::size_t(c)] = std::uint8_t((picture.pixels[i + std::size_t(c)] * a + 127) / 255);
        }
        // compressBound gives the largest possible output; the buffer is shrunk to the real size
        // afterwards.
        uLongf size = compressBound(uLong(argb.size()));
        stored.data.resize(size);
        if (compress2(stored.data.data(), &size, argb.data(), uLong(argb.size()), 6) != Z_OK) {
            Fail("a picture that could not be compressed");
            return;
        }
        stored.data.resize(size);
    }
    // The JPEG flag is folded into the hash so the same bytes stored both ways stay apart.
    stored.hash = Hash(stored.data, stored.width, stored.height) ^ (stored.jpeg ? 1 : 0);

    // A picture whose hash matches one already on the slide reuses that one.
    int index = -1;
    for (std::size_t i = 0; i < slide_.pictures.size(); ++i)
        if (slide_.pictures[i].hash == stored.hash)
            index = int(i);
    if (index < 0) {
        index = int(slide_.pictures.size());
        slide_.pictures.push_back(std::move(stored));
    }
    const VectorPicture& p = slide_.pictures[std::size_t(index)];
    VectorItem item = Item(VectorItem::Picture);
    item.picture = index;
    // White leaves the picture's colours unchanged; the alpha carries the fill opacity.
    item.color = {255, 255, 255, Byte(state->getFillOpacity())};
    // Pixel (i, j) from the top left sits at (i / w, 1 - j / h) of the unit square.
    item.matrix = {m[0] / p.width, m[1] / p.width, -m[2] / p.height, -m[3] / p.height, m[2] + m[4], m[3] + m[5]};
    // The outline is the image's unit square carried through the current transform.
    VectorPathBuilder path(kCurveTolerance);
    const auto corner = [&](double u, double v, bool first) {
        double x, y;
        state->transform(u, v, &x, &y);
        if (first)
            path.MoveTo(x, y);
        else
            path.LineTo(x, y);
    };
    corner(0, 0, true);
    corner(1, 0, false);
    corner(1, 1, false);
    corner(0, 1, false);
    path.Close();
    item.path = path.Take();
    AddItem(std::move(item));
}

void VectorDevice::drawImageMask(GfxState* state, Object*, Stream* str, int width, int height, bool invert, bool,
                                 bool)
{
    // A stencil is painted in the fill colour, with the mask read as alpha; the fill opacity is
    // applied later by AddPicture.
    if (!Drawable(state))
        return;
    std::vector<std::uint8_t> mask;
    if (!ReadStencil(str, width, height, invert, mask)) {
        Fail("a picture too large");
        return;
    }
    GfxRGB rgb;
    state->getFillRGB(&rgb);
    const swf::Rgba color = Color(rgb, 1);
    Rgba8 picture{std::vector<std::uint8_t>(std::size_t(width) * std::size_t(height) * 4), width, height, false};
    for (std::size_t i = 0; i < picture.pixels.size(); i += 4) {
        picture.pixels[i] = color.r;
        picture.pixels[i + 1] = color.g;
        picture.pixels[i + 2] = color.b;
    }
    ApplyAlpha(picture, mask, width, height);
    AddPicture(state, std::move(picture), nullptr);
}

void VectorDevice::setSoftMaskFromImageMask(GfxState*, Object*, Stream*, int, int, bool, bool, double*)
{
    // Fails the page.
    Fail("a pattern through a picture mask");
}

void VectorDevice::drawImage(GfxState* state, Object*, Stream* str, int width, int height,
                             GfxImageColorMap* colorMap, bool, const int* maskColors, bool)
{
    if (!Drawable(state))
        return;
    // The PDF's own JPEG data where players decode it alike.
    const int comps = colorMap->getNumPixelComps();
    const GfxColorSpaceMode mode = colorMap->getColorSpace()->getMode();
    const bool plainDecode = colorMap->getDecodeLow(0) == 0 && colorMap->getDecodeHigh(0) == 1;
    if (str->getKind() == strDCT && !maskColors && plainDecode && comps == 3
        && (mode == csDeviceRGB || mode == csICCBased)) {
        std::vector<std::uint8_t> data;
        if (Stream* raw = str->getNextStream()) {
            raw->reset();
            for (int c; (c = raw->getChar()) != EOF;)
                data.push_back(std::uint8_t(c));
            raw->close();
        }
        const double* m = state->getCTM();
        // Passed data cannot be resized, so it is used only when its size is within the display
        // limit and it is baseline.
        const bool fits = width <= std::ceil(std::hypot(m[0], m[1]) / kVectorUnitsPerPixel * maxPixelRatio_)
                          && height <= std::ceil(std::hypot(m[2], m[3]) / kVectorUnitsPerPixel * maxPixelRatio_);
        if (fits && BaselineJpeg(data)) {
            AddPicture(state, Rgba8{{}, width, height, true}, &data);
            return;
        }
    }
    Rgba8 picture;
    if (!ReadImage(str, width, height, colorMap, picture)) {
        Fail("a picture too large");
        return;
    }
    if (maskColors) {
        // Colour-key masking: pixels whose every component lies in its range are left out.
        ::ImageStream image(str, width, comps, colorMap->getBits());
        // The stream is read again from the start because the colour key is compared against the
        // raw components, before colour mapping.
        image.reset();
        for (int y = 0; y < height; ++y) {
            const unsigned char* line = image.getLine();
            if (!line)
                break;
            for (int x = 0; x < width; ++x) {
                bool masked = true;
                for (int c = 0; c < comps && masked; ++c) {
                    const int v = line[x * comps + c];
                    masked = v >= maskColors[2 * c] && v <= maskColors[2 * c + 1];
                }
                if (masked) {
                    picture.pixels[(std::size_t(y) * std::size_t(width) + std::size_t(x)) * 4 + 3] = 0;
                    picture.opaque = false;
                }
            }
        }
        image.close();
    }
    AddPicture(state, std::move(picture), nullptr);
}

void VectorDevice::drawMaskedImage(GfxState* state, Object*, Stream* str, int width, int height,
                                   GfxImageColorMap* colorMap, bool, Stream* maskStr, int maskWidth, int maskHeight,
                                   bool maskInvert, bool)
{
    if (!Drawable(state))
        return;
    Rgba8 picture;
    std::vector<std::uint8_t> mask;
    // A failure to read either the picture or its mask gives the same reason.
    if (!ReadImage(str, width, height, colorMap, picture) || !ReadStencil(maskStr, maskWidth, maskHeight, maskInvert, mask)) {
        Fail("a picture too large");
        return;
    }
    ApplyAlpha(picture, mask, maskWidth, maskHeight);
    AddPicture(state, std::move(picture), nullptr);
}

void VectorDevice::drawSoftMaskedImage(GfxState* state, Object*, Stream* str, int width, int height,
                                       GfxImageColorMap* colorMap, bool, Stream* maskStr, int maskWidth,
                                       int maskHeight, GfxImageColorMap* maskColorMap, bool)
{
    // The soft mask's grey levels become alpha; rows the stream does not supply stay opaque.
    if (!Drawable(state))
        return;
    Rgba8 picture;
    if (!ReadImage(str, width, height, colorMap, picture) || maskWidth <= 0 || maskHeight <= 0
        || std::size_t(maskWidth) * std::size_t(maskHeight) > kMostPicturePixels) {
        Fail("a picture too large");
        return;
    }
    std::vector<std::uint8_t> alpha(std::size_t(maskWidth) * std::size_t(maskHeight), 255);
    ::ImageStream image(maskStr, maskWidth, maskColorMap->getNumPixelComps(), maskColorMap->getBits());
    image.reset();
    for (int y = 0; y < maskHeight; ++y) {
        unsigned char* line = image.getLine();
        if (!line)
            break;
        maskColorMap->getGrayLine(line, alpha.data() + std::size_t(y) * std::size_t(maskWidth), maskWidth);
    }
    image.close();
    ApplyAlpha(picture, alpha, maskWidth, maskHeight);
    AddPicture(state, std::move(picture), nullptr);
}

// Knockout groups are drawn as plain ones: the engine puts one shape in each,
// whose parts do not overlap.
void VectorDevice::beginTransparencyGroup(GfxState*, const double*, GfxColorSpace*, bool, bool, bool forSoftMask)
{
    // A group built for a soft mask fails the page; groups_ keeps the item index where each group
    // starts.
    if (forSoftMask)
        Fail("a soft mask");
    groups_.push_back(slide_.items.size());
    openText_ = -1;
}

void VectorDevice::endTransparencyGroup(GfxState*)
{
    if (groups_.empty())
        return;
    // The start of the group just ended is kept for the paintTransparencyGroup call that follows.
    paintedGroup_ = groups_.back();
    groups_.pop_back();
}

// A group's opacity goes to each of its items: exact where they do not overlap.
void VectorDevice::paintTransparencyGroup(GfxState* state, const double*)
{
    if (!Drawable(state))
        return;
    const double opacity = state->getFillOpacity();
    // A fully opaque group leaves its items as they are.
    if (opacity >= 1)
        return;
    const auto scale = [opacity](std::uint8_t& a) { a = std::uint8_t(std::lround(a * opacity)); };
    // Every item from the group's start to the end, nested groups included, is scaled; clips carry
    // no colour and are skipped. An alpha of 200 at opacity 0.5 becomes 100.
    for (std::size_t i = paintedGroup_; i < slide_.items.size(); ++i) {
        VectorItem& item = slide_.items[i];
        if (item.kind == VectorItem::ClipBegin || item.kind == VectorItem::ClipEnd)
            continue;
        scale(item.color.a);
        for (swf::GradientStop& s : item.stops)
            scale(s.color.a);
    }
}

void VectorDevice::setSoftMask(GfxState*, const double*, bool, Function*, GfxColor*)
{
    // Fails the page.
    Fail("a soft mask");
}

} // namespace slidewell
