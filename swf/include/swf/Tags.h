#pragma once
// SWF records and tags as plain values, each with one write function. Every
// length, count, bit width and offset is computed from what is written; a
// value that does not fit its field throws SwfRangeError, never wraps.

#include "swf/BitWriter.h"

#include <array>
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace slidewell::swf {

using Bytes = std::vector<std::uint8_t>;

// A value that does not fit the field the format gives it.
class SwfRangeError : public std::length_error {
public:
    using std::length_error::length_error;
};

// Twips are the movie's unit: 20 to the pixel.
constexpr std::int32_t PixelsToTwips(std::int32_t pixels)
{
    return pixels * 20;
}

// Byte-aligned little-endian writing; U16 and U32 refuse values outside
// their field.
class ByteWriter {
public:
    void U8(int v);
    void U16(int v);
    void S16(int v);
    void U32(std::uint64_t v);
    void Append(const Bytes& b) { out.insert(out.end(), b.begin(), b.end()); }
    void String(const std::string& s); // NUL-terminated
    Bytes out;
};

struct Rgb {
    std::uint8_t r = 0, g = 0, b = 0;
};
constexpr Rgb Hex(std::uint32_t v)
{
    return {static_cast<std::uint8_t>(v >> 16), static_cast<std::uint8_t>(v >> 8), static_cast<std::uint8_t>(v)};
}

struct Rgba {
    std::uint8_t r = 0, g = 0, b = 0, a = 255;
    Rgba() = default;
    constexpr Rgba(std::uint8_t r, std::uint8_t g, std::uint8_t b, std::uint8_t a = 255) : r(r), g(g), b(b), a(a) {}
    constexpr Rgba(Rgb c) : r(c.r), g(c.g), b(c.b) {}
};

struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0; // twips
};

// scale and rotate/skew in 16.16 fixed point, given as doubles.
struct Matrix {
    std::optional<double> scaleX, scaleY;             // both or none
    std::optional<double> rotateSkew0, rotateSkew1;   // both or none
    std::int32_t translateX = 0, translateY = 0;      // twips
    static Matrix Translate(std::int32_t x, std::int32_t y) { return {std::nullopt, std::nullopt, {}, {}, x, y}; }
    static Matrix Scale(double sx, double sy, std::int32_t x = 0, std::int32_t y = 0)
    {
        return {sx, sy, {}, {}, x, y};
    }
};

// Multiply terms in 8.8 fixed point (256 keeps a channel) and add terms,
// red, green, blue, alpha; written with alpha (CXFORMWITHALPHA).
struct ColorTransform {
    std::optional<std::array<int, 4>> multiply;
    std::optional<std::array<int, 4>> add;
    // Multiplies alpha by alpha256 / 256.
    static ColorTransform Alpha(int alpha256) { return {std::array<int, 4>{256, 256, 256, alpha256}, {}}; }
};

void WriteRect(Bytes& out, const Rect& r);
void WriteMatrix(Bytes& out, const Matrix& m);
void WriteColorTransform(Bytes& out, const ColorTransform& c);

struct GradientStop {
    std::uint8_t ratio;
    Rgba color;
};

// The most stops a gradient has in movies of version 6.
inline constexpr std::size_t kMaxGradientStops = 8;

struct FillStyle {
    enum Kind : std::uint8_t {
        Solid = 0x00,
        Linear = 0x10,
        Radial = 0x12,
        RepeatingBitmap = 0x40,
        ClippedBitmap = 0x41,
    };
    Kind kind = Solid;
    Rgba color;                      // Solid
    Matrix matrix;                   // gradients and bitmaps
    std::vector<GradientStop> stops; // gradients
    int bitmapId = 0;                // bitmaps
    static FillStyle SolidColor(Rgba c) { return {Solid, c, {}, {}, 0}; }
    // A gradient spread over the box (x0..x1, y0..y1).
    static FillStyle Gradient(Kind kind, const Rect& box, std::vector<GradientStop> stops);
    // A bitmap drawn with its pixels matrix.scale twips wide.
    static FillStyle Bitmap(int bitmapId, const Matrix& matrix, Kind kind = ClippedBitmap)
    {
        return {kind, {}, matrix, {}, bitmapId};
    }
};

struct LineStyle {
    int width = 20; // twips
    Rgba color;
};

// An outline of moves, lines and quadratic curves in absolute twips, with
// 1-based style indexes (0: none).
class ShapeBuilder {
public:
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;

    // Selects fill style 1 and the line style; a move is written only when
    // given. fill0 (the fill on the left of the path) stays as it was unless given.
    void Style(int fill1, int line, std::optional<std::pair<int, int>> moveTo, std::optional<int> fill0 = {});
    // Starts a new set of styles; indexes after it refer to these.
    void NewStyles(std::vector<FillStyle> newFills, std::vector<LineStyle> newLines);
    void LineTo(std::int32_t x, std::int32_t y);
    void CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
    // Closed helpers; each starts with a move.
    void RectanglePath(const Rect& r, int fill1, int line);
    void CirclePath(std::int32_t cx, std::int32_t cy, std::int32_t radius, int fill1, int line);
    void TrianglePath(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, int fill1);

    // FILLSTYLEARRAY, LINESTYLEARRAY, bit counts and shape records for a
    // DefineShape of that version (1 to 3).
    Bytes Encode(int version = 1) const;
    // The bit counts and records alone, as a glyph stores them: one fill bit,
    // no line bits, no styles.
    Bytes EncodeGlyph() const;

private:
    struct Record {
        enum Kind { StyleChange, Line, Curve } kind;
        std::int32_t a = 0, b = 0, c = 0, d = 0;
        int fill1 = 0, line = 0;
        std::optional<int> fill0;
        bool move = false;
        int newStyles = -1; // index into styleSets_
    };
    struct StyleSet {
        std::vector<FillStyle> fills;
        std::vector<LineStyle> lines;
    };
    void EncodeRecords(Bytes& out, int fillBits, int lineBits, int version) const;
    std::vector<Record> records;
    std::vector<StyleSet> styleSets_;
    std::int32_t penX = 0, penY = 0;
};

enum TagCode : int {
    kEnd = 0,
    kShowFrame = 1,
    kDefineShape = 2,
    kSetBackgroundColor = 9,
    kDefineText = 11,
    kDoAction = 12,
    kDefineBitsLossless = 20,
    kDefineBitsJpeg2 = 21,
    kDefineShape2 = 22,
    kProtect = 24,
    kPlaceObject2 = 26,
    kRemoveObject2 = 28,
    kDefineShape3 = 32,
    kDefineText2 = 33,
    kDefineButton2 = 34,
    kDefineBitsJpeg3 = 35,
    kDefineBitsLossless2 = 36,
    kDefineEditText = 37,
    kDefineSprite = 39,
    kDefineFont2 = 48,
};

// The short tag header holds lengths up to 62; Long forces the long one,
// which some players expect on certain tags.
enum class Header { Shortest, Long };

// A tag of that code around a body.
Bytes Tag(int code, const Bytes& body, Header header = Header::Shortest);

// ---- typed tags ------------------------------------------------------------

struct DefineShape {
    int id = 0;
    Rect bounds;
    ShapeBuilder shape;
    int version = 1; // 1, 2 (more styles) or 3 (colours with alpha)
};

// A complete JPEG stream; the tables may come first in the same data.
struct DefineBitsJpeg2 {
    int id = 0;
    Bytes jpeg;
};

// A JPEG stream and its alpha channel, zlib-compressed, one byte a pixel.
struct DefineBitsJpeg3 {
    int id = 0;
    Bytes jpeg;
    Bytes alphaZlib;
};

// Lossless pixels, zlib-compressed: 8-bit with a colour table, or 32-bit
// (version 2 keeps alpha, premultiplied).
struct DefineBitsLossless {
    enum Format : std::uint8_t { ColorMapped8 = 3, Rgb15 = 4, Rgb32 = 5 };
    int id = 0;
    int version = 1; // 1 or 2
    Format format = Rgb32;
    int width = 0, height = 0;
    int colorTableSize = 0; // ColorMapped8 only: entries
    Bytes zlibData;
};

struct Glyph {
    ShapeBuilder shape;  // fill style 1 only, in the 1024-unit em square
    int code = 0;        // UCS-2
    int advance = 0;     // layout only
    Rect bounds;         // layout only
};

struct KerningPair {
    int left = 0, right = 0, adjustment = 0;
};

struct FontLayout {
    int ascent = 0, descent = 0, leading = 0;
    std::vector<KerningPair> kerning;
};

struct DefineFont2 {
    int id = 0;
    std::string name;
    bool bold = false, italic = false;
    int language = 1; // Latin
    std::vector<Glyph> glyphs; // sorted by code
    std::optional<FontLayout> layout;
};

struct GlyphEntry {
    int index = 0;
    int advance = 0;
};

struct TextRecord {
    std::optional<int> fontId;     // with height
    int height = 0;                // twips
    std::optional<Rgba> color;     // alpha written by DefineText2 only
    std::optional<int> xOffset, yOffset;
    std::vector<GlyphEntry> glyphs;
};

struct DefineText {
    int id = 0;
    int version = 1; // 2: colours with alpha
    Rect bounds;
    Matrix matrix;
    std::vector<TextRecord> records;
};

struct EditText {
    Rect bounds;
    int fontId = 0;
    int height = 240; // twips
    Rgb color;
    bool html = false;
    bool multiline = false;
    std::optional<int> leading; // with a layout block
    std::string variable;
    std::string text;
};

struct DefineEditText {
    int id = 0;
    EditText text;
};

// A device font: name only, no glyphs.
DefineFont2 DeviceFont(int id, const std::string& name);

struct PlaceObject2 {
    int depth = 1;
    std::optional<int> character;
    bool move = false;
    std::optional<Matrix> matrix;
    std::optional<ColorTransform> color;
    std::optional<int> ratio;
    std::string name;
    // The depths this clip masks, up to and including clipDepth.
    std::optional<int> clipDepth;
};

struct RemoveObject2 {
    int depth = 1;
};

struct ShowFrame {};
struct End {};
struct Protect {};
struct SetBackgroundColor {
    Rgb color;
};

// Action byte code, complete with its closing ActionEnd.
struct DoAction {
    Bytes actions;
};

struct DefineSprite {
    int id = 0;
    int frameCount = 1;
    Bytes controlTags; // without the closing End, which is added
};

struct ButtonRecord {
    bool up = false, over = false, down = false, hit = false;
    int character = 0;
    int depth = 1;
    Matrix matrix;
};

// When a button's actions run, as the two condition bytes of a
// BUTTONCONDACTION (first byte in the low bits).
enum ButtonCondition : std::uint16_t {
    kOverUpToOverDown = 0x0004, // pressed
    kOverDownToOverUp = 0x0008, // released over the button
    kIdleToOverUp = 0x0001,     // pointer enters
    kOverUpToIdle = 0x0002,     // pointer leaves
};

struct ButtonAction {
    std::uint16_t conditions = kOverDownToOverUp;
    Bytes actions; // with its closing ActionEnd
};

struct DefineButton2 {
    int id = 0;
    bool trackAsMenu = false;
    std::vector<ButtonRecord> records;
    std::vector<ButtonAction> actions;
};

// Each tag as bytes, header included.
Bytes Write(const DefineShape& t, Header header = Header::Shortest);
Bytes Write(const DefineBitsJpeg2& t);
Bytes Write(const DefineBitsJpeg3& t);
Bytes Write(const DefineBitsLossless& t);
Bytes Write(const DefineFont2& t);
Bytes Write(const DefineText& t);
Bytes Write(const DefineEditText& t);
Bytes Write(const PlaceObject2& t, Header header = Header::Shortest);
Bytes Write(const RemoveObject2& t);
Bytes Write(const ShowFrame& t);
Bytes Write(const End& t);
Bytes Write(const Protect& t);
Bytes Write(const SetBackgroundColor& t);
Bytes Write(const DoAction& t, Header header = Header::Shortest);
Bytes Write(const DefineSprite& t, Header header = Header::Shortest);
Bytes Write(const DefineButton2& t);

// Joins byte vectors.
Bytes& operator+=(Bytes& a, const Bytes& b);
Bytes operator+(Bytes a, const Bytes& b);

} // namespace slidewell::swf
