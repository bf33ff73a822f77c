#pragma once
// A small SWF tag builder for the movie templates: value types for the
// records, one write function each, tags with lengths taken from their bodies.

#include "swf/BitWriter.h"

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace slidewell::templates {

using Bytes = std::vector<std::uint8_t>;

// Byte-aligned little-endian writing.
class ByteWriter {
public:
    void U8(int v) { out.push_back(static_cast<std::uint8_t>(v)); }
    void U16(int v);
    void U32(std::uint32_t v);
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

struct Rect {
    std::int32_t xMin = 0, xMax = 0, yMin = 0, yMax = 0; // twips
};

struct Matrix {
    std::optional<double> scaleX, scaleY; // both or none
    std::int32_t translateX = 0, translateY = 0; // twips
    static Matrix Translate(std::int32_t x, std::int32_t y) { return {std::nullopt, std::nullopt, x, y}; }
    static Matrix Scale(double sx, double sy, std::int32_t x = 0, std::int32_t y = 0) { return {sx, sy, x, y}; }
};

// Colour transform that multiplies alpha by alpha256 / 256.
struct AlphaTransform {
    int alpha256 = 256;
};

void WriteRect(Bytes& out, const Rect& r);
void WriteMatrix(Bytes& out, const Matrix& m);
void WriteAlphaTransform(Bytes& out, const AlphaTransform& c);

struct GradientStop {
    std::uint8_t ratio;
    Rgb color;
};

struct FillStyle {
    enum Kind : std::uint8_t { Solid = 0x00, Linear = 0x10, Radial = 0x12, ClippedBitmap = 0x41 };
    Kind kind = Solid;
    Rgb color;                      // Solid
    Matrix matrix;                  // gradients and bitmaps
    std::vector<GradientStop> stops; // gradients
    int bitmapId = 0;               // bitmaps
    static FillStyle SolidColor(Rgb c) { return {Solid, c, {}, {}, 0}; }
    // A gradient spread over the box (x0..x1, y0..y1).
    static FillStyle Gradient(Kind kind, const Rect& box, std::vector<GradientStop> stops);
};

struct LineStyle {
    int width = 20; // twips
    Rgb color;
};

// Shape outline built from moves, lines and curves, with style indexes 1-based.
class ShapeBuilder {
public:
    std::vector<FillStyle> fills;
    std::vector<LineStyle> lines;

    // Selects fill style 1 index (0 none) and line style index (0 none); a
    // move is written only when given.
    void Style(int fill1, int line, std::optional<std::pair<int, int>> moveTo);
    void LineTo(std::int32_t x, std::int32_t y);
    void CurveTo(std::int32_t cx, std::int32_t cy, std::int32_t x, std::int32_t y);
    // Closed helpers; each starts with a move.
    void RectanglePath(const Rect& r, int fill1, int line);
    void CirclePath(std::int32_t cx, std::int32_t cy, std::int32_t radius, int fill1, int line);
    void TrianglePath(std::int32_t x0, std::int32_t y0, std::int32_t x1, std::int32_t y1, std::int32_t x2,
                      std::int32_t y2, int fill1);

    // FILLSTYLEARRAY, LINESTYLEARRAY, bit counts and shape records.
    Bytes Encode() const;

private:
    struct Record {
        enum Kind { StyleChange, Line, Curve } kind;
        std::int32_t a = 0, b = 0, c = 0, d = 0;
        int fill1 = 0, line = 0;
        bool move = false;
    };
    std::vector<Record> records;
    std::int32_t penX = 0, penY = 0;
};

// Tag with the short header when the body allows it, unless forced long.
Bytes Tag(int code, const Bytes& body, bool forceLong = false);

enum TagCode : int {
    kEnd = 0, kShowFrame = 1, kDefineShape = 2, kSetBackgroundColor = 9, kDoAction = 12,
    kDefineBitsJpeg2 = 21, kProtect = 24, kPlaceObject2 = 26, kRemoveObject2 = 28,
    kDefineButton2 = 34, kDefineEditText = 37, kDefineSprite = 39, kDefineFont2 = 48,
};

Bytes DefineShape(int id, const Rect& bounds, const ShapeBuilder& shape, bool forceLong = false);

// A device font: name only, no glyphs.
Bytes DefineDeviceFont(int id, const std::string& name);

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
Bytes DefineEditText(int id, const EditText& t);

struct Place {
    int depth = 1;
    std::optional<int> character;
    bool move = false;
    std::optional<Matrix> matrix;
    std::optional<AlphaTransform> color;
    std::optional<int> ratio;
    std::string name;
};
Bytes PlaceObject2(const Place& p, bool forceLong = false);
Bytes RemoveObject2(int depth);
Bytes ShowFrame();
Bytes End();
Bytes DoAction(const Bytes& actions, bool forceLong = false);
Bytes DefineSprite(int id, int frameCount, const Bytes& controlTags, bool forceLong = false);

struct ButtonRecord {
    bool up = false, over = false, down = false, hit = false;
    int character = 0;
    int depth = 1;
    Matrix matrix;
};
// Actions run on release; none when empty.
Bytes DefineButton2(int id, const std::vector<ButtonRecord>& records, const Bytes& releaseActions);

} // namespace slidewell::templates
