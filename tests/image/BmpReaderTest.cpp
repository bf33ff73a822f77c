// The BMP reader on files written byte by byte.
#include "image/BmpImage.h"
#include "tests/image/ImageTestUtil.h"

#include <gtest/gtest.h>

namespace slidewell {
namespace {

using test::Bgr;
using test::BmpFile;
using test::Bytes;
using test::InfoHeader;

// Decodes with the format fixed to BMP, leaving the pixels and any lastError in image.
bool Read(RasterImage& image, const std::vector<std::uint8_t>& bytes)
{
    return test::Decode(image, bytes, ImageFormat::Bmp);
}

// Two rows of two 24-bit pixels, each row padded to 8 bytes.
Bytes TwoByTwoPixels()
{
    Bytes p;
    // Pixels are stored blue, green, red, so bytes 01 02 03 read back as 0x030201.
    p.u8(0x01).u8(0x02).u8(0x03).u8(0x04).u8(0x05).u8(0x06).u16(0); // first row in the file
    p.u8(0x11).u8(0x12).u8(0x13).u8(0x14).u8(0x15).u8(0x16).u16(0);
    return p;
}

TEST(BmpReader, TwentyFourBitsBottomUpAndTopDown)
{
    RasterImage up;
    ASSERT_TRUE(Read(up, BmpFile(InfoHeader(2, 2, 24), {}, TwoByTwoPixels()))) << up.lastError;
    EXPECT_EQ(up.Depth(), 24);
    EXPECT_EQ(up.ReadPixel(0, 0), 0x030201u); // the file's first row is the bottom
    EXPECT_EQ(up.ReadPixel(1, 1), 0x161514u);
    EXPECT_EQ(up.format, ImageFormat::Bmp);

    RasterImage down;
    // A negative height marks rows stored top-down; Height still reports 2.
    ASSERT_TRUE(Read(down, BmpFile(InfoHeader(2, -2, 24), {}, TwoByTwoPixels())));
    EXPECT_EQ(down.Height(), 2);
    EXPECT_EQ(down.ReadPixel(0, 1), 0x030201u); // the file's first row is the top
    EXPECT_EQ(down.ReadPixel(1, 0), 0x161514u);
}

TEST(BmpReader, ResolutionFromPelsPerMeter)
{
    RasterImage image;
    // 2835 pixels per metre times 0.0254 metres per inch is 72.0, so both axes read 72 dpi while
    // the header keeps the raw value.
    ASSERT_TRUE(Read(image, BmpFile(InfoHeader(2, 2, 24, 0, 2835), {}, TwoByTwoPixels())));
    EXPECT_EQ(image.dpiX, 72);
    EXPECT_EQ(image.dpiY, 72);
    EXPECT_EQ(image.header.biXPelsPerMeter, 2835);
}

TEST(BmpReader, BareDibWithoutFileHeader)
{
    // No 14-byte 'BM' header here: the bytes start at the info header and the pixels follow it
    // directly.
    Bytes dib = InfoHeader(2, 2, 24);
    dib.raw(TwoByTwoPixels().data);
    RasterImage image;
    ASSERT_TRUE(Read(image, dib.data)) << image.lastError;
    // Second pixel of the file's first row, which is the bottom one: bytes 04 05 06 give 0x060504.
    EXPECT_EQ(image.ReadPixel(1, 0), 0x060504u);
}

TEST(BmpReader, SixteenBitsDefaultAndBitfields)
{
    // 5-5-5 without masks: 0x7FFF is (248, 248, 248); 0x7C00 pure red.
    Bytes p555;
    // Each five-bit field is shifted left by three when widened to 24 bits, so 31 turns into 248,
    // not 255.
    p555.u16(0x7FFF).u16(0x7C00);
    RasterImage a;
    ASSERT_TRUE(Read(a, BmpFile(InfoHeader(2, 1, 16), {}, p555)));
    EXPECT_EQ(a.Depth(), 24);
    EXPECT_EQ(a.ReadPixel(0, 0), Bgr(248, 248, 248));
    EXPECT_EQ(a.ReadPixel(1, 0), Bgr(248, 0, 0));

    // 5-6-5 with bit-field masks after the header; pixel offset points past them.
    Bytes masks;
    masks.u32(0xF800).u32(0x07E0).u32(0x001F);
    Bytes p565;
    p565.u16(0xFFFF).u16(0x07E0).u16(0x001F).u16(0); // three pixels, row padded to 8 bytes
    RasterImage b;
    // Compression 3 means bit fields: 0xFFFF gives red 31 shifted to 248, six-bit green 63 shifted
    // by two to 252, and blue 248.
    ASSERT_TRUE(Read(b, BmpFile(InfoHeader(3, 1, 16, 3), masks, p565)));
    EXPECT_EQ(b.ReadPixel(0, 0), Bgr(248, 252, 248));
    EXPECT_EQ(b.ReadPixel(1, 0), Bgr(0, 252, 0));
    EXPECT_EQ(b.ReadPixel(2, 0), Bgr(0, 0, 248));
}

TEST(BmpReader, ThirtyTwoBitsTakeTheFirstThreeBytesUnlessMasksSayOtherwise)
{
    Bytes px;
    px.u8(10).u8(20).u8(30).u8(40).u8(50).u8(60).u8(70).u8(80);
    RasterImage plain;
    ASSERT_TRUE(Read(plain, BmpFile(InfoHeader(2, 1, 32), {}, px)));
    // Without masks, bytes 10, 20, 30 are blue, green and red and the fourth byte is dropped,
    // giving 0x1E140A.
    EXPECT_EQ(plain.ReadPixel(0, 0), 0x1E140Au);
    EXPECT_EQ(plain.ReadPixel(1, 0), 0x463C32u);

    Bytes rgba;
    rgba.u32(0x000000FF).u32(0x0000FF00).u32(0x00FF0000); // red first in memory
    RasterImage swapped;
    // With red in the low byte, byte 10 becomes red, so the same bytes read as red 10, green 20,
    // blue 30.
    ASSERT_TRUE(Read(swapped, BmpFile(InfoHeader(2, 1, 32, 3), rgba, px)));
    EXPECT_EQ(swapped.ReadPixel(0, 0), Bgr(10, 20, 30));
    EXPECT_EQ(swapped.ReadPixel(1, 0), Bgr(50, 60, 70));
}

// An info header of that size with the colour masks (and an alpha mask from
// 56 bytes on) in it, the rest zero.
Bytes LongHeader(std::uint32_t size, std::int32_t w, std::int32_t h, unsigned bits, const std::uint32_t (&masks)[4])
{
    Bytes b;
    // Planes 1, compression 3 for bit fields and 3780 pixels per metre (96 dpi); the masks start
    // at offset 40, so a 52-byte header holds just the three colour masks.
    b.u32(size).i32(w).i32(h).u16(1).u16(bits).u32(3).u32(0).i32(3780).i32(3780).u32(0).u32(0);
    b.u32(masks[0]).u32(masks[1]).u32(masks[2]);
    if (size >= 56)
        b.u32(masks[3]);
    while (b.size() < size)
        b.u8(0);
    return b;
}

TEST(BmpReader, LongHeadersCarryTheirBitfieldMasks)
{
    // Each field is widened by moving its top bit to bit 7: four-bit red 15 becomes 240 and
    // five-bit blue 16 becomes 128.
    struct Layout {
        const char* name;
        unsigned bits;
        std::uint32_t masks[4]; // red, green, blue, alpha
        std::uint32_t pixel;    // red 255, green 0, blue half
        std::uint32_t expected;
    } layouts[] = {
        {"R5G6B5", 16, {0xF800, 0x07E0, 0x001F, 0}, 0xF810, Bgr(248, 0, 128)},
        {"A1R5G5B5", 16, {0x7C00, 0x03E0, 0x001F, 0x8000}, 0xFC10, Bgr(248, 0, 128)},
        {"A4R4G4B4", 16, {0x0F00, 0x00F0, 0x000F, 0xF000}, 0xFF08, Bgr(240, 0, 128)},
        {"B8G8R8A8", 32, {0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000}, 0xFFFF0080, Bgr(255, 0, 128)},
        {"R8G8B8A8", 32, {0x000000FF, 0x0000FF00, 0x00FF0000, 0xFF000000}, 0xFF8000FF, Bgr(255, 0, 128)},
    };
    // Every header size from 52 to 124 bytes must take the masks from the same offsets.
    for (std::uint32_t size : {52u, 56u, 108u, 124u}) {
        for (const Layout& l : layouts) {
            SCOPED_TRACE(std::to_string(size) + " " + l.name);
            Bytes px;
            for (int i = 0; i < 2; ++i)
                l.bits == 16 ? px.u16(l.pixel) : px.u32(l.pixel);
            RasterImage image;
            ASSERT_TRUE(Read(image, BmpFile(LongHeader(size, 2, 1, l.bits, l.masks), {}, px))) << image.lastError;
            EXPECT_EQ(image.Width(), 2);
            EXPECT_EQ(image.ReadPixel(0, 0), l.expected);
            EXPECT_EQ(image.ReadPixel(1, 0), l.expected);
        }
    }
    // The longer headers keep four-byte palette entries.
    const std::uint32_t none[4] = {};
    Bytes v5 = LongHeader(124, 2, 1, 8, none);
    // Offset 16 of the info header is its compression field, which LongHeader set to 3.
    std::memset(v5.data.data() + 16, 0, 4); // no compression
    Bytes palette;
    // Entry i is blue i, green 0, red 255 - i and a zero fourth byte, so index 200 gives red 55,
    // blue 200.
    for (int i = 0; i < 256; ++i)
        palette.u8(i).u8(0).u8(255 - i).u8(0);
    Bytes px;
    px.u8(3).u8(200).u16(0);
    RasterImage image;
    ASSERT_TRUE(Read(image, BmpFile(v5, palette, px))) << image.lastError;
    EXPECT_EQ(image.PaletteColor(200), Bgr(55, 0, 200));
}

TEST(BmpReader, PaletteDepths)
{
    Bytes pal2;
    pal2.u32(0x000000).u32(0xFFFFFF);
    Bytes px1;
    // The top bit is the first pixel, and index 1 is the white entry.
    px1.u8(0xA0).u8(0).u16(0); // 1 0 1 0 ...
    RasterImage one;
    ASSERT_TRUE(Read(one, BmpFile(InfoHeader(4, 1, 1), pal2, px1)));
    EXPECT_EQ(one.Depth(), 1);
    EXPECT_EQ(one.ReadPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(one.ReadPixel(1, 0), 0u);
    EXPECT_EQ(one.ReadPixel(2, 0), 0xFFFFFFu);

    Bytes pal16;
    // The u32 is stored blue, green, red, so shifting by 16 puts i * 16 in red.
    for (int i = 0; i < 16; ++i)
        pal16.u32(std::uint32_t(i * 16) << 16);
    Bytes px4;
    // The high nibble comes first: pixel 0 is index 3 and pixel 1 index 12, red 192.
    px4.u8(0x3C).u8(0).u16(0);
    RasterImage four;
    ASSERT_TRUE(Read(four, BmpFile(InfoHeader(2, 1, 4), pal16, px4)));
    EXPECT_EQ(four.ReadIndex(0, 0), 3);
    EXPECT_EQ(four.ReadPixel(1, 0), Bgr(12 * 16, 0, 0));

    // A palette-size field of 2 still reads the full 256 entries of 8 bits.
    Bytes pal256;
    // i * 0x010101 gives equal blue, green and red in every entry, so the palette counts as grey.
    for (int i = 0; i < 256; ++i)
        pal256.u32(std::uint32_t(i) * 0x010101);
    Bytes px8;
    px8.u8(7).u8(250).u16(0);
    RasterImage eight;
    ASSERT_TRUE(Read(eight, BmpFile(InfoHeader(2, 1, 8, 0, 3780, 2), pal256, px8)));
    EXPECT_TRUE(eight.HasGreyPalette());
    EXPECT_EQ(eight.ReadIndex(1, 0), 250);
}

TEST(BmpReader, CoreHeaderWithThreeBytePalette)
{
    Bytes f;
    Bytes core;
    // A 12-byte core header: 16-bit width 2 and height 1, one plane, 8 bits.
    core.u32(12).u16(2).u16(1).u16(1).u16(8);
    Bytes pal;
    for (int i = 0; i < 256; ++i)
        pal.u8(i).u8(0).u8(255 - i); // blue, green, red
    Bytes px;
    px.u8(1).u8(254).u16(0);
    RasterImage image;
    ASSERT_TRUE(Read(image, BmpFile(core, pal, px))) << image.lastError;
    EXPECT_EQ(image.Width(), 2);
    // Index 1 maps to blue 1, red 254; index 254 maps to blue 254, red 1.
    EXPECT_EQ(image.ReadPixel(0, 0), Bgr(254, 0, 1));
    EXPECT_EQ(image.ReadPixel(1, 0), Bgr(1, 0, 254));
    // The top byte stays zero, as three-byte entries hold nothing for it.
    EXPECT_EQ(image.PaletteColor(1) >> 24, 0u);
}

TEST(BmpReader, Rle8RunsLiteralsDeltaAndEnd)
{
    Bytes rle;
    rle.u8(3).u8(5);                    // three pixels of 5
    // An odd literal count takes a pad byte so the next code starts on a two-byte boundary.
    rle.u8(0).u8(3).u8(7).u8(8).u8(9).u8(0); // three literals, padded
    rle.u8(0).u8(0);                    // end of row
    rle.u8(0).u8(2).u8(2).u8(0);        // move right by 2
    // The delta leaves the cursor at x 2 of row 1, so the run fills x 2 to 7 and the rest is
    // dropped.
    rle.u8(250).u8(4);                  // a run far past the row: clipped
    rle.u8(0).u8(1);                    // end of picture
    Bytes pal;
    for (int i = 0; i < 256; ++i)
        pal.u32(i);
    RasterImage image;
    // Compression 1 selects RLE8; rows fill from y 0, and row 2, never reached before the end
    // code, stays at index 0.
    ASSERT_TRUE(Read(image, BmpFile(InfoHeader(8, 3, 8, 1), pal, rle))) << image.lastError;
    const int row0[] = {5, 5, 5, 7, 8, 9, 0, 0};
    const int row1[] = {0, 0, 4, 4, 4, 4, 4, 4};
    for (int x = 0; x < 8; ++x) {
        EXPECT_EQ(image.ReadIndex(x, 0), row0[x]) << x;
        EXPECT_EQ(image.ReadIndex(x, 1), row1[x]) << x;
        EXPECT_EQ(image.ReadIndex(x, 2), 0) << x;
    }
}

TEST(BmpReader, Rle4AlternatesNibbles)
{
    Bytes rle;
    rle.u8(5).u8(0x12);                  // 1 2 1 2 1
    rle.u8(0).u8(3).u8(0x34).u8(0x50);   // literals 3 4 5 (two bytes: already a whole word)
    rle.u8(0).u8(1);
    Bytes pal;
    for (int i = 0; i < 16; ++i)
        pal.u32(i);
    RasterImage image;
    // Compression 2 selects RLE4; the run's byte 0x12 gives its high nibble then its low one, over
    // and over for five pixels.
    ASSERT_TRUE(Read(image, BmpFile(InfoHeader(8, 1, 4, 2), pal, rle)));
    const int row[] = {1, 2, 1, 2, 1, 3, 4, 5};
    for (int x = 0; x < 8; ++x)
        EXPECT_EQ(image.ReadIndex(x, 0), row[x]) << x;
}

TEST(BmpReader, DamagedRleStaysInsideThePicture)
{
    // Deltas far beyond the picture, literals past the row, then the data ends.
    Bytes rle;
    // Delta 255, 255 lands far outside the 4 x 2 picture, then a literal asks for 255 pixels with
    // only 40 bytes left and no end code.
    rle.u8(0).u8(2).u8(255).u8(255).u8(0).u8(255);
    for (int i = 0; i < 40; ++i)
        rle.u8(9);
    RasterImage image;
    // 1024 zero bytes make a 256-entry palette; the read still succeeds, and row 1 must stay
    // untouched.
    EXPECT_TRUE(Read(image, BmpFile(InfoHeader(4, 2, 8, 1), Bytes().raw(std::vector<std::uint8_t>(1024, 0)), rle)));
    for (int x = 0; x < 4; ++x)
        EXPECT_EQ(image.ReadIndex(x, 1), 0);
}

TEST(BmpReader, PixelsTheFileCannotHoldAreRefused)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        bool read;
        const char* error;
    };
    Bytes rowOfEight; // a 3 x 1 24-bit row: 9 bytes and its padding
    for (int i = 0; i < 9; ++i)
        rowOfEight.u8(0x40);
    Bytes twoRows = rowOfEight;
    // The stride is 12 bytes; the second row's 9 bytes end the file at 21 bytes, without the last
    // row's 3 bytes of padding.
    twoRows.u8(0).u8(0).u8(0).raw(rowOfEight.data);
    Bytes px;
    px.u8(0xFF).u8(0xFF).u8(0xFF);
    Bytes bare = InfoHeader(16384, 16384, 24);
    Bytes bareGrey = InfoHeader(4, 1, 8);
    bareGrey.u32(0);
    // 4 x 2 at 24 bits needs 2 rows of 12 bytes, 24 in all; 16384 pixels of 3 bytes make 49152 a
    // row, times 16384 rows 805306368; 16384 a side passes the size check while 16385 does not,
    // and a negative height is reported by its size.
    Case cases[] = {
        {"one pixel of eight", BmpFile(InfoHeader(4, 2, 24), {}, px), false, "Truncated BMP: 3 of 24 bytes of pixels"},
        {"16384 x 16384 in 54 bytes", BmpFile(InfoHeader(16384, 16384, 24), {}, {}), false,
         "Truncated BMP: 0 of 805306368 bytes of pixels"},
        {"bare DIB, same", bare.data, false, "Truncated BMP: 0 of 805306368 bytes of pixels"},
        {"32 bits, half the pixels", BmpFile(InfoHeader(2, 2, 32), {}, Bytes().u32(1).u32(2)), false,
         "Truncated BMP: 8 of 16 bytes of pixels"},
        {"bare 8-bit DIB, no room for its palette", bareGrey.data, false, "Truncated BMP: 0 of 4 bytes of pixels"},
        {"wider than the cap", BmpFile(InfoHeader(16385, 1, 24), {}, {}), false, "Picture too large: 16385 x 1 pixels"},
        {"taller than the cap", BmpFile(InfoHeader(1, -16385, 8, 1), {}, {}), false,
         "Picture too large: 1 x 16385 pixels"},
        {"last row without padding", BmpFile(InfoHeader(3, 2, 24), {}, twoRows), true, ""},
    };
    for (const Case& c : cases) {
        RasterImage image;
        EXPECT_EQ(Read(image, c.bytes), c.read) << c.what;
        EXPECT_STREQ(image.lastError, c.error) << c.what;
        // A refused picture reports through lastError and leaves the truncated flag unset.
        EXPECT_FALSE(image.truncated) << c.what;
    }
}

TEST(BmpReader, RunLengthDataThatEndsEarlyIsMarkedTruncated)
{
    Bytes ended, early;
    // A run of four 7s, end of row, another run, end of picture; early stops after the first end
    // of row.
    ended.u8(4).u8(7).u8(0).u8(0).u8(4).u8(7).u8(0).u8(1);
    early.u8(4).u8(7).u8(0).u8(0);
    const Bytes palette = Bytes().raw(std::vector<std::uint8_t>(1024, 0));
    for (auto [rle, truncated] : {std::pair{ended, false}, {early, true}}) {
        RasterImage image;
        ASSERT_TRUE(Read(image, BmpFile(InfoHeader(4, 2, 8, 1), palette, rle)));
        EXPECT_EQ(image.ReadIndex(3, 0), 7);
        // Both reads succeed with row 0 drawn; only data that ends before the end-of-picture code
        // is marked truncated.
        EXPECT_EQ(image.truncated, truncated);
    }
}

TEST(BmpReader, Failures)
{
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        const char* error;
    };
    Bytes badSize;
    // Forty bytes of info header whose size field says 100; the reader must refuse it.
    badSize.u32(100).i32(2).i32(2).u16(1).u16(24).u32(0).u32(0).u32(0).u32(0).u32(0).u32(0);
    const auto full = BmpFile(InfoHeader(2, 2, 24), {}, {});
    // 30 bytes: the 14-byte file header plus only 16 bytes of the info header.
    const std::vector<std::uint8_t> cut(full.begin(), full.begin() + 30);
    // Thirteen bytes fall short of the 14-byte file header; INT32_MIN has no positive 32-bit
    // counterpart; sides of 2^30 multiply past 32 bits and the refusal names both; compression 1
    // and 2 are run-length codes for 8 and 4 bits, so 24 and 32 bits refuse them, while 4 gets its
    // own message.
    Case cases[] = {
        {"empty", {}, "Not a BMP"},
        {"13 bytes", std::vector<std::uint8_t>(13, 'B'), "Not a BMP"},
        {"header cut short", cut, "Error reading BMP info"},
        {"info size 100", BmpFile(badSize, {}, {}), "Error reading BMP info"},
        {"zero width", BmpFile(InfoHeader(0, 2, 24), {}, {}), "Can't allocate memory"},
        {"negative width", BmpFile(InfoHeader(-2, 2, 24), {}, {}), "Can't allocate memory"},
        {"smallest height", BmpFile(InfoHeader(2, INT32_MIN, 24), {}, {}), "Can't allocate memory"},
        {"overflowing size", BmpFile(InfoHeader(0x40000000, 0x40000000, 24), {}, {}),
         "Picture too large: 1073741824 x 1073741824 pixels"},
        {"24 bits compressed", BmpFile(InfoHeader(2, 2, 24, 1), {}, {}), "unknown compression"},
        {"32 bits RLE", BmpFile(InfoHeader(2, 2, 32, 2), {}, {}), "unknown compression"},
        {"8 bits JPEG inside", BmpFile(InfoHeader(2, 2, 8, 4), {}, {}), "compression type not supported"},
        {"2 bits", BmpFile(InfoHeader(2, 2, 2), {}, {}), "Error reading BMP info"},
    };
    for (const Case& c : cases) {
        RasterImage image;
        EXPECT_FALSE(Read(image, c.bytes)) << c.what;
        EXPECT_STREQ(image.lastError, c.error) << c.what;
        // Every failure must also leave the image empty.
        EXPECT_TRUE(image.IsEmpty()) << c.what;
    }
}

TEST(BmpWriter, WritesFileHeaderAndBlockThatReadBack)
{
    RasterImage image;
    test::MakeGradient(image, 5, 3);
    image.SetDpiX(72);
    std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(image.EncodeToBuffer(buffer, size, ImageFormat::Bmp));
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    std::free(buffer);
    EXPECT_EQ(bytes[0], 'B');
    EXPECT_EQ(bytes[1], 'M');
    // The file-size field at offset 2 is the DIB plus the 14-byte file header.
    EXPECT_EQ(ReadLe32(bytes.data() + 2), image.DibSize() + 14);
    // Pixels start at 54, which is 14 bytes of file header plus a 40-byte info header, with no
    // palette between them.
    EXPECT_EQ(bytes[10], 54);
    RasterImage back;
    ASSERT_TRUE(Read(back, bytes));
    // 72 dpi must survive the round trip through pixels per metre.
    EXPECT_EQ(back.dpiX, 72);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            EXPECT_EQ(back.ReadPixel(x, y), image.ReadPixel(x, y));
}

} // namespace
} // namespace slidewell
