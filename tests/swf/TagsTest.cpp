// The typed tags against bytes worked out from the format's own field
// tables: lengths, bit widths and flags are the writer's to compute.

#include "base/LittleEndian.h"
#include "swf/Tags.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace slidewell::swf;

namespace {

// Space-separated uppercase hex, so that comparing two strings prints both byte lists readably on
// a mismatch.
std::string Hex(const Bytes& bytes)
{
    std::string out;
    char buf[4];
    for (std::uint8_t c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

// A triangle from (0, -100) as a glyph's outline.
ShapeBuilder Triangle()
{
    ShapeBuilder s;
    s.Style(1, 0, std::pair{0, -100});
    s.LineTo(50, 0);
    s.LineTo(0, -100);
    return s;
}

// A shape with one edge whose only fill is a linear gradient. Stop i has ratio 30i and colour (i,
// 2i, 3i), so 8 stops reach ratio 210 and still fit a byte. The same function builds the refused
// counts 0 and 9.
DefineShape GradientShape(int version, int stops)
{
    std::vector<GradientStop> list;
    for (int i = 0; i < stops; ++i)
        list.push_back({std::uint8_t(i * 30), Rgba(std::uint8_t(i), std::uint8_t(2 * i), std::uint8_t(3 * i))});
    // version picks DefineShape, DefineShape2 or DefineShape3.
    DefineShape s{.id = 8, .bounds = {0, 100, 0, 100}, .version = version};
    s.shape.fills.push_back(FillStyle::Gradient(FillStyle::Linear, {0, 100, 0, 100}, list));
    s.shape.Style(1, 0, std::pair{0, 0});
    s.shape.LineTo(50, 0);
    return s;
}

} // namespace

TEST(Tags, WriteTheExpectedBytes)
{
    struct Case {
        const char* name;
        std::function<Bytes()> write;
        Bytes expected;
    };
    // 62 is the largest length the 6-bit field of a short header can hold, because 63 (0x3F) marks
    // the long form.
    const Bytes body62(62, 0xAA), body63(63, 0xAA);
    // Expected bytes: the given header followed by the body.
    auto withHeader = [](Bytes header, const Bytes& body) { return header + body; };
    const Case cases[] = {
        {"ShowFrame", [] { return Write(ShowFrame{}); }, {0x40, 0x00}},
        {"End", [] { return Write(End{}); }, {0x00, 0x00}},
        {"SetBackgroundColor", [] { return Write(SetBackgroundColor{Hex(0x112233)}); },
         {0x43, 0x02, /* colour */ 0x11, 0x22, 0x33}},
        // 62 bytes is the longest body of a short header; 63 takes the long one.
        {"short header at 62 bytes", [&] { return Write(DoAction{body62}); }, withHeader({0x3E, 0x03}, body62)},
        {"long header from 63 bytes", [&] { return Write(DoAction{body63}); },
         withHeader({0x3F, 0x03, /* length */ 0x3F, 0x00, 0x00, 0x00}, body63)},
        {"long header asked for", [] { return Write(DoAction{{0x07, 0x00}}, Header::Long); },
         {0x3F, 0x03, 0x02, 0x00, 0x00, 0x00, /* stop, end */ 0x07, 0x00}},
        {"RemoveObject2", [] { return Write(RemoveObject2{5}); }, {0x02, 0x07, /* depth */ 0x05, 0x00}},
        {"PlaceObject2 moving with a full colour transform",
         [] {
             // Only the move and colour-transform flags are set, 0x09. A signed 9-bit field
             // reaches only 255, so 256 forces every transform term to 10 bits.
             return Write(PlaceObject2{.depth = 1, .move = true,
                                       .color = ColorTransform{std::array{256, 128, 0, 256}, std::array{-1, 0, 255, 0}}});
         },
         {0x8E, 0x06, /* flags */ 0x09, /* depth */ 0x01, 0x00,
          /* add, multiply, 10 bits each: 256 128 0 256, -1 0 255 0 */
          0xE9, 0x00, 0x20, 0x00, 0x04, 0x03, 0xFF, 0x00, 0x0F, 0xF0, 0x00}},
        {"PlaceObject2 as a clip layer, rotated",
         [] {
             // In 16.16 fixed point, 1.0 is 65536 and 0.5 is 32768. clipDepth 9 adds the
             // clip-depth flag and a 16-bit field after the matrix.
             return Write(PlaceObject2{.depth = 2, .character = 7,
                                       .matrix = Matrix{1.0, 1.0, 0.5, -0.5, 20, -20}, .clipDepth = 9});
         },
         {0x94, 0x06, /* flags: clip depth, matrix, character */ 0x46, /* depth */ 0x02, 0x00, /* character */ 0x07,
          0x00, /* matrix: scale 1.0, rotate 0.5 -0.5 in 16.16, translate 20 -20 */ 0xC9, 0x00, 0x00, 0x40, 0x00,
          0x31, 0x40, 0x00, 0x60, 0x00, 0x0C, 0xA5, 0x80, /* clip depth */ 0x09, 0x00}},
        {"DefineShape3: colours with alpha, straight, curved and general edges",
         [] {
             // Version 3 writes colours with alpha: the fill's alpha of 128, and 255 for the line
             // colour that was given no alpha.
             DefineShape s{.id = 7, .bounds = {0, 200, 0, 100}, .version = 3};
             s.shape.fills.push_back(FillStyle::SolidColor(Rgba(255, 0, 0, 128)));
             s.shape.lines.push_back({20, Rgba(0, 0, 255)});
             // Coordinates here are absolute, and the writer stores each edge as a difference from
             // the previous point. The first edge is 110 - 10 = +100 across.
             s.shape.Style(1, 1, std::pair{10, 20});
             s.shape.LineTo(110, 20);
             // The control point is 40, 0 from (110, 20), and the anchor is 0, 40 from the
             // control. The last line from (150, 60) to (10, 80) is then -140, 20.
             s.shape.CurveTo(150, 20, 150, 60);
             s.shape.LineTo(10, 80);
             return Write(s);
         },
         {0x24, 0x08, /* id */ 0x07, 0x00, /* bounds */ 0x48, 0x01, 0x90, 0x00, 0x32, 0x00,
          /* one solid fill */ 0x01, 0x00, 0xFF, 0x00, 0x00, 0x80, /* one line */ 0x01, 0x14, 0x00, 0x00, 0x00, 0xFF,
          0xFF, /* one fill bit, one line bit */ 0x11,
          /* move (10, 20), styles; +100; curve 40,0 0,40; line -140,20; end */
          0x34, 0xC5, 0x29, 0xEC, 0x32, 0x4A, 0xA0, 0x00, 0x05, 0x1B, 0xEE, 0x81, 0x40, 0x00}},
        {"DefineShape: a gradient of one stop", [] { return Write(GradientShape(1, 1)); },
         {0x9B, 0x00, /* id */ 0x08, 0x00, /* bounds */ 0x40, 0x03, 0x20, 0x03, 0x20, /* one linear fill */ 0x01,
          0x10, /* matrix */ 0xA5, 0x90, 0xC8, 0x1D, 0x93, 0x20, /* stop */ 0x01, 0x00, 0x00, 0x00, 0x00,
          /* no lines */ 0x00, 0x10, /* records */ 0x14, 0x27, 0x51, 0x90, 0x00}},
        {"DefineBitsJPEG2, always a long header", [] { return Write(DefineBitsJpeg2{3, {0xFF, 0xD8, 0xFF, 0xD9}}); },
         {0x7F, 0x05, 0x06, 0x00, 0x00, 0x00, /* id */ 0x03, 0x00, 0xFF, 0xD8, 0xFF, 0xD9}},
        {"DefineBitsJPEG3", [] { return Write(DefineBitsJpeg3{4, {0xFF, 0xD8, 0xFF, 0xD9}, {0x78, 0x9C}}); },
         {0xFF, 0x08, 0x0C, 0x00, 0x00, 0x00, /* id */ 0x04, 0x00, /* JPEG length */ 0x04, 0x00, 0x00, 0x00, 0xFF,
          0xD8, 0xFF, 0xD9, /* alpha */ 0x78, 0x9C}},
        {"DefineBitsLossless with a colour table",
         [] {
             // ColorMapped8 writes a colour table size field after width and height, both of them
             // 16-bit values.
             return Write(DefineBitsLossless{.id = 2, .format = DefineBitsLossless::ColorMapped8, .width = 2,
                                             .height = 1, .colorTableSize = 2, .zlibData = {1, 2, 3}});
         },
         {0x3F, 0x05, 0x0B, 0x00, 0x00, 0x00, /* id */ 0x02, 0x00, /* format */ 0x03, /* size */ 0x02, 0x00, 0x01,
          0x00, /* colours less one */ 0x01, 0x01, 0x02, 0x03}},
        {"DefineBitsLossless2",
         [] {
             // Version 2 with no format given writes the 32-bit format, 5, and no colour table
             // field.
             return Write(DefineBitsLossless{.id = 2, .version = 2, .width = 1, .height = 1, .zlibData = {9}});
         },
         {0x3F, 0x09, 0x08, 0x00, 0x00, 0x00, 0x02, 0x00, /* 32-bit */ 0x05, 0x01, 0x00, 0x01, 0x00, 0x09}},
        {"DefineFont2 of no glyphs (a device font)", [] { return Write(DeviceFont(11, "Arial")); },
         {0x0E, 0x0C, /* id */ 0x0B, 0x00, /* wide codes */ 0x04, /* Latin */ 0x01, 0x05, 'A', 'r', 'i', 'a', 'l',
          /* no glyphs, code table offset 0 */ 0x00, 0x00, 0x00, 0x00}},
        {"DefineFont2 of one glyph with layout",
         [] {
             // With a layout, the font writes ascent 800, descent 200 and leading 0 after the code
             // table, then each glyph's advance and bounds and a kerning count, which is 0 here.
             DefineFont2 f{.id = 1, .name = "F", .layout = FontLayout{800, 200, 0, {}}};
             // Glyph shape, code 'A', advance 600 and bounds.
             f.glyphs.push_back({Triangle(), 'A', 600, {0, 50, -100, 0}});
             // Offsets count from the start of the offset table. Two 2-byte entries put the glyph
             // at 4, and its 11-byte shape puts the code table at 15.
             return Write(f);
         },
         {0x28, 0x0C, /* id */ 0x01, 0x00, /* layout, wide codes */ 0x84, 0x01, 0x01, 'F', /* glyphs */ 0x01, 0x00,
          /* offsets: the glyph, the code table */ 0x04, 0x00, 0x0F, 0x00,
          /* shape */ 0x10, 0x15, 0x00, 0x13, 0x9D, 0xA6, 0x4C, 0x9B, 0x73, 0xA7, 0x00, /* code */ 0x41, 0x00,
          /* ascent, descent, leading */ 0x20, 0x03, 0xC8, 0x00, 0x00, 0x00, /* advance */ 0x58, 0x02,
          /* bounds */ 0x40, 0x01, 0x94, 0xE0, 0x00, /* no kerning */ 0x00, 0x00}},
        {"DefineText2 with colour, offsets and two glyphs",
         [] {
             DefineText t{.id = 5, .version = 2, .bounds = {0, 100, 0, 100}};
             // The writer sizes the glyph fields to fit the values. 2 bits hold the indexes 0 and
             // 3, and a signed 8-bit field holds the advances 100 and -20, hence 0x02 and 0x08.
             t.records.push_back({.fontId = 2, .height = 240, .color = Rgba(255, 0, 0, 128), .xOffset = 10,
                                  .yOffset = 20, .glyphs = {{0, 100}, {3, -20}}});
             return Write(t);
         },
         {0x5C, 0x08, /* id */ 0x05, 0x00, /* bounds */ 0x40, 0x03, 0x20, 0x03, 0x20, /* matrix */ 0x00,
          /* glyph bits, advance bits */ 0x02, 0x08, /* record flags */ 0x8F, /* font */ 0x02, 0x00,
          /* colour */ 0xFF, 0x00, 0x00, 0x80, /* x, y */ 0x0A, 0x00, 0x14, 0x00, /* height */ 0xF0, 0x00,
          /* glyphs */ 0x02, 0x19, 0x3E, 0xC0, /* end */ 0x00}},
        {"DefineButton2 with two conditions",
         [] {
             // The action offset of 10 counts from its own 2-byte field past the 7-byte hit record
             // and the end byte. Each condition starts with the offset to the next: 6 for the
             // first (2 offset, 2 flags, 2 actions) and 0 for the last.
             return Write(DefineButton2{.id = 3,
                                        .records = {{.hit = true, .character = 2, .depth = 1}},
                                        .actions = {{kIdleToOverUp, {0x07, 0x00}}, {kOverDownToOverUp, {0x06, 0x00}}}});
         },
         {0x99, 0x08, /* id */ 0x03, 0x00, /* push button */ 0x00, /* action offset */ 0x0A, 0x00,
          /* hit record: character, depth, matrix, colour transform */ 0x08, 0x02, 0x00, 0x01, 0x00, 0x00, 0x00,
          /* end of records */ 0x00, /* to the next condition */ 0x06, 0x00, 0x01, 0x00, 0x07, 0x00,
          /* last condition */ 0x00, 0x00, 0x08, 0x00, 0x06, 0x00}},
        {"DefineSprite ends its tags", [] { return Write(DefineSprite{9, 2, Write(ShowFrame{}) + Write(ShowFrame{})}); },
         {0xCA, 0x09, /* id */ 0x09, 0x00, /* frames */ 0x02, 0x00, 0x40, 0x00, 0x40, 0x00, /* end */ 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Hex(c.write()), Hex(c.expected));
    }
}

TEST(Tags, GradientsHoldOneToEightStops)
{
    // A long header is 6 bytes and a short one 2. Only the long form has all six low bits of the
    // first byte set.
    auto headerSize = [](const Bytes& tag) -> std::size_t { return (tag[0] & 0x3F) == 0x3F ? 6 : 2; };
    for (int version : {1, 3}) {
        const Bytes one = Write(GradientShape(version, 1));
        const Bytes eight = Write(GradientShape(version, 8));
        // id, bounds, count, kind, matrix, then the stops' count.
        EXPECT_EQ(eight[headerSize(eight) + 2 + 5 + 1 + 1 + 6], 8);
        // A version 3 stop is a ratio byte plus RGBA, 5 bytes, and a version 1 stop is a ratio
        // byte plus RGB, 4 bytes. Seven more stops therefore add 35 or 28 bytes.
        const std::size_t stopBytes = version == 3 ? 5 : 4;
        EXPECT_EQ((eight.size() - headerSize(eight)) - (one.size() - headerSize(one)), 7 * stopBytes);
        // Both versions refuse nine stops and zero stops with SwfRangeError.
        EXPECT_THROW(Write(GradientShape(version, 9)), SwfRangeError);
        EXPECT_THROW(Write(GradientShape(version, 0)), SwfRangeError);
    }
}

TEST(Tags, FontOf300GlyphsHasItsOffsetsAndCodes)
{
    // Ascent 900, descent 200, leading 10, and one kerning pair of codes 65 and 86 with adjustment
    // -40.
    DefineFont2 f{.id = 2, .name = "Deck Sans", .layout = FontLayout{900, 200, 10, {{65, 86, -40}}}};
    // Codes 32 to 331 rise with i, and advances run from 500 to 799.
    for (int i = 0; i < 300; ++i)
        f.glyphs.push_back({Triangle(), 32 + i, 500 + i, {0, 50, -100, 0}});
    const Bytes shape = Triangle().EncodeGlyph();
    const Bytes font = Write(f);
    // The long header form: the DefineFont2 code shifted up six bits, with 0x3F in the low bits.
    ASSERT_EQ(slidewell::ReadLe16(font.data()), (kDefineFont2 << 6) | 0x3F) << "a long header";
    const std::size_t body = 6;
    EXPECT_EQ(slidewell::ReadLe32(font.data() + 2), font.size() - body);
    EXPECT_EQ(font[body + 2], 0x84) << "layout and wide codes, short offsets";
    // The glyph count follows the 2-byte id, the flags, a language byte and the name's length
    // byte, and then the name itself.
    const std::size_t glyphs = body + 2 + 3 + f.name.size();
    EXPECT_EQ(slidewell::ReadLe16(font.data() + glyphs), 300);
    const std::size_t table = glyphs + 2;
    // There are 301 offsets, the last pointing at the code table. Entry i is the table's own 602
    // bytes plus i shapes, since every glyph has the same shape.
    for (int i = 0; i <= 300; ++i)
        EXPECT_EQ(slidewell::ReadLe16(font.data() + table + 2 * i), 301 * 2 + i * shape.size()) << i;
    // The codes follow the last shape, 2 bytes each because wide codes are set.
    const std::size_t codes = table + 301 * 2 + 300 * shape.size();
    EXPECT_EQ(Bytes(font.begin() + long(table + 301 * 2), font.begin() + long(table + 301 * 2 + shape.size())), shape);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(slidewell::ReadLe16(font.data() + codes + 2 * i), 32 + i);
    // Ascent, descent, leading, 300 advances, 300 bounds, one kerning pair.
    const std::size_t layout = codes + 600;
    EXPECT_EQ(slidewell::ReadLe16(font.data() + layout), 900);
    // Advances start 6 bytes into the layout, after ascent, descent and leading. The 300th advance
    // is 500 + 299 = 799.
    EXPECT_EQ(slidewell::ReadLe16(font.data() + layout + 6 + 2 * 299), 799);
    // The last 8 bytes: a kerning count of 1, the codes 65 and 86 as 16-bit values, and -40 as
    // 0xFFD8.
    EXPECT_EQ(Bytes(font.end() - 8, font.end()), (Bytes{0x01, 0x00, 65, 0, 86, 0, 0xD8, 0xFF}));
}

TEST(Tags, FontTooLargeForShortOffsetsTakesWideOnes)
{
    ShapeBuilder zigzag;
    zigzag.Style(1, 0, std::pair{0, 0});
    // Sixty edges, each 100 across and alternately 700 up or down, make one glyph long enough that
    // 300 copies pass 0xFFFF bytes.
    for (int i = 1; i <= 60; ++i)
        zigzag.LineTo(i * 100, i % 2 ? 700 : 0);
    DefineFont2 f{.id = 3, .name = "Big"};
    for (int i = 0; i < 300; ++i)
        f.glyphs.push_back({zigzag, i});
    const Bytes shape = zigzag.EncodeGlyph();
    // Checks the premise: the shapes alone must pass what a 16-bit offset can reach.
    ASSERT_GT(300 * shape.size(), 0xFFFFu);
    const Bytes font = Write(f);
    EXPECT_EQ(font[6 + 2], 0x0C) << "wide offsets and codes";
    // The offset table follows the 6-byte header, id, flags, language byte, length byte, "Big" and
    // the glyph count. With 4-byte offsets, entry 300 points past 301 * 4 bytes of table and all
    // the shapes.
    const std::size_t table = 6 + 2 + 3 + 3 + 2;
    EXPECT_EQ(slidewell::ReadLe32(font.data() + table + 4 * 300), 301 * 4 + 300 * shape.size());
}

TEST(Tags, ValuesOutsideTheirFieldsAreRefused)
{
    const std::pair<const char*, std::function<void()>> cases[] = {
        {"character id past 16 bits", [] { Write(RemoveObject2{70000}); }},
        {"edge longer than 17 bits",
         [] {
             DefineShape s;
             s.shape.fills.push_back(FillStyle::SolidColor(Rgba(0, 0, 0)));
             s.shape.Style(1, 0, std::pair{0, 0});
             // A signed 17-bit field reaches only 65535, so an edge of 70000 cannot be written.
             s.shape.LineTo(70000, 0);
             Write(s);
         }},
        {"more than 254 fills in a version 1 shape",
         [] {
             DefineShape s;
             // 255 is the marker for an extended count, which version 1 lacks, so such a shape can
             // list at most 254 fills.
             s.shape.fills.assign(255, FillStyle::SolidColor(Rgba(0, 0, 0)));
             Write(s);
         }},
        {"glyph codes out of order",
         [] {
             DefineFont2 f{.id = 1, .name = "F"};
             f.glyphs.push_back({Triangle(), 66});
             // Glyph codes must rise, so 66 before 65 is refused.
             f.glyphs.push_back({Triangle(), 65});
             Write(f);
         }},
        {"negative glyph index",
         [] {
             DefineText t;
             // An index of -1 cannot be written in the unsigned glyph index field.
             t.records.push_back({.fontId = 1, .glyphs = {{-1, 0}}});
             Write(t);
         }},
        {"a string holding a NUL", [] { Write(PlaceObject2{.name = std::string("a\0b", 3)}); }},
    };
    // Each case must throw SwfRangeError itself. Another exception, or none, fails and names the
    // case.
    for (const auto& [name, write] : cases)
        EXPECT_THROW(write(), SwfRangeError) << name;

    // Version 2 takes 255 fills and more in its extended count.
    DefineShape s{.version = 2};
    s.shape.fills.assign(255, FillStyle::SolidColor(Rgba(0, 0, 0)));
    // The expected bytes FF, FF 00 are the 255 marker followed by the count 255 as a 16-bit value.
    const Bytes shape = Write(s);
    // After the long header, the id and a two-byte RECT.
    EXPECT_EQ(Bytes(shape.begin() + 6 + 2 + 2, shape.begin() + 6 + 2 + 5), (Bytes{0xFF, 0xFF, 0x00}));
}
