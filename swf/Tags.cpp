/*
 * Serializes drawing data into SWF tag bytes. ByteWriter appends range-checked integers and
 * NUL-terminated strings, and Check turns any value that does not fit its field into an
 * SwfRangeError, so a bad input aborts the whole tag instead of writing a truncated field.
 * Bit-packed structures (RECT, MATRIX, CXFORM and shape records) are written through SwfBitWriter
 * onto the same byte vector. ShapeBuilder stores style changes and edges as pen-relative deltas
 * and encodes them only when asked. Each Write overload builds a tag body and hands it to Tag,
 * which prepends the code-and-length header.
 */
#include "swf/Tags.h"

#include "base/LittleEndian.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace slidewell::swf {

namespace {

// Every range check in this file funnels through here, and the field name ends up in the exception
// message.
void Check(bool fits, const char* field)
{
    if (!fits)
        throw SwfRangeError(std::string("SWF field out of range: ") + field);
}

} // namespace

void ByteWriter::U8(int v)
{
    Check(v >= 0 && v <= 0xFF, "8-bit value");
    out.push_back(static_cast<std::uint8_t>(v));
}

void ByteWriter::U16(int v)
{
    Check(v >= 0 && v <= 0xFFFF, "16-bit value");
    AppendLe16(out, static_cast<std::uint32_t>(v));
}

void ByteWriter::S16(int v)
{
    // Negative values pass through the cast to uint32 as their two's-complement pattern.
    Check(v >= -0x8000 && v <= 0x7FFF, "signed 16-bit value");
    AppendLe16(out, static_cast<std::uint32_t>(v));
}

void ByteWriter::U32(std::uint64_t v)
{
    Check(v <= 0xFFFFFFFFu, "32-bit value");
    AppendLe32(out, static_cast<std::uint32_t>(v));
}

void ByteWriter::String(const std::string& s)
{
    // An embedded NUL would end the string early for a reader, so it is rejected before the
    // terminator is appended.
    Check(s.find('\0') == std::string::npos, "string with a NUL");
    out.insert(out.end(), s.begin(), s.end());
    out.push_back(0);
}

Bytes& operator+=(Bytes& a, const Bytes& b)
{
    a.insert(a.end(), b.begin(), b.end());
    return a;
}

// a is taken by value, so the copy is extended in place and returned.
Bytes operator+(Bytes a, const Bytes& b)
{
    return a += b;
}

namespace {

// The RECT, MATRIX and CXFORM fields count their bits in 5 or 4 bits.
void WriteCounted(SwfBitWriter& bits, int countBits, std::initializer_list<std::int32_t> values)
{
    const int n = SignedBitWidth(values);
    // The count field is itself countBits wide, so the shared width must stay below 2^countBits;
    // with 5 count bits each value can use at most 31 bits.
    Check(n < (1 << countBits), "bit count");
    bits.WriteBits(countBits, n);
    for (std::int32_t v : values)
        bits.WriteBits(n, v);
}

std::int32_t Fixed16(double v)
{
    // 16.16 fixed point: 1.5 becomes round(1.5 × 65536) = 98304. A value whose scaled form leaves
    // the int32 range throws.
    const double scaled = std::round(v * 65536.0);
    Check(scaled >= -2147483648.0 && scaled <= 2147483647.0, "16.16 fixed-point value");
    return static_cast<std::int32_t>(scaled);
}

void WriteColor(ByteWriter& w, Rgba c, bool alpha)
{
    w.U8(c.r);
    w.U8(c.g);
    w.U8(c.b);
    // Alpha is written only for the RGBA form, which each caller picks from its tag version.
    if (alpha)
        w.U8(c.a);
}

int UnsignedWidth(std::uint64_t value)
{
    // Counts bits up to the highest set one: 0 gives 0, 5 gives 3 and 255 gives 8.
    int w = 0;
    for (; value; value >>= 1)
        ++w;
    return w;
}

} // namespace

void WriteRect(Bytes& out, const Rect& r)
{
    SwfBitWriter bits(out);
    // The order is xMin, xMax, yMin, yMax, and all four share one bit width.
    WriteCounted(bits, 5, {r.xMin, r.xMax, r.yMin, r.yMax});
}

void WriteMatrix(Bytes& out, const Matrix& m)
{
    SwfBitWriter bits(out);
    // A set scaleX turns on the scale pair. A missing scaleY repeats scaleX, so setting only
    // scaleX = 2 scales both axes by 2.
    bits.WriteBits(1, m.scaleX.has_value());
    if (m.scaleX)
        WriteCounted(bits, 5, {Fixed16(*m.scaleX), Fixed16(m.scaleY.value_or(*m.scaleX))});
    bits.WriteBits(1, m.rotateSkew0.has_value());
    if (m.rotateSkew0)
        WriteCounted(bits, 5, {Fixed16(*m.rotateSkew0), Fixed16(m.rotateSkew1.value_or(0))});
    // No translation is written as a zero bit count.
    if (m.translateX == 0 && m.translateY == 0)
        bits.WriteBits(5, 0);
    else
        WriteCounted(bits, 5, {m.translateX, m.translateY});
}

void WriteColorTransform(Bytes& out, const ColorTransform& c)
{
    SwfBitWriter bits(out);
    // The flags go out as HasAdd then HasMultiply, but the terms are written multiply first, as
    // the loops below do.
    bits.WriteBits(1, c.add.has_value());
    bits.WriteBits(1, c.multiply.has_value());
    // The width starts at 1, so present terms never get a zero-width field. With no terms at all
    // it drops to 0.
    int n = 1;
    for (const auto* terms : {&c.multiply, &c.add})
        if (*terms)
            for (int v : **terms)
                n = std::max(n, SignedBitWidth(v));
    if (!c.add && !c.multiply)
        n = 0;
    // The count field has 4 bits, so widths 0 to 15 fit.
    Check(n < 16, "colour transform bit count");
    bits.WriteBits(4, n);
    for (const auto* terms : {&c.multiply, &c.add})
        if (*terms)
            for (int v : **terms)
                bits.WriteBits(n, v);
}

// Maps the gradient square onto box. A box 16384 twips wide gives an x scale of 0.5, and the
// translation is the box centre, (xMin + xMax) / 2.
FillStyle FillStyle::Gradient(Kind kind, const Rect& box, std::vector<GradientStop> stops)
{
    // Gradients are defined on a 32768-twip square centred on the origin.
    FillStyle f;
    f.kind = kind;
    f.matrix = Matrix::Scale((box.xMax - box.xMin) / 32768.0, (box.yMax - box.yMin) / 32768.0,
                             (box.xMin + box.xMax) / 2, (box.yMin + box.yMax) / 2);
    f.stops = std::move(stops);
    return f;
}

// ---- shapes ------------------------------------------------------------------

void ShapeBuilder::Style(int fill1, int line, std::optional<std::pair<int, int>> moveTo, std::optional<int> fill0)
{
    // Indices are stored whole, and EncodeRecords later writes only those that differ from its
    // running state. A moveTo also moves the pen, which LineTo and CurveTo use to turn absolute
    // points into deltas.
    Record r{Record::StyleChange};
    r.fill1 = fill1;
    r.line = line;
    r.fill0 = fill0;
    r.move = moveTo.has_value();
    if (moveTo) {
        r.a = moveTo->first;
        r.b = moveTo->second;
        penX = r.a;
        penY = r.b;
    }
    records.push_back(r);
}

void ShapeBuilder::NewStyles(std::vector<FillStyle> newFills, std::vector<LineStyle> newLines)
{
    Record r{Record::StyleChange};
    // newStyles indexes styleSets_ so EncodeRecords can find the arrays. Any value of 0 or more
    // marks the record as a switch to a new style set.
    r.newStyles = static_cast<int>(styleSets_.size());
    styleSets_.push_back({std::move(newFills), std::move(newLines)});
    records.push_back(r);
}

void ShapeBuilder::LineTo(std::int32_t x, std::int32_t y)
{
    // Stored as a delta from the pen. Going from pen (100, 50) to (130, 50) records (30, 0), which
    // EncodeRecords then writes as a horizontal line.
    records.push_back({Record::Line, x - penX, y - penY});
    penX = x;
    penY = y;
}

void ShapeBuilder::CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y)
{
    // The control delta is taken from the pen and the anchor delta from the control point, which
    // is the chained form curve records use.
    records.push_back({Record::Curve, cx - penX, cy - penY, x - cx, y - cy});
    penX = x;
    penY = y;
}

void ShapeBuilder::RectanglePath(const Rect& r, int fill1, int line)
{
    // Moves to the (xMin, yMin) corner and traces the four sides back to it, so the outline
    // closes.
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
    // Each arc spans 45 degrees. The tangents at its ends meet along the mid-angle at radius /
    // cos(22.5°), about 1.0824 × radius; a radius of 1000 puts the control point at about 1082.
    const double control = radius / std::cos(step / 2);
    Style(fill1, line, std::pair{cx + radius, cy});
    // Starts at angle 0, at (cx + radius, cy). The eighth arc ends at 2π, back at the start point
    // up to rounding.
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
    // Line style 0 is passed, so the triangle has no stroke.
    Style(fill1, 0, std::pair{x0, y0});
    LineTo(x1, y1);
    LineTo(x2, y2);
    LineTo(x0, y0);
}

namespace {

// FILLSTYLEARRAY and LINESTYLEARRAY; counts of 255 and more take the
// extended form from version 2 on.
void WriteStyles(ByteWriter& w, const std::vector<FillStyle>& fills, const std::vector<LineStyle>& lines,
                 int version)
{
    // Version 3 shapes carry RGBA colours and earlier versions carry RGB.
    const bool alpha = version >= 3;
    auto count = [&](std::size_t n) {
        // Counts up to 254 take one byte. Counts of 255 and above write 0xFF as an escape, then
        // the count in 16 bits, so 300 styles become 0xFF followed by 300.
        if (n < 0xFF) {
            w.U8(static_cast<int>(n));
            return;
        }
        Check(version >= 2, "style count of a version 1 shape");
        w.U8(0xFF);
        w.U16(static_cast<int>(n));
    };
    count(fills.size());
    for (const FillStyle& f : fills) {
        // The enum value itself is written as the fill type byte.
        w.U8(f.kind);
        switch (f.kind) {
        case FillStyle::Solid:
            WriteColor(w, f.color, alpha);
            break;
        case FillStyle::Linear:
        case FillStyle::Radial:
            // A gradient needs at least one stop and at most kMaxGradientStops, and the stop count
            // is written in one byte.
            Check(!f.stops.empty() && f.stops.size() <= kMaxGradientStops, "gradient stop count");
            WriteMatrix(w.out, f.matrix);
            w.U8(static_cast<int>(f.stops.size()));
            for (const GradientStop& s : f.stops) {
                w.U8(s.ratio);
                WriteColor(w, s.color, alpha);
            }
            break;
        case FillStyle::RepeatingBitmap:
        case FillStyle::ClippedBitmap:
            w.U16(f.bitmapId);
            WriteMatrix(w.out, f.matrix);
            break;
        }
    }
    count(lines.size());
    for (const LineStyle& l : lines) {
        w.U16(l.width);
        WriteColor(w, l.color, alpha);
    }
}

int StyleBits(std::size_t count)
{
    // The largest index equals the count, so this is its bit width: 1 style needs 1 bit, 3 styles
    // need 2, and no styles need 0.
    const int bits = UnsignedWidth(count);
    Check(bits <= 15, "style index bits");
    return bits;
}

// An edge stores its bit count less 2 in 4 bits.
int EdgeBits(std::initializer_list<std::int32_t> values)
{
    // The width is at least 2 because the stored count is n - 2, and at most 17 because 15 is the
    // largest value the 4-bit field holds.
    const int n = std::max(2, SignedBitWidth(values));
    Check(n <= 17, "edge length");
    return n;
}

} // namespace

// Walks records in order while fill0, fill1 and line hold the styles currently selected, so each
// style change writes only the indices that differ. fillBits and lineBits are the index widths for
// the active style arrays and are replaced whenever a record switches style sets. The stream ends
// with six zero bits as the end record.
void ShapeBuilder::EncodeRecords(Bytes& out, int fillBits, int lineBits, int version) const
{
    SwfBitWriter bits(out);
    int fill0 = 0, fill1 = 0, line = 0;
    for (const Record& r : records) {
        switch (r.kind) {
        case Record::StyleChange: {
            if (r.newStyles >= 0) {
                Check(version >= 2, "new styles in a version 1 shape");
                const StyleSet& set = styleSets_[static_cast<std::size_t>(r.newStyles)];
                // After the six flag bits the stream is byte-aligned, so the new style arrays and
                // then their index widths follow as whole bytes.
                bits.WriteBits(6, 0b010000); // non-edge, new styles
                bits.Align();
                ByteWriter w;
                WriteStyles(w, set.fills, set.lines, version);
                fillBits = StyleBits(set.fills.size());
                lineBits = StyleBits(set.lines.size());
                w.U8((fillBits << 4) | lineBits);
                out.insert(out.end(), w.out.begin(), w.out.end());
                // The old selections referred to the previous arrays, so they reset, and the next
                // style change rewrites any non-zero index.
                fill0 = fill1 = line = 0;
                break;
            }
            const bool newLine = r.line != line;
            const bool newFill1 = r.fill1 != fill1;
            // fill0 changes only when the record names one. An absent fill0 keeps the current
            // value.
            const bool newFill0 = r.fill0.has_value() && *r.fill0 != fill0;
            // Each index must fit its width: with fillBits 1, only 0 and 1 pass.
            Check(r.fill1 < (1 << fillBits) && r.line < (1 << lineBits) && r.fill0.value_or(0) < (1 << fillBits),
                  "style index");
            bits.WriteBits(1, 0); // non-edge
            bits.WriteBits(1, 0); // no new styles
            bits.WriteBits(1, newLine);
            bits.WriteBits(1, newFill1);
            bits.WriteBits(1, newFill0);
            bits.WriteBits(1, r.move);
            if (r.move)
                WriteCounted(bits, 5, {r.a, r.b});
            // The fields follow in the order move, fill0, fill1, line, which is not the order of
            // the flags above.
            if (newFill0)
                bits.WriteBits(fillBits, *r.fill0);
            if (newFill1)
                bits.WriteBits(fillBits, r.fill1);
            if (newLine)
                bits.WriteBits(lineBits, r.line);
            fill0 = r.fill0.value_or(fill0);
            fill1 = r.fill1;
            line = r.line;
            break;
        }
        case Record::Line: {
            bits.WriteBits(2, 0b11);
            // Only an edge that moves on both axes needs the general form; otherwise one delta and
            // a vertical flag are enough. A zero-length edge is written as vertical with delta 0.
            if (r.a != 0 && r.b != 0) {
                const int n = EdgeBits({r.a, r.b});
                bits.WriteBits(4, n - 2);
                bits.WriteBits(1, 1); // general line
                bits.WriteBits(n, r.a);
                bits.WriteBits(n, r.b);
            } else {
                const bool vertical = r.a == 0;
                const std::int32_t delta = vertical ? r.b : r.a;
                const int n = EdgeBits({delta});
                bits.WriteBits(4, n - 2);
                bits.WriteBits(1, 0);
                bits.WriteBits(1, vertical);
                bits.WriteBits(n, delta);
            }
            break;
        }
        case Record::Curve: {
            const int n = EdgeBits({r.a, r.b, r.c, r.d});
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
}

Bytes ShapeBuilder::Encode(int version) const
{
    // Writes the initial style arrays, then the index widths with fill bits in the high nibble and
    // line bits in the low nibble, then the records.
    Check(version >= 1 && version <= 3, "shape version");
    ByteWriter w;
    WriteStyles(w, fills, lines, version);
    const int fillBits = StyleBits(fills.size());
    const int lineBits = StyleBits(lines.size());
    w.U8((fillBits << 4) | lineBits);
    EncodeRecords(w.out, fillBits, lineBits, version);
    return w.out;
}

Bytes ShapeBuilder::EncodeGlyph() const
{
    Check(fills.empty() && lines.empty() && styleSets_.empty(), "styles in a glyph");
    // A glyph carries no style arrays, only this width byte. Its records are checked against fill
    // index 1 and no line styles.
    Bytes out{0x10}; // one fill bit, no line bits
    EncodeRecords(out, 1, 0, 1);
    return out;
}

// ---- tags --------------------------------------------------------------------

Bytes Tag(int code, const Bytes& body, Header header)
{
    ByteWriter w;
    // The short header packs the body length into the low 6 bits of the code word, and 0x3F in
    // those bits means a 32-bit length follows. A 3-byte body for code 9 gives the word (9 << 6) |
    // 3 = 579. Bodies of 63 bytes or more, or any tag asked for with Header::Long, take six header
    // bytes.
    if (header == Header::Shortest && body.size() < 0x3F) {
        w.U16((code << 6) | static_cast<int>(body.size()));
    } else {
        w.U16((code << 6) | 0x3F);
        w.U32(body.size());
    }
    w.Append(body);
    return w.out;
}

Bytes Write(const DefineShape& t, Header header)
{
    // The version, 1 to 3, selects the tag code and, through Encode, the colour and style-count
    // forms.
    static constexpr int kCodes[] = {kDefineShape, kDefineShape2, kDefineShape3};
    Check(t.version >= 1 && t.version <= 3, "shape version");
    ByteWriter w;
    w.U16(t.id);
    WriteRect(w.out, t.bounds);
    w.Append(t.shape.Encode(t.version));
    return Tag(kCodes[t.version - 1], w.out, header);
}

// Players read bitmap tags with the long header only.
Bytes Write(const DefineBitsJpeg2& t)
{
    ByteWriter w;
    w.U16(t.id);
    w.Append(t.jpeg);
    return Tag(kDefineBitsJpeg2, w.out, Header::Long);
}

Bytes Write(const DefineBitsJpeg3& t)
{
    ByteWriter w;
    w.U16(t.id);
    // The JPEG length tells a reader where the zlib alpha data starts.
    w.U32(t.jpeg.size());
    w.Append(t.jpeg);
    w.Append(t.alphaZlib);
    return Tag(kDefineBitsJpeg3, w.out, Header::Long);
}

Bytes Write(const DefineBitsLossless& t)
{
    Check(t.version == 1 || t.version == 2, "lossless bitmap version");
    ByteWriter w;
    w.U16(t.id);
    w.U8(t.format);
    w.U16(t.width);
    w.U16(t.height);
    if (t.format == DefineBitsLossless::ColorMapped8) {
        // The table size is stored as size - 1, so 256 colours fit in one byte.
        Check(t.colorTableSize >= 1 && t.colorTableSize <= 256, "colour table size");
        w.U8(t.colorTableSize - 1);
    }
    w.Append(t.zlibData);
    return Tag(t.version == 2 ? kDefineBitsLossless2 : kDefineBitsLossless, w.out, Header::Long);
}

// Builds a font with no glyphs; Write then emits only the name and a single zero offset.
DefineFont2 DeviceFont(int id, const std::string& name)
{
    DefineFont2 f;
    f.id = id;
    f.name = name;
    return f;
}

Bytes Write(const DefineFont2& t)
{
    std::vector<Bytes> shapes;
    std::size_t shapeBytes = 0;
    for (const Glyph& g : t.glyphs) {
        shapes.push_back(g.shape.EncodeGlyph());
        shapeBytes += shapes.back().size();
    }
    const std::size_t count = t.glyphs.size();
    // Offsets count from the start of the offset table, which holds one
    // offset per glyph and the code table's.
    const bool wideOffsets = (count + 1) * 2 + shapeBytes > 0xFFFF;
    const std::size_t offsetSize = wideOffsets ? 4 : 2;

    ByteWriter w;
    w.U16(t.id);
    // HasLayout, ShiftJIS, SmallText, ANSI, WideOffsets, WideCodes (as
    // version 6 requires), Italic, Bold.
    w.U8((t.layout ? 0x80 : 0) | (wideOffsets ? 0x08 : 0) | 0x04 | (t.italic ? 0x02 : 0) | (t.bold ? 0x01 : 0));
    w.U8(t.language);
    Check(t.name.size() <= 0xFF, "font name length");
    w.U8(static_cast<int>(t.name.size()));
    w.out.insert(w.out.end(), t.name.begin(), t.name.end());
    w.U16(static_cast<int>(count));
    auto offset = [&](std::size_t v) {
        if (wideOffsets)
            w.U32(v);
        else
            w.U16(static_cast<int>(v));
    };
    if (count == 0) {
        // A device font: no tables, and a code table offset of 0.
        offset(0);
    } else {
        // The first shape follows the count glyph offsets plus the code table offset.
        std::size_t at = (count + 1) * offsetSize;
        for (const Bytes& s : shapes) {
            offset(at);
            at += s.size();
        }
        // The last offset points just past the final shape, where the code table starts.
        offset(at);
        for (const Bytes& s : shapes)
            w.Append(s);
    }
    for (std::size_t i = 0; i < count; ++i) {
        // Codes must strictly increase, so a duplicate or out-of-order code throws.
        Check(i == 0 || t.glyphs[i - 1].code < t.glyphs[i].code, "glyph codes in ascending order");
        w.U16(t.glyphs[i].code);
    }
    // The advance and bounds arrays are per glyph, in the same order as the code table.
    if (t.layout) {
        w.S16(t.layout->ascent);
        w.S16(t.layout->descent);
        w.S16(t.layout->leading);
        for (const Glyph& g : t.glyphs)
            w.S16(g.advance);
        for (const Glyph& g : t.glyphs)
            WriteRect(w.out, g.bounds);
        w.U16(static_cast<int>(t.layout->kerning.size()));
        for (const KerningPair& k : t.layout->kerning) {
            w.U16(k.left);
            w.U16(k.right);
            w.S16(k.adjustment);
        }
    }
    return Tag(kDefineFont2, w.out);
}

Bytes Write(const DefineText& t)
{
    Check(t.version == 1 || t.version == 2, "text version");
    // One pair of widths covers the whole tag, so each width is the maximum over every glyph in
    // every record.
    int glyphBits = 0, advanceBits = 0;
    for (const TextRecord& r : t.records)
        for (const GlyphEntry& g : r.glyphs) {
            Check(g.index >= 0, "glyph index");
            glyphBits = std::max(glyphBits, UnsignedWidth(static_cast<std::uint64_t>(g.index)));
            advanceBits = std::max(advanceBits, SignedBitWidth(g.advance));
        }
    // Both widths are written as single bytes.
    Check(glyphBits <= 0xFF && advanceBits <= 0xFF, "glyph bits");

    ByteWriter w;
    w.U16(t.id);
    WriteRect(w.out, t.bounds);
    WriteMatrix(w.out, t.matrix);
    w.U8(glyphBits);
    w.U8(advanceBits);
    for (const TextRecord& r : t.records) {
        // TextRecordType 1, then HasFont, HasColor, HasYOffset, HasXOffset.
        w.U8(0x80 | (r.fontId ? 0x08 : 0) | (r.color ? 0x04 : 0) | (r.yOffset ? 0x02 : 0) | (r.xOffset ? 0x01 : 0));
        if (r.fontId)
            w.U16(*r.fontId);
        if (r.color)
            WriteColor(w, *r.color, t.version == 2);
        if (r.xOffset)
            w.S16(*r.xOffset);
        if (r.yOffset)
            w.S16(*r.yOffset);
        // The height is written only together with a font id.
        if (r.fontId)
            w.U16(r.height);
        // Each record holds 1 to 255 glyphs, because the count is one byte.
        Check(!r.glyphs.empty() && r.glyphs.size() <= 0xFF, "glyphs in a text record");
        w.U8(static_cast<int>(r.glyphs.size()));
        // The glyph entries are bit-packed with the widths computed above.
        SwfBitWriter bits(w.out);
        for (const GlyphEntry& g : r.glyphs) {
            bits.WriteBits(glyphBits, g.index);
            bits.WriteBits(advanceBits, g.advance);
        }
    }
    w.U8(0); // end of records
    return Tag(t.version == 2 ? kDefineText2 : kDefineText, w.out);
}

Bytes Write(const DefineEditText& d)
{
    const EditText& t = d.text;
    ByteWriter w;
    w.U16(d.id);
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
    // The colour goes out as RGB followed by a 0xFF alpha byte, so edit text is always opaque.
    WriteColor(w, Rgba(t.color), false);
    w.U8(0xFF);
    if (t.leading) {
        w.U8(0); // left aligned
        // The left margin, right margin and indent are all 0, followed by the leading.
        w.U16(0);
        w.U16(0);
        w.U16(0);
        w.U16(*t.leading);
    }
    // The variable name is always written, even when empty. The initial text is written only when
    // non-empty, matching the HasText flag.
    w.String(t.variable);
    if (hasText)
        w.String(t.text);
    return Tag(kDefineEditText, w.out);
}

Bytes Write(const PlaceObject2& p, Header header)
{
    ByteWriter w;
    // Each flag is set by whether its optional field is present. The fields then follow in a fixed
    // order: character, matrix, colour transform, ratio, name, clip depth.
    w.U8((p.clipDepth ? 0x40 : 0) | (p.name.empty() ? 0 : 0x20) | (p.ratio ? 0x10 : 0) | (p.color ? 0x08 : 0) |
         (p.matrix ? 0x04 : 0) | (p.character ? 0x02 : 0) | (p.move ? 0x01 : 0));
    w.U16(p.depth);
    if (p.character)
        w.U16(*p.character);
    if (p.matrix)
        WriteMatrix(w.out, *p.matrix);
    if (p.color)
        WriteColorTransform(w.out, *p.color);
    if (p.ratio)
        w.U16(*p.ratio);
    if (!p.name.empty())
        w.String(p.name);
    if (p.clipDepth)
        w.U16(*p.clipDepth);
    return Tag(kPlaceObject2, w.out, header);
}

Bytes Write(const RemoveObject2& t)
{
    ByteWriter w;
    w.U16(t.depth);
    return Tag(kRemoveObject2, w.out);
}

Bytes Write(const ShowFrame&)
{
    return Tag(kShowFrame, {});
}

Bytes Write(const End&)
{
    return Tag(kEnd, {});
}

Bytes Write(const Protect&)
{
    return Tag(kProtect, {});
}

Bytes Write(const SetBackgroundColor& t)
{
    // The background colour is RGB only, so any alpha is dropped.
    return Tag(kSetBackgroundColor, {t.color.r, t.color.g, t.color.b});
}

Bytes Write(const DoAction& t, Header header)
{
    return Tag(kDoAction, t.actions, header);
}

Bytes Write(const DefineSprite& t, Header header)
{
    ByteWriter w;
    w.U16(t.id);
    w.U16(t.frameCount);
    w.Append(t.controlTags);
    // The sprite's control tags are closed with an End tag here, so controlTags needs no End of
    // its own.
    w.Append(Write(End{}));
    return Tag(kDefineSprite, w.out, header);
}

Bytes Write(const DefineButton2& t)
{
    ByteWriter list;
    for (const ButtonRecord& r : t.records) {
        list.U8((r.hit ? 8 : 0) | (r.down ? 4 : 0) | (r.over ? 2 : 0) | (r.up ? 1 : 0));
        list.U16(r.character);
        list.U16(r.depth);
        WriteMatrix(list.out, r.matrix);
        WriteColorTransform(list.out, {}); // no terms
    }
    list.U8(0); // end of characters

    ByteWriter w;
    w.U16(t.id);
    w.U8(t.trackAsMenu ? 1 : 0);
    // ActionOffset: from this field to the first condition, 0 for none.
    w.U16(t.actions.empty() ? 0 : static_cast<int>(2 + list.out.size()));
    w.Append(list.out);
    for (std::size_t i = 0; i < t.actions.size(); ++i) {
        const ButtonAction& a = t.actions[i];
        const bool last = i + 1 == t.actions.size();
        // CondActionSize: from this field to the next condition, 0 for the last.
        w.U16(last ? 0 : static_cast<int>(4 + a.actions.size()));
        // The condition bits go out low byte first.
        w.U8(a.conditions & 0xFF);
        w.U8(a.conditions >> 8);
        w.Append(a.actions);
    }
    return Tag(kDefineButton2, w.out);
}

} // namespace slidewell::swf
