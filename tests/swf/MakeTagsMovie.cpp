// Writes a one-frame movie of the movie writer's typed records, for the
// player test that checks what Ruffle draws of them:
//   slidewell_tags_movie OUT.swf
// A 480 x 360 frame on white; where each record lands is the test's to know
// (tests/player/tags.test.mjs keeps the same numbers).

#include "base/LittleEndian.h"
#include "swf/Tags.h"

#include <algorithm>
#include <cstdio>
#include <fstream>

using namespace slidewell::swf;

namespace {

constexpr std::int32_t Px(double pixels)
{
    return static_cast<std::int32_t>(pixels * 20);
}

Rect Box(double x0, double y0, double x1, double y1)
{
    return {Px(x0), Px(x1), Px(y0), Px(y1)};
}

// zlib stream of stored (uncompressed) deflate blocks: the bitmap tags
// need zlib framing, not compression.
Bytes StoredZlib(const Bytes& data)
{
    Bytes out = {0x78, 0x01};
    std::size_t at = 0;
    do {
        const std::size_t n = std::min<std::size_t>(data.size() - at, 0xFFFF);
        const bool last = at + n == data.size();
        out.push_back(last ? 1 : 0);
        out.push_back(static_cast<std::uint8_t>(n));
        out.push_back(static_cast<std::uint8_t>(n >> 8));
        out.push_back(static_cast<std::uint8_t>(~n));
        out.push_back(static_cast<std::uint8_t>(~n >> 8));
        out.insert(out.end(), data.begin() + static_cast<long>(at), data.begin() + static_cast<long>(at + n));
        at += n;
    } while (at < data.size());
    std::uint32_t a = 1, b = 0;
    for (std::uint8_t c : data) {
        a = (a + c) % 65521;
        b = (b + a) % 65521;
    }
    const std::uint32_t adler = (b << 16) | a;
    for (int shift : {24, 16, 8, 0})
        out.push_back(static_cast<std::uint8_t>(adler >> shift));
    return out;
}

DefineShape Filled(int id, const Rect& bounds, FillStyle fill, bool circle = false)
{
    DefineShape s{.id = id, .bounds = bounds, .version = 3};
    s.shape.fills.push_back(std::move(fill));
    if (circle) {
        const std::int32_t r = (bounds.xMax - bounds.xMin) / 2;
        s.shape.CirclePath(bounds.xMin + r, bounds.yMin + r, r, 1, 0);
    } else {
        s.shape.RectanglePath(bounds, 1, 0);
    }
    return s;
}

// Eight stops of plainly different colours, evenly spread.
std::vector<GradientStop> EightStops()
{
    const std::uint32_t colours[] = {0xFF0000, 0xFFFF00, 0x00FF00, 0x00FFFF, 0x0000FF, 0xFF00FF, 0xFFFFFF, 0x000000};
    std::vector<GradientStop> stops;
    for (int i = 0; i < 8; ++i)
        stops.push_back({static_cast<std::uint8_t>(i * 255 / 7), Hex(colours[i])});
    return stops;
}

// 30 x 20 pixels in three bands of 10: opaque orange, half-transparent
// blue, fully transparent; alpha premultiplied, as the format has it.
DefineBitsLossless AlphaBitmap(int id)
{
    Bytes argb;
    for (int y = 0; y < 20; ++y) {
        for (int x = 0; x < 30; ++x) {
            const std::uint8_t pixel[3][4] = {{255, 255, 128, 0}, {128, 0, 0, 128}, {0, 0, 0, 0}};
            argb.insert(argb.end(), pixel[x / 10], pixel[x / 10] + 4);
        }
    }
    return {.id = id,
            .version = 2,
            .format = DefineBitsLossless::Rgb32,
            .width = 30,
            .height = 20,
            .zlibData = StoredZlib(argb)};
}

// Two glyphs in the 1024-unit em square: a square with a square hole (the
// inner contour runs the other way) and a right triangle.
DefineFont2 TestFont(int id)
{
    DefineFont2 font{.id = id, .name = "Tags"};
    Glyph ring{.code = 'A', .advance = 1000, .bounds = {100, 900, -900, -100}};
    ring.shape.Style(1, 0, std::pair{100, -900});
    ring.shape.LineTo(900, -900);
    ring.shape.LineTo(900, -100);
    ring.shape.LineTo(100, -100);
    ring.shape.LineTo(100, -900);
    ring.shape.Style(1, 0, std::pair{400, -600});
    ring.shape.LineTo(400, -400);
    ring.shape.LineTo(600, -400);
    ring.shape.LineTo(600, -600);
    ring.shape.LineTo(400, -600);
    Glyph triangle{.code = 'B', .advance = 1000, .bounds = {100, 900, -900, -100}};
    triangle.shape.Style(1, 0, std::pair{100, -900});
    triangle.shape.LineTo(900, -100);
    triangle.shape.LineTo(100, -100);
    triangle.shape.LineTo(100, -900);
    font.glyphs = {std::move(ring), std::move(triangle)};
    return font;
}

Bytes Movie()
{
    Bytes tags = Write(SetBackgroundColor{Hex(0xFFFFFF)});
    int depth = 0;
    const auto place = [&](int id, std::optional<int> clipDepth = {}) {
        tags += Write(PlaceObject2{.depth = ++depth, .character = id, .matrix = Matrix{}, .clipDepth = clipDepth});
    };
    int id = 0;
    const auto define = [&](const DefineShape& s) {
        tags += Write(s);
        place(s.id);
    };

    // Half-transparent red over blue and over the white page.
    define(Filled(++id, Box(10, 10, 110, 60), FillStyle::SolidColor(Hex(0x0000FF))));
    define(Filled(++id, Box(60, 10, 110, 110), FillStyle::SolidColor(Rgba(255, 0, 0, 128))));

    // Gradients of one stop fill plainly; eight stops lie where their ratios say.
    define(Filled(++id, Box(130, 10, 210, 50),
                  FillStyle::Gradient(FillStyle::Linear, Box(130, 10, 210, 50), {{0, Hex(0x00FF00)}})));
    define(Filled(++id, Box(230, 10, 270, 50),
                  FillStyle::Gradient(FillStyle::Radial, Box(230, 10, 270, 50), {{128, Hex(0xFF00FF)}}), true));
    define(Filled(++id, Box(130, 60, 470, 100),
                  FillStyle::Gradient(FillStyle::Linear, Box(130, 60, 470, 100), EightStops())));
    // A radial gradient of eight stops on a circle of curved edges.
    define(Filled(++id, Box(10, 130, 110, 230),
                  FillStyle::Gradient(FillStyle::Radial, Box(10, 130, 110, 230), EightStops()), true));

    // An outline of a 6-pixel line and no fill.
    DefineShape frame{.id = ++id, .bounds = Box(127, 117, 233, 203), .version = 3};
    frame.shape.lines.push_back({Px(6), Rgba(0, 100, 0)});
    frame.shape.RectanglePath(Box(130, 120, 230, 200), 0, 1);
    define(frame);

    // The bitmap with alpha, twice its size, over grey.
    define(Filled(++id, Box(245, 115, 315, 165), FillStyle::SolidColor(Hex(0x808080))));
    const int bitmap = ++id;
    tags += Write(AlphaBitmap(bitmap));
    define(Filled(++id, Box(250, 120, 310, 160), FillStyle::Bitmap(bitmap, Matrix::Scale(40, 40, Px(250), Px(120)))));

    // A circle masking a teal rectangle, and a grey bar above the mask's depths.
    const int mask = ++id;
    tags += Write(Filled(mask, Box(360, 130, 420, 190), FillStyle::SolidColor(Hex(0x000000)), true));
    place(mask, depth + 2);
    define(Filled(++id, Box(330, 120, 450, 200), FillStyle::SolidColor(Hex(0x008080))));
    define(Filled(++id, Box(330, 205, 450, 215), FillStyle::SolidColor(Hex(0x808080))));

    // Glyph outlines at twice the em square, in purple, baseline at y 350.
    const int font = ++id;
    tags += Write(TestFont(font));
    DefineText text{
        .id = ++id, .version = 2, .bounds = Box(0, -100, 220, 0), .matrix = Matrix::Translate(Px(20), Px(350))};
    text.records.push_back({.fontId = font,
                            .height = 2048,
                            .color = Rgba(128, 0, 128),
                            .xOffset = 0,
                            .yOffset = 0,
                            .glyphs = {{0, 2000}, {1, 2000}}});
    tags += Write(text);
    place(text.id);

    tags += Write(ShowFrame{});
    tags += Write(End{});

    ByteWriter header;
    header.out = {'F', 'W', 'S', 6};
    header.U32(0);
    WriteRect(header.out, Box(0, 0, 480, 360));
    header.U16(15 << 8);
    header.U16(1);
    Bytes movie = header.out + tags;
    slidewell::PutLe32(movie.data() + 4, static_cast<std::uint32_t>(movie.size()));
    return movie;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUT.swf\n", argv[0]);
        return 2;
    }
    const Bytes movie = Movie();
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(movie.data()), static_cast<std::streamsize>(movie.size()));
    return out ? 0 : 1;
}
