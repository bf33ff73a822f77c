// Slides of every shape and the embedded pages, from the export to the
// picture the movie carries: whole, in their own shape, on the movie's
// background colour.
#include "export/SlideExporter.h"
#include "image/ImageStream.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "resources/ResourceTable.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"
#include "tests/export/RecordingProgress.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace slidewell {
namespace {

// The movie's background colour as a GDI value (red in the low byte).
constexpr std::uint32_t kBandGdi = 0x00FF8000; // red 0, green 128, blue 255

int Red(std::uint32_t p)
{
    return int(p >> 16 & 0xFF);
}
int Green(std::uint32_t p)
{
    return int(p >> 8 & 0xFF);
}
int Blue(std::uint32_t p)
{
    return int(p & 0xFF);
}
int Light(std::uint32_t p)
{
    return (Red(p) + Green(p) + Blue(p)) / 3;
}

// Near the slide's edge the JPEG blurs the band a little.
bool IsBand(std::uint32_t p, int tolerance = 12)
{
    return std::abs(Red(p) - 0) < tolerance && std::abs(Green(p) - 128) < tolerance &&
           std::abs(Blue(p) - 255) < tolerance;
}

// The picture a movie carries for an embedded page, decoded from its JPEG.
bool PreparePage(int resource, const char* name, const ConversionSettings& settings, RasterImage& out,
                 test::RecordingMessages& messages)
{
    const auto page = FindResource("BIN", resource);
    if (!page)
        return false;
    RasterImage work;
    std::vector<std::uint8_t> jpeg;
    if (!PrepareSlidePicture(work, *page, name, {settings.Width, settings.Height, settings.JpgQlt}, kBandGdi, jpeg,
                             messages))
        return false;
    ReadOnlyMemoryStream stream(jpeg.data(), jpeg.size());
    return out.DecodeStream(stream, ImageFormat::Jpeg);
}

// The engine's one-slide deck through the exporter, and its picture of the
// slide decoded: it is the frame the movie shows, on black bands.
::testing::AssertionResult ExportFrame(engine::FakeEngine& engine, const ConversionSettings& settings,
                                       RasterImage& out, test::RecordingMessages& messages)
{
    test::TempDir dir;
    SlideExportRecord record;
    test::RecordingProgress progress;
    const std::string work = dir / "Deck_zzz_";
    if (!ExportSlides("/talks/Deck.ppt", work, settings, record, progress, messages, engine))
        return ::testing::AssertionFailure() << "the export failed";
    if (record.frames.size() != 1)
        return ::testing::AssertionFailure() << "no picture of the slide";
    ReadOnlyMemoryStream stream(record.frames[0].jpeg.data(), record.frames[0].jpeg.size());
    if (!out.DecodeStream(stream, ImageFormat::Jpeg))
        return ::testing::AssertionFailure() << "the slide's picture does not decode";
    return ::testing::AssertionSuccess();
}

bool IsBlackBand(std::uint32_t p, int tolerance = 12)
{
    return Red(p) < tolerance && Green(p) < tolerance && Blue(p) < tolerance;
}

// Dark pixels along one row or one column, from..to.
int DarkRun(const RasterImage& image, bool row, int at, int from, int to)
{
    int dark = 0;
    for (int i = from; i < to; ++i)
        dark += Light(row ? image.ReadPixel(i, at) : image.ReadPixel(at, i)) < 64;
    return dark;
}

struct Page {
    const char* name;
    float width, height; // points
};
// 4:3 as PowerPoint's 10 x 7.5 inches, 16:9 as Impress's 28 x 15.75 cm.
const Page kPages[] = {{"4:3", 720, 540}, {"16:9", 793.7f, 446.5f}, {"16:10", 720, 450}, {"portrait", 540, 720}};

struct FrameCase {
    int width, height;
    // The slide's size inside the frame, for each page of kPages.
    int inner[4][2];
};
const FrameCase kFrames[] = {
    {640, 480, {{640, 480}, {640, 360}, {640, 400}, {360, 480}}},
    {1280, 720, {{960, 720}, {1280, 720}, {1152, 720}, {540, 720}}},
    {800, 800, {{800, 600}, {800, 450}, {800, 500}, {600, 800}}},
};

TEST(FrameFit, EverySlideShapeKeepsItsShapeInEveryFrame)
{
    for (const FrameCase& frame : kFrames) {
        for (int p = 0; p < 4; ++p) {
            for (int sharp : {1, 0}) {
                const Page& page = kPages[p];
                SCOPED_TRACE(std::to_string(frame.width) + "x" + std::to_string(frame.height) + " page " + page.name +
                             " SharpFont " + std::to_string(sharp));
                engine::FakeEngine engine;
                engine.deck = {engine::MakeFakeSlide("a")};
                engine.drawDisc = true;
                engine.slideWidth = page.width;
                engine.slideHeight = page.height;
                ConversionSettings settings;
                settings.SharpFont = sharp;
                settings.Width = frame.width;
                settings.Height = frame.height;
                test::RecordingMessages messages;
                RasterImage out;
                ASSERT_TRUE(ExportFrame(engine, settings, out, messages));
                EXPECT_TRUE(messages.shown.empty());
                ASSERT_EQ(out.Width(), frame.width);
                ASSERT_EQ(out.Height(), frame.height);

                const int iw = frame.inner[p][0], ih = frame.inner[p][1];
                const int left = (frame.width - iw) / 2, top = (frame.height - ih) / 2;
                const int cx = frame.width / 2, cy = frame.height / 2;
                // The slide's white corners lie exactly inside the bands.
                for (auto [x, y] :
                     {std::pair{left, top}, {left + iw - 1, top}, {left, top + ih - 1}, {left + iw - 1, top + ih - 1}})
                    EXPECT_GT(Light(out.ReadPixel(x, y)), 200) << x << "," << y;
                if (left > 0) {
                    EXPECT_TRUE(IsBlackBand(out.ReadPixel(left / 2, cy)));
                    EXPECT_TRUE(IsBlackBand(out.ReadPixel(left - 2, cy), 40));
                    EXPECT_TRUE(IsBlackBand(out.ReadPixel(left + iw + 1, cy), 40));
                }
                if (top > 0) {
                    EXPECT_TRUE(IsBlackBand(out.ReadPixel(cx, top / 2)));
                    EXPECT_TRUE(IsBlackBand(out.ReadPixel(cx, top - 2), 40));
                    EXPECT_TRUE(IsBlackBand(out.ReadPixel(cx, top + ih + 1), 40));
                }
                // The disc is round and half the slide's height across.
                const int across = DarkRun(out, true, cy, left, left + iw),
                          down = DarkRun(out, false, cx, top, top + ih);
                EXPECT_NEAR(across, down, 3);
                EXPECT_NEAR(down, ih / 2, 3);
            }
        }
    }
}

TEST(FrameFit, PageNearlyTheFramesShapeFillsItToTheLastColumn)
{
    // 28 x 21 cm, at 96 dots per inch 1058 x 794: a hair wider than 4:3.
    for (auto [w, h] : {std::pair{640, 480}, {960, 720}}) {
        SCOPED_TRACE(std::to_string(w));
        engine::FakeEngine engine;
        engine.deck = {engine::MakeFakeSlide("a")};
        engine.slideWidth = 28 / 2.54f * 72;
        engine.slideHeight = 21 / 2.54f * 72;
        ConversionSettings settings;
        settings.SharpFont = 0;
        settings.Width = w;
        settings.Height = h;
        test::RecordingMessages messages;
        RasterImage out;
        ASSERT_TRUE(ExportFrame(engine, settings, out, messages));
        ASSERT_EQ(out.Width(), w);
        for (int x : {0, w - 1}) {
            for (int y : {0, h / 2, h - 1})
                EXPECT_GT(Light(out.ReadPixel(x, y)), 150) << x << "," << y << ": the grey slide, not the band";
        }
    }
}

// The ink of a page: the bounding box of the pixels that differ from the
// page's ground, relative to the slide's area inside the frame.
struct Ink {
    double left = 1, top = 1, right = 0, bottom = 0;
};

Ink InkOf(const RasterImage& image, int left, int top, int iw, int ih, bool darkGround)
{
    Ink ink;
    for (int y = top; y < top + ih; ++y) {
        for (int x = left; x < left + iw; ++x) {
            const int l = Light(image.ReadPixel(x, y));
            if (darkGround ? l > 128 : l < 128) {
                // Rows are stored bottom-up: row 0 is the bottom.
                const double fx = double(x - left) / iw, fy = 1 - double(y - top + 1) / ih;
                ink.left = std::min(ink.left, fx);
                ink.right = std::max(ink.right, fx);
                ink.top = std::min(ink.top, fy);
                ink.bottom = std::max(ink.bottom, fy);
            }
        }
    }
    return ink;
}

TEST(FrameFit, HelpAndEndPagesAreShownWholeInEveryFrame)
{
    struct Case {
        int width, height;
        int left; // band width: both pages are 4:3
    } cases[] = {{640, 480, 0}, {800, 600, 0}, {1280, 720, 160}};
    std::vector<Ink> help, end;
    for (const Case& c : cases) {
        for (int sharp : {1, 0}) {
            SCOPED_TRACE(std::to_string(c.width) + " SharpFont " + std::to_string(sharp));
            ConversionSettings settings;
            settings.SharpFont = sharp;
            settings.Width = c.width;
            settings.Height = c.height;
            test::RecordingMessages messages;
            RasterImage helpPage, endPage;
            ASSERT_TRUE(PreparePage(215, "slide_hlp.wmf", settings, helpPage, messages));
            ASSERT_TRUE(PreparePage(214, "slide_end.wmf", settings, endPage, messages));
            for (const RasterImage* page : {&helpPage, &endPage}) {
                ASSERT_EQ(page->Width(), c.width);
                ASSERT_EQ(page->Height(), c.height);
                if (c.left > 0) {
                    EXPECT_TRUE(IsBand(page->ReadPixel(c.left - 2, c.height / 2)));
                    EXPECT_TRUE(IsBand(page->ReadPixel(c.width - c.left + 1, c.height / 2)));
                }
            }
            const int iw = c.width - 2 * c.left;
            help.push_back(InkOf(helpPage, c.left, 0, iw, c.height, false));
            end.push_back(InkOf(endPage, c.left, 0, iw, c.height, true));
        }
    }
    // The same page at every size: the end text centred, the help page's
    // last shortcut row near its foot.
    for (const Ink& e : end) {
        EXPECT_NEAR((e.left + e.right) / 2, 0.5, 0.02);
        EXPECT_LT(e.bottom, 0.3);
    }
    for (const Ink& h : help) {
        EXPECT_NEAR(h.left, help[0].left, 0.01);
        EXPECT_NEAR(h.right, help[0].right, 0.01);
        EXPECT_NEAR(h.bottom, help[0].bottom, 0.01);
        EXPECT_GT(h.bottom, 0.75);
        EXPECT_GT(h.right, 0.75);
    }
}

} // namespace
} // namespace slidewell
