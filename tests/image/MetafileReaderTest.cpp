// Metafile pictures: the size rule, the clamp, the fallback and the player.
#include "image/MetafileImage.h"
#include "image/WmfWriter.h"
#include "resources/ResourceTable.h"
#include "tests/image/ImageTestUtil.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace slidewell {
namespace {

using test::Bgr;
using test::Decode;

// Copies the resource bytes into a vector for Decode.
std::vector<std::uint8_t> Page(const ResourceBytes& r) { return {r.begin(), r.end()}; }

// Renders both pages the program carries into the build folder for a person to look at.
TEST(EmbeddedPageRendering, HelpAndEndPagesRenderAt960By720)
{
    // Output goes under the folder named by SLIDEWELL_BINARY_DIR, or the current folder when the
    // variable is unset.
    const std::string dir = test::BinaryDir() + "/image-pages";
    std::filesystem::create_directories(dir);
    for (auto [number, name] : {std::pair{215, "help_page.png"}, std::pair{214, "end_page.png"}}) {
        auto bytes = FindResource("BIN", number);
        ASSERT_TRUE(bytes);
        RasterImage image;
        ASSERT_TRUE(Decode(image, Page(*bytes), ImageFormat::Metafile)) << image.lastError;
        // 10 x 7.5 inches at 96 dots per inch gives 960 x 720.
        EXPECT_EQ(image.Width(), 960);
        EXPECT_EQ(image.Height(), 720);
        EXPECT_EQ(image.Depth(), 24);
        EXPECT_TRUE(test::SavePng(image, dir + "/" + name));
    }
}

TEST(EmbeddedPageRendering, EndPageIsBlackWithWhiteTextNearTheTop)
{
    RasterImage image;
    ASSERT_TRUE(Decode(image, Page(*FindResource("BIN", 214)), ImageFormat::Metafile));
    // Rows are bottom-up: the top of the page is the last row.
    int white = 0, other = 0;
    for (int y = 0; y < 720; ++y)
        for (int x = 0; x < 960; ++x) {
            std::uint32_t c = image.ReadPixel(x, y);
            // Rows 0 to 599 are the lower 600 rows and must all be black; white is only counted in
            // the top 120 rows.
            if (y < 600) {
                other += c != 0;
            } else if (c == 0xFFFFFF) {
                ++white;
            }
        }
    EXPECT_EQ(other, 0) << "the lower part of the page is all black";
    EXPECT_GT(white, 50) << "the text is drawn in white";
}

TEST(EmbeddedPageRendering, HelpPageShowsTanAndBlueAreas)
{
    RasterImage image;
    ASSERT_TRUE(Decode(image, Page(*FindResource("BIN", 215)), ImageFormat::Metafile));
    // Logical (3001 x 2251) to pixels: x * 960 / 3001, y from the top.
    auto at = [&](int lx, int ly) { return image.ReadPixel(lx * 960 / 3001, 719 - ly * 720 / 2251); };
    // The tan and blue areas named in the page's text must hold exactly these colours, and the
    // left side of the page must be white.
    EXPECT_EQ(at(1150, 500), Bgr(210, 180, 140));
    EXPECT_EQ(at(1800, 500), Bgr(91, 141, 214));
    EXPECT_EQ(at(100, 1000), 0xFFFFFFu);
}

std::vector<std::uint8_t> PlaceableWmf(std::int16_t right, std::int16_t bottom, std::uint16_t inch)
{
    WmfWriter w(0, 0, right, bottom, inch);
    return w.Finish();
}

TEST(MetafileSize, FollowsTheBoundingBoxAndTheScreenResolution)
{
    struct Case {
        std::int16_t right, bottom;
        std::uint16_t inch;
        int dpi;
        int width, height;
    } cases[] = {
        {5760, 4320, 576, 96, 960, 720},
        {5760, 4320, 576, 120, 1200, 900},
        {8000, 6000, 96, 96, 4000, 3000},  // clamped by width
        {3000, 9000, 96, 96, 1333, 4000},  // clamped by height
    };
    for (const Case& c : cases) {
        MetafileImage::SetScreenDpi(c.dpi);
        RasterImage image;
        EXPECT_TRUE(Decode(image, PlaceableWmf(c.right, c.bottom, c.inch), ImageFormat::Metafile)) << image.lastError;
        EXPECT_EQ(image.Width(), c.width) << c.right << "x" << c.bottom;
        EXPECT_EQ(image.Height(), c.height) << c.right << "x" << c.bottom;
    }
    // The screen resolution is static, so it is reset for later tests.
    MetafileImage::SetScreenDpi(96);
}

TEST(MetafileSize, ForcedSizeReplacesTheFilesAndIsStillClamped)
{
    const auto bytes = PlaceableWmf(5760, 4320, 576);
    struct Case {
        std::int32_t forcedWidth, forcedHeight;
        int width, height;
    } cases[] = {{320, 0, 320, 720}, {0, 100, 960, 100}, {9000, 300, 4000, 133}};
    for (const Case& c : cases) {
        ReadOnlyMemoryStream stream(bytes.data(), bytes.size());
        MetafileImage image;
        ASSERT_TRUE(image.DecodeMetafile(stream, c.forcedWidth, c.forcedHeight));
        EXPECT_EQ(image.Width(), c.width);
        EXPECT_EQ(image.Height(), c.height);
    }
}

TEST(MetafileSize, EmptyPictureIsRefused)
{
    RasterImage image;
    // A zero-width bounding box is refused with its own message, not as corrupted.
    EXPECT_FALSE(Decode(image, PlaceableWmf(0, 4320, 576), ImageFormat::Metafile));
    EXPECT_STREQ(image.lastError, "empty WMF");
}

TEST(MetafileSize, BrokenHeadersAreCorrupted)
{
    auto good = PlaceableWmf(5760, 4320, 576);
    auto badChecksum = good;
    badChecksum[20] ^= 1;
    auto badUnits = good;
    // 576 is 0x0240, so clearing word 14 XORs the header by 0x0240; XORing checksum bytes 20 and
    // 21 by 0x40 and 0x02 keeps the checksum valid.
    badUnits[14] = 0; // 0 units per inch (checksum corrected below)
    badUnits[15] = 0;
    badUnits[20] ^= 0x40;
    badUnits[21] ^= 0x02;
    auto tooLong = good;
    // Byte 28 is the low byte of the metafile's size in words.
    tooLong[22 + 6] = 0xFF; // metafile size beyond the file
    auto truncated = std::vector<std::uint8_t>(good.begin(), good.begin() + 30);
    // A bad checksum, a zero unit, an overlong size, a cut file and empty input all give the same
    // message and leave the image empty.
    for (const auto& bytes : {badChecksum, badUnits, tooLong, truncated, std::vector<std::uint8_t>{}}) {
        RasterImage image;
        EXPECT_FALSE(Decode(image, bytes, ImageFormat::Metafile));
        EXPECT_STREQ(image.lastError, "corrupted WMF");
        EXPECT_TRUE(image.IsEmpty());
    }
}

// A metafile on a 100 x 100 unit box at 96 units per inch: 100 x 100 pixels.
RasterImage& Play(RasterImage& image, WmfWriter& w)
{
    EXPECT_TRUE(Decode(image, w.Finish(), ImageFormat::Metafile)) << image.lastError;
    return image;
}

// Takes y counted from the top and reads the matching bottom-up row.
std::uint32_t Top(const RasterImage& image, int x, int y) { return image.ReadPixel(x, image.Height() - 1 - y); }

TEST(MetafilePlayer, DrawsShapesWithPensAndBrushes)
{
    WmfWriter w(0, 0, 100, 100, 96);
    int pen = w.CreatePen(5, 0, 0); // no outline
    int red = w.CreateBrush(0, WmfWriter::Rgb(255, 0, 0));
    w.SelectObject(pen);
    w.SelectObject(red);
    w.Rectangle(10, 10, 40, 40);
    int green = w.CreateBrush(0, WmfWriter::Rgb(0, 255, 0));
    w.SelectObject(green);
    w.Ellipse(50, 10, 90, 50);
    w.Polygon({{10, 60}, {40, 60}, {40, 90}, {10, 90}});
    w.SaveDC();
    int blue = w.CreateBrush(0, WmfWriter::Rgb(0, 0, 255));
    w.SelectObject(blue);
    w.RoundRect(50, 60, 90, 95, 10, 10);
    // Restoring one level brings back the green brush that was selected before SaveDC.
    w.RestoreDC(-1);
    w.Rectangle(95, 95, 99, 99); // green again after the restore
    int line = w.CreatePen(0, 3, WmfWriter::Rgb(0, 0, 0));
    w.SelectObject(line);
    w.MoveTo(0, 50);
    w.LineTo(100, 50);
    RasterImage image;
    Play(image, w);
    EXPECT_EQ(Top(image, 5, 5), 0xFFFFFFu) << "window colour behind the drawing";
    EXPECT_EQ(Top(image, 25, 25), Bgr(255, 0, 0));
    EXPECT_EQ(Top(image, 70, 30), Bgr(0, 255, 0));
    EXPECT_EQ(Top(image, 52, 12), 0xFFFFFFu) << "outside the ellipse";
    EXPECT_EQ(Top(image, 25, 75), Bgr(0, 255, 0));
    EXPECT_EQ(Top(image, 70, 80), Bgr(0, 0, 255));
    EXPECT_EQ(Top(image, 97, 97), Bgr(0, 255, 0));
    // The 3-wide black line at y = 50 runs between the red square (y 10-40) and the green polygon
    // (y 60-90).
    EXPECT_EQ(Top(image, 25, 50), 0u) << "the line";
}

TEST(MetafilePlayer, WindowOriginAndExtentMapOntoThePicture)
{
    WmfWriter w(0, 0, 100, 100, 96);
    w.SetWindowOrg(1000, 1000);
    // A 10 x 10 window on a 100 x 100 picture makes each unit 10 pixels. The rectangle 1005-1010 x
    // 1000-1005 covers pixels 50-100 across and 0-50 down, the top-right quarter.
    w.SetWindowExt(10, 10); // each logical unit is 10 pixels
    int brush = w.CreateBrush(0, WmfWriter::Rgb(0, 0, 0));
    int pen = w.CreatePen(5, 0, 0);
    w.SelectObject(brush);
    w.SelectObject(pen);
    w.Rectangle(1005, 1000, 1010, 1005);
    RasterImage image;
    Play(image, w);
    EXPECT_EQ(Top(image, 75, 25), 0u);
    EXPECT_EQ(Top(image, 25, 25), 0xFFFFFFu);
    EXPECT_EQ(Top(image, 75, 75), 0xFFFFFFu);
}

TEST(MetafilePlayer, TextUsesColourAlignmentAndBackgroundMode)
{
    // Counts the pixels of one colour in a rectangle given with rows from the top.
    auto inkIn = [](const RasterImage& image, int x0, int x1, int y0, int y1, std::uint32_t colour) {
        int n = 0;
        for (int y = y0; y < y1; ++y)
            for (int x = x0; x < x1; ++x)
                n += Top(image, x, y) == colour;
        return n;
    };
    WmfWriter w(0, 0, 400, 100, 96);
    int font = w.CreateFont(-30, 700, false, "Verdana");
    w.SelectObject(font);
    w.SetTextColor(WmfWriter::Rgb(255, 0, 0));
    // Mode 1 leaves the area behind the text untouched; mode 2, set below, fills it with the
    // background colour, as the blue count checks.
    w.SetBkMode(1);
    w.SetTextAlign(2); // right, top
    w.TextOut(200, 0, "Right");
    w.SetTextAlign(0);
    w.SetBkMode(2);
    w.SetBkColor(WmfWriter::Rgb(0, 0, 255));
    w.ExtTextOut(220, 50, "Box");
    RasterImage image;
    Play(image, w);
    EXPECT_GT(inkIn(image, 100, 200, 0, 40, Bgr(255, 0, 0)), 20) << "right-aligned text ends at x = 200";
    // Right-aligned at 200, the red text must have no ink to the right of x = 200.
    EXPECT_EQ(inkIn(image, 200, 400, 0, 40, Bgr(255, 0, 0)), 0);
    EXPECT_GT(inkIn(image, 220, 400, 50, 100, Bgr(0, 0, 255)), 50) << "opaque background behind the text";
    EXPECT_GT(inkIn(image, 220, 400, 50, 100, Bgr(255, 0, 0)), 20);
}

TEST(MetafilePlayer, UnknownAndBrokenRecordsAreNotFatal)
{
    WmfWriter w(0, 0, 100, 100, 96);
    int brush = w.CreateBrush(0, WmfWriter::Rgb(0, 0, 0));
    w.SelectObject(brush);
    w.Record(0x0940, {1, 2, 3, 4});     // a bitmap record: skipped
    w.Record(0x0324, {60000, 1, 2});    // polygon claiming more points than it holds
    w.Record(0x0521, {500, 0x4141});    // text longer than its record
    w.SelectObject(77);                 // no such object
    w.DeleteObject(77);
    w.RestoreDC(-5);                    // nothing saved
    w.Rectangle(0, 0, 50, 50);
    auto bytes = w.Finish();
    RasterImage image;
    ASSERT_TRUE(Decode(image, bytes, ImageFormat::Metafile));
    EXPECT_EQ(Top(image, 25, 25), 0u) << "records after the broken ones still play";

    // A record whose size runs past the end stops playback; the picture stays.
    auto cut = bytes;
    // The first record follows the 22-byte placeable header and the 18-byte metafile header.
    // Setting its low size bytes to FF makes the record run past the end, so nothing is drawn, yet
    // the decode still succeeds with a white picture.
    std::size_t firstRecord = 22 + 18;
    cut[firstRecord] = 0xFF;
    cut[firstRecord + 1] = 0xFF;
    RasterImage stopped;
    ASSERT_TRUE(Decode(stopped, cut, ImageFormat::Metafile));
    EXPECT_EQ(Top(stopped, 25, 25), 0xFFFFFFu);
}

// An enhanced metafile: header, a black rectangle, end of file.
std::vector<std::uint8_t> SmallEmf(std::int32_t right, std::int32_t bottom)
{
    test::Bytes b;
    b.u32(1).u32(88).i32(0).i32(0).i32(right).i32(bottom); // type, size, bounds
    b.i32(0).i32(0).i32(right * 26).i32(bottom * 26);      // frame in 0.01 mm
    // Three of these bytes fill the 4-byte size field at offset 48.
    b.u32(0x464D4520).u32(0x10000).u32(0).u32(4).u16(2).u16(0); // signature, version, bytes, records, handles
    b.u32(0).u32(0).u32(0).i32(1024).i32(768).i32(320).i32(240);
    b.u32(39).u32(24).u32(1).u32(0).u32(0x000000).u32(0);   // brush 1: solid black
    b.u32(37).u32(12).u32(1);                               // select it
    b.u32(43).u32(24).i32(10).i32(10).i32(30).i32(20);      // rectangle
    b.u32(14).u32(20).u32(0).u32(16).u32(20);               // end of file
    std::uint32_t total = static_cast<std::uint32_t>(b.size());
    // Offset 48 receives the total byte count, which is only known after every record has been
    // appended.
    std::memcpy(b.data.data() + 48, &total, 4);
    return b.data;
}

TEST(MetafileFallback, EnhancedMetafileTakesItsSizeFromTheBounds)
{
    RasterImage image;
    ASSERT_TRUE(Decode(image, SmallEmf(64, 48), ImageFormat::Metafile)) << image.lastError;
    EXPECT_EQ(image.Width(), 64);
    EXPECT_EQ(image.Height(), 48);
    // The bounds give a 64 x 48 picture. (20, 15) lies in the 10-30 x 10-20 rectangle, and (40,
    // 30) lies outside it.
    EXPECT_EQ(Top(image, 20, 15), 0u);
    EXPECT_EQ(Top(image, 40, 30), 0xFFFFFFu);
    EXPECT_EQ(image.dpiX, 96);
}

TEST(MetafileWriting, IsNotSupported)
{
    RasterImage image;
    test::MakeGradient(image, 4, 4);
    std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    // Metafile output is refused with a message, and the buffer pointer stays null.
    EXPECT_FALSE(image.EncodeToBuffer(buffer, size, ImageFormat::Metafile));
    EXPECT_STREQ(image.lastError, "Save WMF not supported");
    EXPECT_EQ(buffer, nullptr);
}

} // namespace
} // namespace slidewell
