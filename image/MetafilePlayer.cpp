/*
 * Plays Windows metafiles (WMF) and enhanced metafiles (EMF) onto a cairo context.
 * PlayWindowsMetafile and PlayEnhancedMetafile walk the record stream and pass each record to
 * WmfRecord or EmfRecordPlay. Those decode parameters through readers that return zero past the
 * record's end, then either change the Player's device-context state or call its drawing methods.
 * Player keeps the current DcState, a stack of saved states and a table of pens, brushes and
 * fonts, and maps logical coordinates to picture pixels. Each draw is charged against a paint
 * budget sized from the picture; after the first draw it cannot afford, the loops stop and return
 * OverBudget.
 */
#include "image/MetafilePlayer.h"

#include "base/LittleEndian.h"
#include "base/RunCancel.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace slidewell {

namespace {

// GDI constants the player understands.
constexpr int kPenNull = 5;
constexpr int kBrushSolid = 0, kBrushNull = 1, kBrushHatched = 2;
constexpr int kTransparent = 1, kOpaque = 2;
constexpr int kWinding = 2;
constexpr int kAlignUpdateCp = 1;
// Masks and values share bits: horizontal alignment is textAlign & 6, so centre (6) and right (2)
// are told apart only after masking. Vertical alignment is textAlign & 24, where bottom is 8,
// baseline is 24 and anything else means top.
constexpr int kAlignHorizontal = 6, kAlignRight = 2, kAlignCenter = 6;
constexpr int kAlignVertical = 24, kAlignBottom = 8, kAlignBaseline = 24;
constexpr unsigned kTextOpaque = 2, kTextClipped = 4;
constexpr int kIsotropic = 7, kAnisotropic = 8;
// Caps saved_; a Save past this depth is silently dropped.
constexpr std::size_t kMaxSavedStates = 4096;
// Paint units, in picture pixels: what one drawing call costs before any
// pixel, each row an edge crosses (the scan converter steps every edge over
// its sub-rows), and one dash of a dashed outline.
constexpr double kDrawCost = 4096;
constexpr double kEdgeRowCost = 16;
constexpr double kDashCost = 1024;
// Text and dash costs assume one dash per this many pixels of outline, so a 300-pixel dashed
// outline is costed as 200 dashes.
constexpr double kShortestDash = 1.5;
// Charged once each time the selected face differs from the last face drawn.
constexpr double kFontLookupCost = 1024 * 1024;

// The low four bits of style pick the outline: 5 is no pen, 1 to 4 are dash patterns and anything
// else is solid.
struct Pen {
    int style = 0;
    double width = 0; // logical units; 0 is one pixel
    // Colours are 0x00BBGGRR, red in the low byte, as SetColour reads them.
    std::uint32_t colour = 0;
};

struct Brush {
    int style = kBrushSolid;
    std::uint32_t colour = 0xFFFFFF;
};

// Escapement is in tenths of a degree. A weight of 600 or more is drawn bold.
struct Font {
    double height = 0;
    double escapement = 0;
    int weight = 400;
    bool italic = false;
    std::string face;
};

// One slot of the object table. Select copies only the member that kind names. None marks a free
// slot for AddToFirstFreeSlot, and Other fills a slot without affecting anything when selected.
struct GdiObject {
    enum Kind { None, PenObject, BrushObject, FontObject, Other } kind = None;
    Pen pen;
    Brush brush;
    Font font;
};

// All the drawing state that Save and Restore copy as a whole.
struct DcState {
    // Extents start at 1 so the window-to-viewport mapping is the identity until a record sets
    // them.
    double winOrgX = 0, winOrgY = 0, winExtX = 1, winExtY = 1;
    double vpOrgX = 0, vpOrgY = 0, vpExtX = 1, vpExtY = 1;
    int mapMode = 1;
    Pen pen;
    Brush brush;
    Font font;
    std::uint32_t textColour = 0;
    std::uint32_t bkColour = 0xFFFFFF;
    int bkMode = kOpaque;
    int textAlign = 0;
    // Any value other than 2 fills even-odd.
    int polyFillMode = 1;
    double curX = 0, curY = 0;
};

using Point = std::pair<double, double>;

// Each byte is taken as a code point from 0 to 255; bytes 0x80 to 0xFF become two UTF-8 bytes, so
// 0xE9 gives C3 A9. Stops at n or at the first zero byte.
std::string Latin1ToUtf8(const std::uint8_t* s, std::size_t n)
{
    std::string out;
    for (std::size_t i = 0; i < n && s[i]; ++i) {
        unsigned c = s[i];
        if (c < 0x80) {
            out.push_back(static_cast<char>(c));
        } else {
            out.push_back(static_cast<char>(0xC0 | c >> 6));
            out.push_back(static_cast<char>(0x80 | (c & 0x3F)));
        }
    }
    return out;
}

// Callers here pass at most 0x10FFFF, which fits the four-byte form.
void AppendUtf8(std::string& out, std::uint32_t cp)
{
    if (cp < 0x80) {
        out.push_back(static_cast<char>(cp));
    } else if (cp < 0x800) {
        out.push_back(static_cast<char>(0xC0 | cp >> 6));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else if (cp < 0x10000) {
        out.push_back(static_cast<char>(0xE0 | cp >> 12));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    } else {
        out.push_back(static_cast<char>(0xF0 | cp >> 18));
        out.push_back(static_cast<char>(0x80 | (cp >> 12 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp >> 6 & 0x3F)));
        out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
    }
}

// Reads little-endian 16-bit units and stops at a zero unit. A high surrogate followed by a low
// one becomes one code point, so D83D DE00 gives 0x1F600. A surrogate without its partner becomes
// U+FFFD.
std::string Utf16ToUtf8(const std::uint8_t* s, std::size_t units)
{
    std::string out;
    for (std::size_t i = 0; i < units; ++i) {
        std::uint32_t u = ReadLe16(s + i * 2);
        if (u == 0)
            break;
        if (u >= 0xD800 && u < 0xDC00 && i + 1 < units) {
            std::uint32_t lo = ReadLe16(s + i * 2 + 2);
            if (lo >= 0xDC00 && lo < 0xE000) {
                AppendUtf8(out, 0x10000 + ((u - 0xD800) << 10) + (lo - 0xDC00));
                ++i;
                continue;
            }
        }
        AppendUtf8(out, (u >= 0xD800 && u < 0xE000) ? 0xFFFD : u);
    }
    return out;
}

class Player {
public:
    // The whole budget for this playback is fixed here from the picture size.
    Player(cairo_t* cr, double width, double height)
        : cr_(cr), width_(width), height_(height), paintLeft_(PaintBudget(width, height))
    {
    }

    bool OverBudget() const { return overBudget_; }

    // Public so that record handlers can set origins, colours and modes directly.
    DcState dc;
    // Device units to picture pixels.
    double outScaleX = 1, outScaleY = 1, outOffsetX = 0, outOffsetY = 0;
    // When set, the window/viewport mapping applies whatever mapMode says; WMF playback sets it.
    bool alwaysMapped = false;

    // Logical to device units through the window and viewport, then device units to picture
    // pixels. For example, with winOrg 100, winExt 200, vpExt 400 and vpOrg 0, lx 150 gives
    // (150-100)*400/200 = 100 before the output scale.
    double X(double lx) const
    {
        double d = Mapped() ? (lx - dc.winOrgX) * dc.vpExtX / dc.winExtX + dc.vpOrgX : lx;
        return d * outScaleX + outOffsetX;
    }
    double Y(double ly) const
    {
        double d = Mapped() ? (ly - dc.winOrgY) * dc.vpExtY / dc.winExtY + dc.vpOrgY : ly;
        return d * outScaleY + outOffsetY;
    }
    // The absolute value keeps pen widths and font sizes positive when an extent is negative and
    // the picture is flipped.
    double ScaleX() const { return std::fabs((Mapped() ? dc.vpExtX / dc.winExtX : 1.0) * outScaleX); }
    double ScaleY() const { return std::fabs((Mapped() ? dc.vpExtY / dc.winExtY : 1.0) * outScaleY); }

    // A zero extent is ignored because X and Y divide by the window extent.
    void SetWindowExt(double x, double y)
    {
        if (x != 0 && y != 0) {
            dc.winExtX = x;
            dc.winExtY = y;
        }
    }
    void SetViewportExt(double x, double y)
    {
        if (x != 0 && y != 0) {
            dc.vpExtX = x;
            dc.vpExtY = y;
        }
    }

    void Save()
    {
        if (saved_.size() < kMaxSavedStates)
            saved_.push_back(dc);
    }
    // With three saved states, -1 gives target 2: dc becomes saved_[2] and the stack shrinks to
    // two. A value of 1 gives target 0, which restores the first state and empties the stack. A
    // target out of range leaves everything unchanged.
    void Restore(long which)
    {
        // Negative: that many levels back; positive: the n-th saved state.
        long target = which < 0 ? static_cast<long>(saved_.size()) + which : which - 1;
        if (target < 0 || target >= static_cast<long>(saved_.size()))
            return;
        dc = saved_[static_cast<std::size_t>(target)];
        saved_.resize(static_cast<std::size_t>(target));
    }

    // Object tables: WMF takes the lowest free slot, EMF names its slot.
    int AddToFirstFreeSlot(const GdiObject& object)
    {
        // A freed slot is reused before the table grows.
        for (std::size_t i = 0; i < objects_.size(); ++i)
            if (objects_[i].kind == GdiObject::None) {
                objects_[i] = object;
                return static_cast<int>(i);
            }
        // Returns -1 when 65535 slots are all taken; callers ignore the result, so the object is
        // lost.
        if (objects_.size() >= 65535)
            return -1;
        objects_.push_back(object);
        return static_cast<int>(objects_.size() - 1);
    }
    // Slot numbers of 65535 and above are dropped. Growing the table fills the gap with None
    // slots.
    void PutInSlot(std::uint32_t slot, const GdiObject& object)
    {
        if (slot >= 65535)
            return;
        if (slot >= objects_.size())
            objects_.resize(slot + 1);
        objects_[slot] = object;
    }
    // A slot out of range, free or of kind Other leaves dc unchanged.
    void Select(std::uint32_t slot)
    {
        if (slot >= objects_.size())
            return;
        const GdiObject& o = objects_[slot];
        switch (o.kind) {
        case GdiObject::PenObject: dc.pen = o.pen; break;
        case GdiObject::BrushObject: dc.brush = o.brush; break;
        case GdiObject::FontObject: dc.font = o.font; break;
        default: break;
        }
    }
    // Only frees the slot. A pen, brush or font already copied into dc stays in use.
    void Delete(std::uint32_t slot)
    {
        if (slot < objects_.size())
            objects_[slot] = GdiObject{};
    }

    // Ids 0 to 4 are solid brushes from white to black, 5 is no brush, 6 and 7 are white and black
    // one-pixel pens, and 8 is no pen. Ids 10 to 17 reset the font to its defaults; other ids do
    // nothing.
    void SelectStock(std::uint32_t id)
    {
        switch (id) {
        case 0: dc.brush = {kBrushSolid, 0xFFFFFF}; break;
        case 1: dc.brush = {kBrushSolid, 0xC0C0C0}; break;
        case 2: dc.brush = {kBrushSolid, 0x808080}; break;
        case 3: dc.brush = {kBrushSolid, 0x404040}; break;
        case 4: dc.brush = {kBrushSolid, 0}; break;
        case 5: dc.brush = {kBrushNull, 0}; break;
        case 6: dc.pen = {0, 0, 0xFFFFFF}; break;
        case 7: dc.pen = {0, 0, 0}; break;
        case 8: dc.pen = {kPenNull, 0, 0}; break;
        default:
            if (id >= 10 && id <= 17)
                dc.font = Font{};
            break;
        }
    }

    void Rectangle(double l, double t, double r, double b)
    {
        double x1 = X(l), y1 = Y(t), x2 = X(r), y2 = Y(b);
        // Corners are ordered so that a flipped mapping still gives a positive width and height.
        cairo_rectangle(cr_, std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
        FillAndStroke(true);
    }

    // Corner radii are half the given ellipse sizes in pixels, capped at half the box. For
    // example, cw 20 at scale 1 gives rx 10. A zero radius falls back to a plain rectangle.
    void RoundRect(double l, double t, double r, double b, double cw, double ch)
    {
        double x1 = std::min(X(l), X(r)), x2 = std::max(X(l), X(r));
        double y1 = std::min(Y(t), Y(b)), y2 = std::max(Y(t), Y(b));
        double rx = std::min(std::fabs(cw * ScaleX()) / 2, (x2 - x1) / 2);
        double ry = std::min(std::fabs(ch * ScaleY()) / 2, (y2 - y1) / 2);
        if (rx <= 0 || ry <= 0) {
            Rectangle(l, t, r, b);
            return;
        }
        // Starts a new sub-path so that no line joins from the previous current point.
        cairo_new_sub_path(cr_);
        CornerArc(x2 - rx, y1 + ry, rx, ry, -M_PI / 2, 0);
        CornerArc(x2 - rx, y2 - ry, rx, ry, 0, M_PI / 2);
        CornerArc(x1 + rx, y2 - ry, rx, ry, M_PI / 2, M_PI);
        CornerArc(x1 + rx, y1 + ry, rx, ry, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr_);
        FillAndStroke(true);
    }

    void Ellipse(double l, double t, double r, double b)
    {
        double x1 = X(l), y1 = Y(t), x2 = X(r), y2 = Y(b);
        double rx = std::fabs(x2 - x1) / 2, ry = std::fabs(y2 - y1) / 2;
        // A flat or empty ellipse returns without drawing or charging the budget.
        if (rx <= 0 || ry <= 0)
            return;
        cairo_new_sub_path(cr_);
        CornerArc((x1 + x2) / 2, (y1 + y2) / 2, rx, ry, 0, 2 * M_PI);
        cairo_close_path(cr_);
        FillAndStroke(true);
    }

    void Poly(const std::vector<std::vector<Point>>& polygons, bool closed)
    {
        double edgeRows = 0, length = 0;
        for (const auto& poly : polygons) {
            if (poly.empty())
                continue;
            double x0 = X(poly[0].first), y0 = Y(poly[0].second), x = x0, y = y0;
            cairo_move_to(cr_, x, y);
            // The extra step i == poly.size() is the closing edge back to the first point.
            // close_path draws it, so it is never line_to'd, but its rows and length still count
            // toward the cost.
            for (std::size_t i = 1; i <= poly.size(); ++i) {
                if (i == poly.size() && !closed)
                    break;
                const double nx = i < poly.size() ? X(poly[i].first) : x0;
                const double ny = i < poly.size() ? Y(poly[i].second) : y0;
                if (i < poly.size())
                    cairo_line_to(cr_, nx, ny);
                edgeRows += RowsCrossed(y, ny);
                length += std::hypot(nx - x, ny - y);
                x = nx;
                y = ny;
            }
            if (closed)
                cairo_close_path(cr_);
        }
        FillAndStroke(closed, edgeRows, length);
    }

    // Logical coordinates are stored, so a later change of mapping moves where the next LineTo
    // starts.
    void MoveTo(double x, double y)
    {
        dc.curX = x;
        dc.curY = y;
    }
    void LineTo(double x, double y)
    {
        const double x1 = X(dc.curX), y1 = Y(dc.curY), x2 = X(x), y2 = Y(y);
        cairo_move_to(cr_, x1, y1);
        cairo_line_to(cr_, x2, y2);
        // Stroke only, never filled; the current position then moves to the line's end.
        FillAndStroke(false, RowsCrossed(y1, y2), std::hypot(x2 - x1, y2 - y1));
        MoveTo(x, y);
    }

    // Paints one picture pixel in the given colour, ignoring the pen and brush.
    void SetPixel(double x, double y, std::uint32_t colour)
    {
        if (!Afford(kDrawCost))
            return;
        SetColour(colour);
        cairo_rectangle(cr_, std::floor(X(x)), std::floor(Y(y)), 1, 1);
        cairo_fill(cr_);
    }

    // Draws text at a logical point; rect (logical) is filled or clips when options ask.
    void Text(double lx, double ly, const std::string& utf8, unsigned options, const double* rect)
    {
        double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
        if (rect) {
            x1 = X(rect[0]), y1 = Y(rect[1]), x2 = X(rect[2]), y2 = Y(rect[3]);
            // The box is charged with a one-pixel margin before it is filled or used as a clip.
            const double area = AreaWithin(std::min(x1, x2), std::min(y1, y2), std::max(x1, x2), std::max(y1, y2), 1);
            if (!Afford(kDrawCost + area))
                return;
        }
        cairo_save(cr_);
        if (rect) {
            cairo_rectangle(cr_, std::min(x1, x2), std::min(y1, y2), std::fabs(x2 - x1), std::fabs(y2 - y1));
            if (options & kTextOpaque) {
                SetColour(dc.bkColour);
                cairo_fill_preserve(cr_);
            }
            if (options & kTextClipped)
                cairo_clip(cr_);
            // Drops the box from the path so the text does not stroke or fill it.
            cairo_new_path(cr_);
        }
        if (utf8.empty()) {
            cairo_restore(cr_);
            return;
        }
        const Font& f = dc.font;
        // Another face is another font look-up.
        if (f.face != lastFace_) {
            if (!Afford(kFontLookupCost)) {
                cairo_restore(cr_);
                return;
            }
            lastFace_ = f.face;
        }
        cairo_select_font_face(cr_, f.face.empty() ? "Arial" : f.face.c_str(),
                               f.italic ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                               f.weight >= 600 ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
        // Negative heights give the character (em) height, positive ones the cell height.
        double size = f.height == 0 ? 16.0 : std::fabs(f.height) * ScaleY();
        // Keeps the size at least 0.5 and at most twice the longer side plus one, so an 800 by 600
        // picture allows up to 1601.
        size = std::clamp(size, 0.5, std::max(width_, height_) * 2 + 1);
        cairo_set_font_size(cr_, size);
        cairo_font_extents_t fe;
        if (f.height > 0) {
            cairo_font_extents(cr_, &fe);
            // Rescales so that ascent plus descent equals the asked cell height. For example, a
            // size of 20 with ascent plus descent 24 becomes 400/24 ≈ 16.7.
            if (fe.ascent + fe.descent > 0)
                cairo_set_font_size(cr_, size * size / (fe.ascent + fe.descent));
        }
        // Every glyph may be drawn afresh at this size.
        const double drawn = size * size + kDrawCost;
        // For example, ten bytes at size 20 cost 4096 + 10 * (400 + 4096).
        if (!Afford(kDrawCost + double(utf8.size()) * drawn)) {
            cairo_restore(cr_);
            return;
        }
        cairo_font_extents(cr_, &fe);
        cairo_text_extents_t te;
        cairo_text_extents(cr_, utf8.c_str(), &te);

        // With update-current-position set, the text starts at the current position and the given
        // point is ignored.
        const bool useCp = dc.textAlign & kAlignUpdateCp;
        const double ax = useCp ? X(dc.curX) : X(lx);
        const double ay = useCp ? Y(dc.curY) : Y(ly);
        double dx = 0, dy = 0;
        switch (dc.textAlign & kAlignHorizontal) {
        case kAlignCenter: dx = -te.x_advance / 2; break;
        case kAlignRight: dx = -te.x_advance; break;
        default: break;
        }
        switch (dc.textAlign & kAlignVertical) {
        case kAlignBaseline: break;
        case kAlignBottom: dy = -fe.descent; break;
        // Top alignment: the baseline is moved down by the ascent so that the glyphs' tops sit at
        // the point.
        default: dy = fe.ascent; break;
        }
        cairo_translate(cr_, ax, ay);
        if (f.escapement != 0)
            cairo_rotate(cr_, -f.escapement / 10.0 * M_PI / 180.0);
        // The background box behind the glyphs is skipped when the option has already filled the
        // whole rectangle.
        if (dc.bkMode == kOpaque && !(options & kTextOpaque)) {
            SetColour(dc.bkColour);
            cairo_rectangle(cr_, dx, dy - fe.ascent, te.x_advance, fe.ascent + fe.descent);
            cairo_fill(cr_);
        }
        SetColour(dc.textColour);
        cairo_move_to(cr_, dx, dy);
        cairo_show_text(cr_, utf8.c_str());
        cairo_new_path(cr_);
        cairo_restore(cr_);
        // The current position advances, in logical units, only for left-aligned text.
        if (useCp && (dc.textAlign & kAlignHorizontal) == 0 && ScaleX() > 0)
            dc.curX += te.x_advance / ScaleX();
    }

private:
    bool Mapped() const { return alwaysMapped || dc.mapMode == kIsotropic || dc.mapMode == kAnisotropic; }

    // Scales a unit-circle arc into an ellipse. cairo keeps path points in device space, so
    // restoring undoes the transform but keeps the arc.
    void CornerArc(double cx, double cy, double rx, double ry, double a1, double a2)
    {
        cairo_save(cr_);
        cairo_translate(cr_, cx, cy);
        cairo_scale(cr_, rx, ry);
        cairo_arc(cr_, 0, 0, 1, a1, a2);
        cairo_restore(cr_);
    }

    void SetColour(std::uint32_t c)
    {
        cairo_set_source_rgb(cr_, (c & 0xFF) / 255.0, (c >> 8 & 0xFF) / 255.0, (c >> 16 & 0xFF) / 255.0);
    }

    // The rows of the picture between two y positions.
    double RowsCrossed(double y1, double y2) const
    {
        // Clamped to the picture and never below 1, so a horizontal edge or one off the picture
        // still costs a row. For example, y from 10 to 60 gives 51.
        const double top = std::max(0.0, std::min(y1, y2)), bottom = std::min(height_, std::max(y1, y2));
        return bottom > top ? bottom - top + 1 : 1;
    }

    // Picture pixels inside a box, its edges grown by margin.
    double AreaWithin(double x1, double y1, double x2, double y2, double margin) const
    {
        // For example, a box from (10,10) to (110,60) with margin 1 in a 200 by 200 picture gives
        // 102 * 52 = 5304.
        const double w = std::min(width_, x2 + margin) - std::max(0.0, x1 - margin);
        const double h = std::min(height_, y2 + margin) - std::max(0.0, y1 - margin);
        return w > 0 && h > 0 ? w * h : 0;
    }

    bool Afford(double cost)
    {
        // The negated test also fails a NaN cost. Once one cost fails, every later call fails as
        // well.
        if (overBudget_ || !(cost <= paintLeft_)) {
            overBudget_ = true;
            return false;
        }
        paintLeft_ -= cost;
        return true;
    }

    // edgeRows and length, where the caller knows them, for the path's outline.
    void FillAndStroke(bool fill, double edgeRows = 0, double length = 0)
    {
        const bool filled = fill && dc.brush.style != kBrushNull;
        const bool stroked = (dc.pen.style & 0xF) != kPenNull;
        // At least one pixel and at most the longer picture side plus one.
        const double penWidth = std::min(std::max(1.0, dc.pen.width * ScaleX()), std::max(width_, height_) + 1);
        double x1, y1, x2, y2;
        cairo_path_extents(cr_, &x1, &y1, &x2, &y2);
        // Shapes without a known outline (rectangles, ellipses) have two edges
        // down their height and a length within their box's perimeter.
        edgeRows = std::max(edgeRows, 2 * RowsCrossed(y1, y2));
        length = std::max(length, 2 * ((x2 - x1) + (y2 - y1)));
        double cost = kDrawCost + edgeRows * kEdgeRowCost;
        if (filled)
            cost += AreaWithin(x1, y1, x2, y2, 1);
        if (stroked) {
            cost += AreaWithin(x1, y1, x2, y2, penWidth / 2 + 1) + edgeRows * kEdgeRowCost;
            // Dashed outlines add one dash cost per 1.5 pixels of length.
            if ((dc.pen.style & 0xF) >= 1 && (dc.pen.style & 0xF) <= 4)
                cost += length / kShortestDash * kDashCost;
        }
        if (!Afford(cost)) {
            // The unpaid path is discarded so that it does not join the next shape.
            cairo_new_path(cr_);
            return;
        }
        if (filled) {
            SetColour(dc.brush.colour);
            cairo_set_fill_rule(cr_, dc.polyFillMode == kWinding ? CAIRO_FILL_RULE_WINDING : CAIRO_FILL_RULE_EVEN_ODD);
            // A hatched brush is filled with its colour at half opacity; no hatch lines are drawn.
            if (dc.brush.style == kBrushHatched)
                cairo_set_source_rgba(cr_, (dc.brush.colour & 0xFF) / 255.0, (dc.brush.colour >> 8 & 0xFF) / 255.0,
                                      (dc.brush.colour >> 16 & 0xFF) / 255.0, 0.5);
            cairo_fill_preserve(cr_);
        }
        if (stroked) {
            SetColour(dc.pen.colour);
            cairo_set_line_width(cr_, penWidth);
            // Dash and gap lengths are in picture pixels and do not scale with the pen.
            static const double dash[] = {6, 3}, dot[] = {1.5, 3}, dashDot[] = {6, 3, 1.5, 3},
                                dashDotDot[] = {6, 3, 1.5, 3, 1.5, 3};
            switch (dc.pen.style & 0xF) {
            case 1: cairo_set_dash(cr_, dash, 2, 0); break;
            case 2: cairo_set_dash(cr_, dot, 2, 0); break;
            case 3: cairo_set_dash(cr_, dashDot, 4, 0); break;
            case 4: cairo_set_dash(cr_, dashDotDot, 6, 0); break;
            default: cairo_set_dash(cr_, nullptr, 0, 0); break;
            }
            cairo_stroke_preserve(cr_);
        }
        // Every outcome ends with an empty path, so the next shape starts fresh.
        cairo_new_path(cr_);
    }

    cairo_t* cr_;
    double width_, height_;
    double paintLeft_;
    bool overBudget_ = false;
    std::string lastFace_;
    std::vector<DcState> saved_;
    std::vector<GdiObject> objects_;
};

// ---- WMF ----

// Parameters of one WMF record: 16-bit words, zero beyond the record.
struct WmfParams {
    const std::uint8_t* p;
    std::size_t n;
    // Out-of-range words read as 0, so a short record decodes its missing parameters as zeros.
    std::uint16_t U(std::size_t i) const { return i < n ? ReadLe16(p + i * 2) : 0; }
    std::int16_t S(std::size_t i) const { return static_cast<std::int16_t>(U(i)); }
    // Two words, the low word first.
    std::uint32_t Colour(std::size_t i) const { return U(i) | std::uint32_t(U(i + 1)) << 16; }
};

// Each point is two signed words, x then y. Fails without touching out when the points would pass
// the record's end; for example, n 10, first 1 and count 5 fails because only 4 points fit.
bool WmfPoints(const WmfParams& a, std::size_t first, std::size_t count, std::vector<Point>& out)
{
    if (first > a.n || count > (a.n - first) / 2)
        return false;
    out.clear();
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i)
        out.emplace_back(a.S(first + i * 2), a.S(first + i * 2 + 1));
    return true;
}

// Coordinate pairs arrive as y then x, and boxes as bottom, right, top, left, so the parameters
// are read from the end backward.
void WmfRecord(Player& pl, std::uint16_t function, const WmfParams& a)
{
    switch (function) {
    case 0x020B: pl.dc.winOrgX = a.S(1); pl.dc.winOrgY = a.S(0); break;
    case 0x020C: pl.SetWindowExt(a.S(1), a.S(0)); break;
    case 0x020D: pl.dc.vpOrgX = a.S(1); pl.dc.vpOrgY = a.S(0); break;
    case 0x020E: pl.SetViewportExt(a.S(1), a.S(0)); break;
    case 0x020F: pl.dc.winOrgX += a.S(1); pl.dc.winOrgY += a.S(0); break;
    case 0x0211: pl.dc.vpOrgX += a.S(1); pl.dc.vpOrgY += a.S(0); break;
    case 0x0103: pl.dc.mapMode = a.S(0); break;
    case 0x0102: pl.dc.bkMode = a.S(0); break;
    case 0x0201: pl.dc.bkColour = a.Colour(0); break;
    case 0x0209: pl.dc.textColour = a.Colour(0); break;
    case 0x012E: pl.dc.textAlign = a.U(0); break;
    case 0x0106: pl.dc.polyFillMode = a.S(0); break;
    case 0x001E: pl.Save(); break;
    case 0x0127: pl.Restore(a.S(0)); break;
    case 0x02FA: {
        GdiObject o;
        o.kind = GdiObject::PenObject;
        // Style is word 0, width word 1 and colour words 3 and 4.
        o.pen = {a.U(0), static_cast<double>(a.S(1)), a.Colour(3)};
        pl.AddToFirstFreeSlot(o);
        break;
    }
    case 0x02FC: {
        GdiObject o;
        o.kind = GdiObject::BrushObject;
        o.brush = {a.U(0), a.Colour(1)};
        pl.AddToFirstFreeSlot(o);
        break;
    }
    case 0x02FB: {
        GdiObject o;
        o.kind = GdiObject::FontObject;
        o.font.height = a.S(0);
        o.font.escapement = a.S(2);
        o.font.weight = a.S(4);
        o.font.italic = (a.U(5) & 0xFF) != 0;
        if (a.n > 9)
            o.font.face = Latin1ToUtf8(a.p + 18, std::min<std::size_t>(32, (a.n - 9) * 2));
        pl.AddToFirstFreeSlot(o);
        break;
    }
    case 0x00F7: // palette
    case 0x01F9: // pattern brush
    case 0x0142: // DIB pattern brush
    case 0x06FF: { // region
        GdiObject o;
        // Pattern brushes become a solid grey brush. Palettes and regions still take a slot so
        // that later objects land in the slots the metafile counts on.
        o.kind = function == 0x0142 || function == 0x01F9 ? GdiObject::BrushObject : GdiObject::Other;
        o.brush = {kBrushSolid, 0x808080};
        pl.AddToFirstFreeSlot(o);
        break;
    }
    case 0x012D: pl.Select(a.U(0)); break;
    case 0x01F0: pl.Delete(a.U(0)); break;
    case 0x041B: pl.Rectangle(a.S(3), a.S(2), a.S(1), a.S(0)); break;
    case 0x061C: pl.RoundRect(a.S(5), a.S(4), a.S(3), a.S(2), a.S(1), a.S(0)); break;
    case 0x0418: pl.Ellipse(a.S(3), a.S(2), a.S(1), a.S(0)); break;
    case 0x0324:
    case 0x0325: {
        std::vector<std::vector<Point>> polys(1);
        if (WmfPoints(a, 1, a.U(0), polys[0]))
            pl.Poly(polys, function == 0x0324);
        break;
    }
    // Word 0 is the polygon count, then one point count per polygon, then all the points.
    case 0x0538: {
        std::size_t count = a.U(0);
        // Rejects a count that leaves no room for its own point counts.
        if (count > a.n - std::min<std::size_t>(a.n, 1))
            break;
        std::vector<std::vector<Point>> polys(count);
        std::size_t at = 1 + count;
        for (std::size_t i = 0; i < count; ++i) {
            std::size_t points = a.U(1 + i);
            if (!WmfPoints(a, at, points, polys[i]))
                return;
            at += points * 2;
        }
        pl.Poly(polys, true);
        break;
    }
    case 0x0214: pl.MoveTo(a.S(1), a.S(0)); break;
    case 0x0213: pl.LineTo(a.S(1), a.S(0)); break;
    case 0x041F: pl.SetPixel(a.S(3), a.S(2), a.Colour(0)); break;
    case 0x0521: {
        std::size_t length = a.U(0);
        // The string is padded to whole words, and y and x follow it.
        std::size_t words = (length + 1) / 2;
        if (1 + words + 2 > a.n)
            break;
        pl.Text(a.S(1 + words + 1), a.S(1 + words), Latin1ToUtf8(a.p + 2, length), 0, nullptr);
        break;
    }
    case 0x0A32: {
        std::size_t length = a.U(2);
        unsigned options = a.U(3);
        std::size_t at = 4;
        double rect[4];
        // The clip/opaque rectangle is present only when one of those options is set, and the
        // string then starts four words later.
        bool hasRect = options & (kTextOpaque | kTextClipped);
        if (hasRect) {
            for (int i = 0; i < 4; ++i)
                rect[i] = a.S(4 + i);
            at += 4;
        }
        if (at + (length + 1) / 2 > a.n)
            break;
        pl.Text(a.S(1), a.S(0), Latin1ToUtf8(a.p + at * 2, length), options, hasRect ? rect : nullptr);
        break;
    }
    default: // anything else, bitmaps included, is skipped
        break;
    }
}

// ---- EMF ----

struct EmfRecord {
    const std::uint8_t* p;
    std::size_t n;
    // Out-of-range offsets read as 0, as with WMF parameters.
    std::uint32_t U32(std::size_t o) const
    {
        return o + 4 <= n ? ReadLe32(p + o) : 0;
    }
    std::int32_t I32(std::size_t o) const { return static_cast<std::int32_t>(U32(o)); }
    std::int16_t I16(std::size_t o) const
    {
        return o + 2 <= n ? static_cast<std::int16_t>(ReadLe16(p + o)) : 0;
    }
};

// 16-bit points take 4 bytes and 32-bit points 8. Fails when count points do not fit after at.
bool EmfPoints(const EmfRecord& r, std::size_t at, std::size_t count, bool shortPoints, std::vector<Point>& out)
{
    std::size_t size = shortPoints ? 4 : 8;
    if (at > r.n || count > (r.n - at) / size)
        return false;
    out.clear();
    out.reserve(count);
    for (std::size_t i = 0; i < count; ++i) {
        std::size_t o = at + i * size;
        if (shortPoints)
            out.emplace_back(r.I16(o), r.I16(o + 2));
        else
            out.emplace_back(r.I32(o), r.I32(o + 4));
    }
    return true;
}

// Height at byte 12, escapement at 20, weight at 28, the italic flag byte at 32 and a UTF-16 face
// name of up to 32 units at 40.
GdiObject EmfFont(const EmfRecord& r)
{
    GdiObject o;
    o.kind = GdiObject::FontObject;
    o.font.height = r.I32(12);
    o.font.escapement = r.I32(20);
    o.font.weight = r.I32(28);
    o.font.italic = r.n > 32 && r.p[32] != 0;
    if (r.n > 40)
        o.font.face = Utf16ToUtf8(r.p + 40, std::min<std::size_t>(32, (r.n - 40) / 2));
    return o;
}

void EmfText(Player& pl, const EmfRecord& r, bool wide)
{
    // The string's character count and its byte offset from the record start; the reference point
    // is at 36 and 40 and the rectangle at 56 to 68.
    std::uint32_t chars = r.U32(44), offset = r.U32(48);
    unsigned options = r.U32(52);
    std::size_t bytes = std::size_t(chars) * (wide ? 2 : 1);
    // A string that does not lie wholly inside the record draws nothing.
    if (offset > r.n || bytes > r.n - offset)
        return;
    double rect[4] = {double(r.I32(56)), double(r.I32(60)), double(r.I32(64)), double(r.I32(68))};
    std::string text = wide ? Utf16ToUtf8(r.p + offset, chars) : Latin1ToUtf8(r.p + offset, chars);
    pl.Text(r.I32(36), r.I32(40), text, options, (options & (kTextOpaque | kTextClipped)) ? rect : nullptr);
}

void EmfRecordPlay(Player& pl, std::uint32_t type, const EmfRecord& r)
{
    switch (type) {
    case 9: pl.SetWindowExt(r.I32(8), r.I32(12)); break;
    case 10: pl.dc.winOrgX = r.I32(8); pl.dc.winOrgY = r.I32(12); break;
    case 11: pl.SetViewportExt(r.I32(8), r.I32(12)); break;
    case 12: pl.dc.vpOrgX = r.I32(8); pl.dc.vpOrgY = r.I32(12); break;
    case 17: pl.dc.mapMode = r.I32(8); break;
    case 18: pl.dc.bkMode = r.I32(8); break;
    case 19: pl.dc.polyFillMode = r.I32(8); break;
    case 22: pl.dc.textAlign = static_cast<int>(r.U32(8) & 0xFFFF); break;
    case 24: pl.dc.textColour = r.U32(8); break;
    case 25: pl.dc.bkColour = r.U32(8); break;
    case 27: pl.MoveTo(r.I32(8), r.I32(12)); break;
    case 54: pl.LineTo(r.I32(8), r.I32(12)); break;
    case 33: pl.Save(); break;
    case 34: pl.Restore(r.I32(8)); break;
    case 37: {
        // The high bit selects a stock object by the remaining bits; otherwise the id is a table
        // slot.
        std::uint32_t id = r.U32(8);
        if (id & 0x80000000u)
            pl.SelectStock(id & 0x7FFFFFFFu);
        else
            pl.Select(id);
        break;
    }
    case 38: {
        GdiObject o;
        o.kind = GdiObject::PenObject;
        // Style at byte 12, width at 16 and colour at 24; the slot number is at 8.
        o.pen = {static_cast<int>(r.U32(12)), static_cast<double>(r.I32(16)), r.U32(24)};
        pl.PutInSlot(r.U32(8), o);
        break;
    }
    case 95: {
        GdiObject o;
        o.kind = GdiObject::PenObject;
        std::uint32_t style = r.U32(28);
        // Cosmetic pens are one pixel wide whatever their width says.
        o.pen = {static_cast<int>(style & 0xF), (style & 0x10000) ? static_cast<double>(r.U32(32)) : 0.0, r.U32(40)};
        pl.PutInSlot(r.U32(8), o);
        break;
    }
    case 39: {
        GdiObject o;
        o.kind = GdiObject::BrushObject;
        o.brush = {static_cast<int>(r.U32(12)), r.U32(16)};
        pl.PutInSlot(r.U32(8), o);
        break;
    }
    case 93:
    case 94: {
        GdiObject o;
        o.kind = GdiObject::BrushObject;
        // Pattern brushes become solid grey in the slot they name.
        o.brush = {kBrushSolid, 0x808080};
        pl.PutInSlot(r.U32(8), o);
        break;
    }
    case 82: pl.PutInSlot(r.U32(8), EmfFont(r)); break;
    case 40: pl.Delete(r.U32(8)); break;
    case 42: pl.Ellipse(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case 43: pl.Rectangle(r.I32(8), r.I32(12), r.I32(16), r.I32(20)); break;
    case 44: pl.RoundRect(r.I32(8), r.I32(12), r.I32(16), r.I32(20), r.I32(24), r.I32(28)); break;
    case 3:
    case 4:
    case 86:
    case 87: {
        std::vector<std::vector<Point>> polys(1);
        // The point count is at byte 24 and the points start at 28. Types 86 and 87 use 16-bit
        // points, and types 3 and 86 are closed.
        if (EmfPoints(r, 28, r.U32(24), type >= 86, polys[0]))
            pl.Poly(polys, type == 3 || type == 86);
        break;
    }
    case 8:
    case 91: {
        std::uint32_t count = r.U32(24);
        // The polygon count is at byte 24, the per-polygon point counts start at 32 and the points
        // follow them. This rejects counts whose table could not fit in the record.
        if (count > r.n / 4)
            break;
        std::vector<std::vector<Point>> polys(count);
        std::size_t at = 32 + std::size_t(count) * 4;
        for (std::uint32_t i = 0; i < count; ++i) {
            std::uint32_t points = r.U32(32 + std::size_t(i) * 4);
            if (!EmfPoints(r, at, points, type == 91, polys[i]))
                return;
            at += std::size_t(points) * (type == 91 ? 4 : 8);
        }
        pl.Poly(polys, true);
        break;
    }
    case 83: EmfText(pl, r, false); break;
    case 84: EmfText(pl, r, true); break;
    default:
        break;
    }
}

} // namespace

// Grows with the picture's area but never drops below kLeastPaint.
double PaintBudget(double width, double height)
{
    return std::max(kLeastPaint, kPaintPerPicturePixel * width * height);
}

Playback PlayWindowsMetafile(cairo_t* cr, const std::uint8_t* data, std::size_t size, const MetafileFrame& frame)
{
    // Too short for a header, so there is nothing to play.
    if (size < 18)
        return Playback::Finished;
    Player pl(cr, frame.width, frame.height);
    // The placeable bounding box fills the picture until the metafile sets its own window.
    pl.alwaysMapped = true;
    pl.dc.winOrgX = frame.left;
    pl.dc.winOrgY = frame.top;
    pl.SetWindowExt(frame.right - frame.left, frame.bottom - frame.top);
    pl.dc.vpExtX = frame.width;
    pl.dc.vpExtY = frame.height;

    std::size_t pos = std::size_t(ReadLe16(data + 2)) * 2; // header size in words
    if (pos < 18)
        pos = 18;
    // Each record first checks for cancellation, the budget and the record cap, so a long or
    // costly file stops early.
    for (std::uint64_t records = 0; pos <= size && size - pos >= 6; ++records) {
        if (RunCancelRequested())
            return Playback::Cancelled;
        if (pl.OverBudget() || records >= kMaxMetafileRecords)
            return Playback::OverBudget;
        const std::uint8_t* rec = data + pos;
        // The record size is in words and includes the 4-byte size and 2-byte function; 3 words is
        // a record with no parameters.
        std::uint64_t words = ReadLe32(rec);
        std::uint16_t function = ReadLe16(rec + 4);
        if (function == 0 || words < 3 || words * 2 > size - pos)
            break; // end record, or a record that claims more than the file holds
        std::size_t bytes = static_cast<std::size_t>(words * 2);
        // The parameter count is the words left after that 6-byte prefix.
        WmfRecord(pl, function, WmfParams{rec + 6, (bytes - 6) / 2});
        pos += bytes;
    }
    return pl.OverBudget() ? Playback::OverBudget : Playback::Finished;
}

// Records are read from offset 0, header record included; the header's type falls through the
// switch unplayed.
Playback PlayEnhancedMetafile(cairo_t* cr, const std::uint8_t* data, std::size_t size, const MetafileFrame& frame)
{
    Player pl(cr, frame.width, frame.height);
    // Device units of the recording map onto the picture through the bounds.
    double bw = frame.right - frame.left, bh = frame.bottom - frame.top;
    // A frame with zero width or height keeps a scale of 1 instead of dividing by zero.
    pl.outScaleX = bw != 0 ? frame.width / bw : 1;
    pl.outScaleY = bh != 0 ? frame.height / bh : 1;
    pl.outOffsetX = -frame.left * pl.outScaleX;
    pl.outOffsetY = -frame.top * pl.outScaleY;

    std::size_t pos = 0;
    for (std::uint64_t records = 0; pos <= size && size - pos >= 8; ++records) {
        if (RunCancelRequested())
            return Playback::Cancelled;
        if (pl.OverBudget() || records >= kMaxMetafileRecords)
            return Playback::OverBudget;
        EmfRecord r{data + pos, size - pos};
        std::uint32_t type = r.U32(0), length = r.U32(4);
        // A length under 8 would never move pos forward, and one past the end would read outside
        // the data.
        if (length < 8 || length > size - pos)
            break;
        // From here on, reads stop at this record's end.
        r.n = length;
        if (type == 14) // end of file
            break;
        EmfRecordPlay(pl, type, r);
        pos += length;
    }
    return pl.OverBudget() ? Playback::OverBudget : Playback::Finished;
}

} // namespace slidewell
