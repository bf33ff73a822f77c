/*
 * Encodes SWF records and tags into byte buffers. ByteWriter appends little-endian integers and
 * terminated strings, while WriteRect, WriteMatrix and WriteAlphaTransform pack bit fields.
 * ShapeBuilder collects fill and line styles and a list of style-change, line and curve records
 * whose coordinates it turns into deltas from a pen position; Encode writes the styles and
 * bit-packed records as a shape body. Tag frames a body with a short or long header, and the
 * Define*, PlaceObject2, RemoveObject2, DoAction and DefineButton2 builders assemble their bodies
 * and pass them to Tag.
 */
#include "swf/templates/SwfTags.h"

#include "base/LittleEndian.h"

#include <cmath>
#include <cstdlib>
#include <stdexcept>

namespace slidewell::templates {

void ByteWriter::U16(int v)
{
    // Only the low 16 bits are written, little-endian.
    AppendLe16(out, static_cast<std::uint32_t>(v));
}

void ByteWriter::U32(std::uint32_t v)
{
    AppendLe32(out, v);
}

// The bytes, then a NUL terminator; an empty string writes only the NUL.
void ByteWriter::String(const std::string& s)
{
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

void WriteRect(Bytes& out, const Rect& r)
{
    slidewell::WriteRect(out, r.xMin, r.xMax, r.yMin, r.yMax);
}

namespace {

std::int32_t Fixed16(double v)
{
    // 16.16 fixed point, rounded to nearest: e.g. 20.0 becomes 1310720 and 0.5 becomes 32768.
    return static_cast<std::int32_t>(std::lround(v * 65536.0));
}

} // namespace

void WriteMatrix(Bytes& out, const Matrix& m)
{
    SwfBitWriter bits(out);
    if (m.scaleX) {
        const std::int32_t sx = Fixed16(*m.scaleX);
        // scaleY defaults to scaleX; both share one bit width, written in a 5-bit field.
        const std::int32_t sy = Fixed16(m.scaleY.value_or(*m.scaleX));
        const int n = SignedBitWidth({sx, sy});
        bits.WriteBits(1, 1);
        bits.WriteBits(5, n);
        bits.WriteBits(n, sx);
        bits.WriteBits(n, sy);
    } else {
        bits.WriteBits(1, 0);
    }
    bits.WriteBits(1, 0); // no rotation or skew
    // A width of 0 writes no translate values, which reads as no translation; Matrix{} therefore
    // takes 7 bits.
    if (m.translateX == 0 && m.translateY == 0) {
        bits.WriteBits(5, 0);
    } else {
        const int n = SignedBitWidth({m.translateX, m.translateY});
        bits.WriteBits(5, n);
        bits.WriteBits(n, m.translateX);
        bits.WriteBits(n, m.translateY);
    }
}

void WriteAlphaTransform(Bytes& out, const AlphaTransform& c)
{
    SwfBitWriter bits(out);
    // RGB is multiplied by 256 (1.0 in 8.8) and alpha by alpha256 / 256, so 154 gives about 60%
    // opacity; the width, written in a 4-bit field, must hold both 256 and alpha256.
    const int n = SignedBitWidth({256, c.alpha256});
    bits.WriteBits(1, 0); // no add terms
    bits.WriteBits(1, 1); // multiply terms, 8.8 fixed point
    bits.WriteBits(4, n);
    bits.WriteBits(n, 256);
    bits.WriteBits(n, 256);
    bits.WriteBits(n, 256);
    bits.WriteBits(n, c.alpha256);
}

FillStyle FillStyle::Gradient(Kind kind, const Rect& box, std::vector<GradientStop> stops)
{
    // Gradients are defined on a 32768-twip square centred on the origin.
    FillStyle f;
    f.kind = kind;
    // Maps the square onto box: the scale is the box side over 32768, and the origin goes to the
    // box midpoint (integer halves). E.g. a 400-twip knob box scales by 400 / 32768, about 0.0122.
    f.matrix = Matrix::Scale((box.xMax - box.xMin) / 32768.0, (box.yMax - box.yMin) / 32768.0,
                             (box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    f.stops = std::move(stops);
    return f;
}

void ShapeBuilder::Style(int fill1, int line, std::optional<std::pair<int, int>> moveTo)
{
    // A move sets the pen to an absolute point, so the deltas of later LineTo and CurveTo calls
    // start there; without a move the pen stays where it was.
    Record r{Record::StyleChange};
    r.fill1 = fill1;
    r.line = line;
    r.move = moveTo.has_value();
    if (moveTo) {
        r.a = moveTo->first;
        r.b = moveTo->second;
        penX = r.a;
        penY = r.b;
    }
    records.push_back(r);
}

void ShapeBuilder::LineTo(std::int32_t x, std::int32_t y)
{
    // Records the step from the pen, then moves the pen; e.g. with the pen at 0, 0, LineTo(16000,
    // 0) stores 16000, 0.
    records.push_back({Record::Line, x - penX, y - penY});
    penX = x;
    penY = y;
}

void ShapeBuilder::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y)
{
    // The control point is stored as a delta from the pen and the anchor as a delta from the
    // control, the order that SWF curved edges use.
    records.push_back({Record::Curve, cx - penX, cy - penY, x - cx, y - cy});
    penX = x;
    penY = y;
}

void ShapeBuilder::RectanglePath(const Rect& r, int fill1, int line)
{
    // Moves to the corner (xMin, yMin) and closes back on it with four lines.
    Style(fill1, line, std::pair{r.xMin, r.yMin});
    LineTo(r.xMax, r.yMin);
    LineTo(r.xMax, r.yMax);
    LineTo(r.xMin, r.yMax);
    LineTo(r.xMin, r.yMin);
}

void ShapeBuilder::CirclePath(std::int32_t cx, std::int32_t cy, std::int32_t radius, int fill1, int line)
{
    // Eight quadratic arcs; the control points lie on the tangents.
    const double step = M_PI / 4;
    // A quadratic arc over 45° has its control where the tangents at its two ends cross, r /
    // cos(22.5°) from the centre; a radius of 200 puts it about 216 twips out.
    const double control = radius / std::cos(step / 2);
    Style(fill1, line, std::pair{cx + radius, cy});
    // Starts at angle 0, and each arc ends at i * 45°; because the absolute points are rounded
    // rather than the deltas, the last arc ends exactly on the start point.
    for (int i = 1; i <= 8; ++i) {
        const double mid = step * (i - 0.5);
        const double end = step * i;
        CurveTo(cx + static_cast<std::int32_t>(std::lround(control * std::cos(mid))),
                cy + static_cast<std::int32_t>(std::lround(control * std::sin(mid))),
                cx + static_cast<std::int32_t>(std::lround(radius * std::cos(end))),
                cy + static_cast<std::int32_t>(std::lround(radius * std::sin(end))));
    }
}

void ShapeBuilder::TrianglePath(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1,
                                std::int32_t x2, std::int32_t y2, int fill1)
{
    // No line style: triangles are filled only.
    Style(fill1, 0, std::pair{x0, y0});
    LineTo(x1, y1);
    LineTo(x2, y2);
    LineTo(x0, y0);
}

namespace {

int UnsignedWidth(std::size_t count)
{
    // Bits needed to hold count, used for the style indices 1..count: 1 needs 1 bit, 2 or 3 need
    // 2, and 0 needs 0.
    int w = 0;
    while (count) {
        ++w;
        count >>= 1;
    }
    return w;
}

void WriteColor(ByteWriter& w, Rgb c)
{
    w.U8(c.r);
    w.U8(c.g);
    w.U8(c.b);
}

} // namespace

Bytes ShapeBuilder::Encode() const
{
    ByteWriter w;
    // Each count goes into one byte, so more than 254 styles of either kind are refused.
    if (fills.size() > 254 || lines.size() > 254)
        throw std::length_error("too many styles for a DefineShape");
    w.U8(static_cast<int>(fills.size()));
    for (const FillStyle& f : fills) {
        // The fill kind, then the data that kind needs: an RGB colour; a gradient matrix with its
        // ratio-and-colour stops; or a bitmap id and its matrix.
        w.U8(f.kind);
        switch (f.kind) {
        case FillStyle::Solid:
            WriteColor(w, f.color);
            break;
        case FillStyle::Linear:
        case FillStyle::Radial:
            WriteMatrix(w.out, f.matrix);
            w.U8(static_cast<int>(f.stops.size()));
            for (const GradientStop& s : f.stops) {
                w.U8(s.ratio);
                WriteColor(w, s.color);
            }
            break;
        case FillStyle::ClippedBitmap:
            w.U16(f.bitmapId);
            WriteMatrix(w.out, f.matrix);
            break;
        }
    }
    w.U8(static_cast<int>(lines.size()));
    for (const LineStyle& l : lines) {
        // Each line style is a 16-bit width in twips and an RGB colour.
        w.U16(l.width);
        WriteColor(w, l.color);
    }
    const int fillBits = UnsignedWidth(fills.size());
    const int lineBits = UnsignedWidth(lines.size());
    // Both index widths share one byte, with the fill width in the high nibble.
    w.U8((fillBits << 4) | lineBits);

    SwfBitWriter bits(w.out);
    // The current style indices, so each style change writes only the fields that differ from
    // them.
    int fill1 = 0, line = 0;
    for (const Record& r : records) {
        switch (r.kind) {
        case Record::StyleChange: {
            // Flags go out in SWF order (new styles, line, fill 1, fill 0, move), followed by the
            // move point, fill 1 and line, each only when its flag is set.
            const bool newLine = r.line != line;
            const bool newFill = r.fill1 != fill1;
            bits.WriteBits(1, 0); // non-edge
            bits.WriteBits(1, 0); // no new styles
            bits.WriteBits(1, newLine);
            bits.WriteBits(1, newFill);
            bits.WriteBits(1, 0); // fill style 0 unused
            bits.WriteBits(1, r.move);
            if (r.move) {
                const int n = SignedBitWidth({r.a, r.b});
                bits.WriteBits(5, n);
                bits.WriteBits(n, r.a);
                bits.WriteBits(n, r.b);
            }
            if (newFill)
                bits.WriteBits(fillBits, r.fill1);
            if (newLine)
                bits.WriteBits(lineBits, r.line);
            fill1 = r.fill1;
            line = r.line;
            break;
        }
        case Record::Line: {
            // Straight edge. A line with both deltas non-zero is a general line; any other is
            // written as horizontal or vertical with a single delta. The width field stores bits
            // minus 2, so at least 2 bits are used.
            bits.WriteBits(2, 0b11);
            if (r.a != 0 && r.b != 0) {
                const int n = std::max(2, SignedBitWidth({r.a, r.b}));
                bits.WriteBits(4, n - 2);
                bits.WriteBits(1, 1); // general line
                bits.WriteBits(n, r.a);
                bits.WriteBits(n, r.b);
            } else {
                // A zero-length line takes this branch and is written as horizontal with a delta
                // of 0.
                const bool vertical = r.a == 0;
                const std::int32_t delta = vertical ? r.b : r.a;
                const int n = std::max(2, SignedBitWidth({delta}));
                bits.WriteBits(4, n - 2);
                bits.WriteBits(1, 0);
                bits.WriteBits(1, vertical);
                bits.WriteBits(n, delta);
            }
            break;
        }
        case Record::Curve: {
            // All four deltas share one width.
            const int n = std::max(2, SignedBitWidth({r.a, r.b, r.c, r.d}));
            bits.WriteBits(2, 0b10);
            bits.WriteBits(4, n - 2);
            bits.WriteBits(n, r.a);
            bits.WriteBits(n, r.b);
            bits.WriteBits(n, r.c);
            bits.WriteBits(n, r.d);
            break;
        }
        }
    }
    bits.WriteBits(6, 0); // end of shape
    return w.out;
}

Bytes Tag(int code, const Bytes& body, bool forceLong)
{
    ByteWriter w;
    // A body under 63 bytes gets the short header, with the code in the top 10 bits and the length
    // in the low 6; otherwise those 6 bits hold 0x3F and a 32-bit length follows. forceLong keeps
    // the 6-byte header for any body, so offsets into the tag stay fixed. E.g. a 62-byte body
    // takes the short form and a 63-byte one the long form.
    if (!forceLong && body.size() < 0x3F) {
        w.U16((code << 6) | static_cast<int>(body.size()));
    } else {
        w.U16((code << 6) | 0x3F);
        w.U32(static_cast<std::uint32_t>(body.size()));
    }
    w.Append(body);
    return w.out;
}

Bytes DefineShape(int id, const Rect& bounds, const ShapeBuilder& shape, bool forceLong)
{
    ByteWriter w;
    w.U16(id);
    WriteRect(w.out, bounds);
    w.Append(shape.Encode());
    return Tag(kDefineShape, w.out, forceLong);
}

Bytes DefineDeviceFont(int id, const std::string& name)
{
    ByteWriter w;
    w.U16(id);
    w.U8(0x04); // wide codes, as version 6 requires; no layout, no glyphs
    w.U8(1);    // language: Latin
    // The name length in one byte, then the name without a terminator.
    w.U8(static_cast<int>(name.size()));
    w.out.insert(w.out.end(), name.begin(), name.end());
    w.U16(0); // glyph count
    w.U16(0); // code table offset (no offset table, no code table)
    return Tag(kDefineFont2, w.out);
}

Bytes DefineEditText(int id, const EditText& t)
{
    ByteWriter w;
    w.U16(id);
    WriteRect(w.out, t.bounds);
    const bool hasText = !t.text.empty();
    // HasText, WordWrap, Multiline, Password, ReadOnly, HasTextColor, HasMaxLength, HasFont
    w.U8((hasText ? 0x80 : 0) | (t.multiline ? 0x60 : 0) | 0x08 | 0x04 | (t.fontId ? 0x01 : 0));
    // AutoSize, HasLayout, NoSelect, Border, WasStatic, HTML, UseOutlines
    w.U8((t.leading ? 0x20 : 0) | 0x10 | (t.html ? 0x02 : 0));
    if (t.fontId) {
        w.U16(t.fontId);
        w.U16(t.height);
    }
    // The text colour, then 0xFF for fully opaque alpha.
    WriteColor(w, t.color);
    w.U8(0xFF);
    // Layout: left alignment, zero left and right margins and indent, then the leading.
    if (t.leading) {
        w.U8(0); // left aligned
        w.U16(0);
        w.U16(0);
        w.U16(0);
        w.U16(*t.leading);
    }
    // The variable name is always written, and an empty one is just its terminator; the text
    // follows only when there is some, matching the HasText flag.
    w.String(t.variable);
    if (hasText)
        w.String(t.text);
    return Tag(kDefineEditText, w.out);
}

Bytes PlaceObject2(const Place& p, bool forceLong)
{
    ByteWriter w;
    // Flags in SWF order, then the fields that each set flag announces, in the same order from
    // depth to name.
    w.U8((p.name.empty() ? 0 : 0x20) | (p.ratio ? 0x10 : 0) | (p.color ? 0x08 : 0) | (p.matrix ? 0x04 : 0) |
         (p.character ? 0x02 : 0) | (p.move ? 0x01 : 0));
    w.U16(p.depth);
    if (p.character)
        w.U16(*p.character);
    if (p.matrix)
        WriteMatrix(w.out, *p.matrix);
    if (p.color)
        WriteAlphaTransform(w.out, *p.color);
    if (p.ratio)
        w.U16(*p.ratio);
    if (!p.name.empty())
        w.String(p.name);
    return Tag(kPlaceObject2, w.out, forceLong);
}

Bytes RemoveObject2(int depth)
{
    ByteWriter w;
    w.U16(depth);
    return Tag(kRemoveObject2, w.out);
}

Bytes ShowFrame()
{
    return Tag(kShowFrame, {});
}

Bytes End()
{
    return Tag(kEnd, {});
}

Bytes DoAction(const Bytes& actions, bool forceLong)
{
    return Tag(kDoAction, actions, forceLong);
}

Bytes DefineSprite(int id, int frameCount, const Bytes& controlTags, bool forceLong)
{
    ByteWriter w;
    w.U16(id);
    w.U16(frameCount);
    w.Append(controlTags);
    // Ends the control tags with End, so callers pass frames without one.
    w.Append(End());
    return Tag(kDefineSprite, w.out, forceLong);
}

Bytes DefineButton2(int id, const std::vector<ButtonRecord>& records, const Bytes& releaseActions)
{
    ByteWriter list;
    for (const ButtonRecord& r : records) {
        // State flags: hit 8, down 4, over 2, up 1.
        list.U8((r.hit ? 8 : 0) | (r.down ? 4 : 0) | (r.over ? 2 : 0) | (r.up ? 1 : 0));
        list.U16(r.character);
        list.U16(r.depth);
        WriteMatrix(list.out, r.matrix);
        list.U8(0); // colour transform without terms
    }
    list.U8(0); // end of characters

    ByteWriter w;
    w.U16(id);
    w.U8(0); // push button
    // The action offset counts from this field: its own 2 bytes plus the character list; 0 means
    // there are no condition actions.
    w.U16(releaseActions.empty() ? 0 : static_cast<int>(2 + list.out.size()));
    w.Append(list.out);
    if (!releaseActions.empty()) {
        w.U16(0);    // last condition
        w.U8(0x08);  // OverDownToOverUp: released over the button
        w.U8(0x00);
        w.Append(releaseActions);
    }
    return Tag(kDefineButton2, w.out);
}

} // namespace slidewell::templates
