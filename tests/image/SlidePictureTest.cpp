// Slide picture preparation: names, loading, fitting into the frame, encoding.
#include "image/SlidePicture.h"

#include "image/RasterImage.h"
#include "image/WmfWriter.h"
#include "tests/image/ImageTestUtil.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestJpeg.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <map>
#include <optional>

namespace slidewell {
namespace {

using test::Bgr;

// Each test gets a temporary directory, writes picture files into it and runs PrepareSlidePicture
// through Prepare, which records shown messages and keeps the JPEG bytes for checks.
class SlidePictureTest : public testing::Test {
protected:
    // A flat-coloured 24-bit BMP file.
    std::string Bmp(const std::string& name, int w, int h, std::uint32_t colour = Bgr(200, 100, 50))
    {
        RasterImage image;
        image.Allocate(w, h, 24, ImageFormat::Unknown);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x)
                image.WritePixel(x, y, colour);
        return Save(name, image, ImageFormat::Bmp);
    }
    std::string Save(const std::string& name, RasterImage& image, ImageFormat format)
    {
        std::uint8_t* buffer = nullptr;
        std::size_t size = 0;
        EXPECT_TRUE(image.EncodeToBuffer(buffer, size, format));
        std::string path = dir / name;
        test::WriteFileBytes(path, std::string(reinterpret_cast<char*>(buffer), size));
        // The encoder's buffer is released with std::free once its bytes are written out.
        std::free(buffer);
        return path;
    }
    // Runs the preparation and decodes the JPEG it hands out.
    std::int32_t Prepare(const std::string& path, RasterImage* decoded = nullptr)
    {
        std::vector<std::uint8_t> jpeg;
        // The frame is passed as width, height and JPEG quality from settings.
        if (!PrepareSlidePicture(slideImage, path, {settings.Width, settings.Height, settings.JpgQlt}, background,
                                 jpeg, messages)) {
            // A failed preparation must hand out no bytes; -1 marks the failure to the tests.
            EXPECT_TRUE(jpeg.empty());
            return -1;
        }
        EXPECT_FALSE(jpeg.empty());
        if (decoded) {
            EXPECT_TRUE(test::Decode(*decoded, jpeg, ImageFormat::Jpeg));
        }
        // Kept so tests can inspect the encoded bytes and their size.
        jpegBytes = jpeg;
        return static_cast<std::int32_t>(jpeg.size());
    }

    test::TempDir dir;
    RasterImage slideImage;
    // The frame the pictures are made for.
    struct {
        std::int32_t Width = 640, Height = 480;
        int JpgQlt = 90;
        int SharpFont = 1;
    } settings;
    std::uint32_t background = 0;
    test::RecordingMessages messages;
    std::vector<std::uint8_t> jpegBytes;
};

TEST_F(SlidePictureTest, PictureTypeComesFromTheLastThreeCharacters)
{
    RasterImage gradient;
    test::MakeGradient(gradient, 64, 48);
    const std::string bmp = test::ReadFileBytes(Save("source.bmp", gradient, ImageFormat::Bmp));
    const std::string jpg = test::ReadFileBytes(Save("source.jpg", gradient, ImageFormat::Jpeg));
    const auto page = WmfWriter(0, 0, 576, 432, 576).Finish();
    const std::string wmf(page.begin(), page.end());
    struct Case {
        const char* name;
        const std::string& content;
        bool accepted;
    } cases[] = {{"Slide1.bmp", bmp, true},   {"Slide1.BMP", bmp, true},  {"Slide1.JPG", jpg, true},
                 {"page.wmf", wmf, true},     {"Slide1.jpeg", jpg, true}, {"Slide1.JPEG", jpg, true},
                 {"Slide1.png", bmp, false},  {"jpeg", jpg, false},       {"mp", bmp, false}};
    // Case does not matter, and "Slide1.jpeg" loads, yet a bare "jpeg" with the same last three
    // characters is refused. Accepted names load without a message; each refused one gives exactly
    // one message.
    for (const Case& c : cases) {
        messages.shown.clear();
        test::WriteFileBytes(dir / c.name, c.content);
        std::int32_t n = Prepare(dir / c.name);
        if (c.accepted) {
            EXPECT_GT(n, 0) << c.name;
            EXPECT_TRUE(messages.shown.empty()) << c.name;
        } else {
            EXPECT_EQ(n, -1) << c.name;
            EXPECT_EQ(messages.shown, std::vector<std::string>{"Unknown picture file type"}) << c.name;
        }
    }
}

// A small JPEG whose frame header claims width x height.
std::string JpegClaiming(int width, int height)
{
    std::vector<std::uint8_t> bytes = test::SolidJpeg(16, 16, 0x808080, 75);
    // The bound i + 8 < size keeps the writes at i + 5 to i + 8 inside the buffer.
    for (std::size_t i = 0; i + 8 < bytes.size(); ++i) {
        // FF C0 starts a baseline frame header: two length bytes and one precision byte, then
        // height and width, each big-endian. 20000 is 0x4E20, written as 0x4E then 0x20.
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes[i + 5] = std::uint8_t(height >> 8), bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8), bytes[i + 8] = std::uint8_t(width);
            break;
        }
    }
    return std::string(bytes.begin(), bytes.end());
}

TEST_F(SlidePictureTest, UnloadableFilesNameThePathAndTheReason)
{
    std::string hugeBmp(54, '\0');
    // A header-only BMP claiming 16384 x 16384 at 24 bits: rows of 49152 bytes times 16384 rows
    // make the 805306368 bytes the reason names.
    const std::vector<std::uint8_t> header = test::BmpFile(test::InfoHeader(16384, 16384, 24), {}, {});
    hugeBmp.assign(header.begin(), header.end());
    struct Case {
        const char* name;
        std::optional<std::string> content;
        const char* reason;
    } cases[] = {
        {"missing.bmp", std::nullopt, ""},
        {"junk.jpg", std::string(300, 'x'), "\nNot a JPEG file: starts with 0x78 0x78"},
        {"claims16384.bmp", hugeBmp, "\nTruncated BMP: 0 of 805306368 bytes of pixels"},
        {"claims20000.jpg", JpegClaiming(20000, 20000), "\nPicture too large: 20000 x 20000 pixels"},
        {"claims16000.jpg", JpegClaiming(16000, 16000), "\nPicture too large: 16000 x 16000 pixels"},
    };
    for (const Case& c : cases) {
        const std::string path = dir / c.name;
        if (c.content)
            test::WriteFileBytes(path, *c.content);
        messages.shown.clear();
        // The reason, when there is one, follows the path on a new line within the same message. A
        // missing file gets no reason.
        EXPECT_EQ(Prepare(path), -1) << c.name;
        EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't load image file " + path + "!" + c.reason});
    }
}

TEST_F(SlidePictureTest, PictureThatEndsEarlyIsShownWithAWarning)
{
    settings.Width = 320;
    settings.Height = 240;
    RasterImage gradient;
    test::MakeGradient(gradient, 320, 240);
    const std::string whole = test::ReadFileBytes(Save("whole.jpg", gradient, ImageFormat::Jpeg));
    const std::string path = dir / "Slide1.jpg";
    // Three quarters of the file: the decode still yields a 320-wide picture and one warning.
    test::WriteFileBytes(path, whole.substr(0, whole.size() * 3 / 4));
    RasterImage out;
    EXPECT_GT(Prepare(path, &out), 0);
    EXPECT_EQ(out.Width(), 320);
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"The picture file " + path + " ends early: part of the slide is blank."});

    messages.shown.clear();
    // The whole file then loads silently: the early-end warning belongs to one picture only.
    test::WriteFileBytes(path, whole);
    EXPECT_GT(Prepare(path), 0);
    EXPECT_TRUE(messages.shown.empty()) << "the warning does not stick to the next picture";
}

TEST_F(SlidePictureTest, FrameSizedPictureIsNeverResampled)
{
    for (int sharp : {0, 1}) {
        settings.SharpFont = sharp;
        RasterImage out;
        ASSERT_GT(Prepare(Bmp("Slide1.bmp", 640, 480), &out), 0);
        EXPECT_EQ(out.Width(), 640);
        EXPECT_EQ(out.Height(), 480);
        // Red must stay within 3 of 200 after JPEG encoding.
        EXPECT_NEAR(int(out.ReadPixel(0, 0) >> 16 & 0xFF), 200, 3);
    }
}

TEST_F(SlidePictureTest, SharpFontFitsOtherSizesLikeAnyPicture)
{
    settings.SharpFont = 1;
    RasterImage out;
    ASSERT_GT(Prepare(Bmp("Slide1.bmp", 960, 720), &out), 0);
    EXPECT_EQ(out.Width(), 640);
    EXPECT_EQ(out.Height(), 480);
}

TEST_F(SlidePictureTest, LargerPictureIsAveragedDownToFillTheFrame)
{
    settings.SharpFont = 0;
    RasterImage out;
    // 960 x 720 and 640 x 480 are both 4:3, so the picture fills the frame and the flat colour
    // survives within 4 per channel.
    ASSERT_GT(Prepare(Bmp("Slide1.bmp", 960, 720, Bgr(10, 120, 250)), &out), 0);
    EXPECT_EQ(out.Width(), 640);
    EXPECT_EQ(out.Height(), 480);
    for (auto [x, y] : {std::pair{0, 0}, {639, 479}, {320, 240}}) {
        std::uint32_t p = out.ReadPixel(x, y);
        EXPECT_NEAR(int(p >> 16 & 0xFF), 10, 4);
        EXPECT_NEAR(int(p >> 8 & 0xFF), 120, 4);
        EXPECT_NEAR(int(p & 0xFF), 250, 4);
    }
}

TEST_F(SlidePictureTest, OtherAspectIsLetterBoxedOnTheBackground)
{
    settings.SharpFont = 0;
    settings.Width = 1280;
    settings.Height = 720;
    background = WmfWriter::Rgb(0, 0, 255); // GDI value: blue bands
    Bmp("Slide1.bmp", 800, 600, 0xFFFFFF);
    ASSERT_TRUE(slideImage.LoadFile((dir / "Slide1.bmp").c_str(), ImageFormat::Bmp));
    // 800 x 600 scaled to the frame's 720 rows is 960 wide. That leaves (1280 - 960) / 2 = 160
    // columns of background on each side: columns 0 to 159 and 1120 to 1279 are bands, and 160 to
    // 1119 are picture.
    ASSERT_TRUE(FitPictureToFrame(slideImage, settings.Width, settings.Height, background));
    ASSERT_EQ(slideImage.Width(), 1280);
    ASSERT_EQ(slideImage.Height(), 720);
    for (int y : {0, 360, 719}) {
        EXPECT_EQ(slideImage.ReadPixel(159, y), Bgr(0, 0, 255)) << y;
        EXPECT_EQ(slideImage.ReadPixel(160, y), 0xFFFFFFu) << y;
        EXPECT_EQ(slideImage.ReadPixel(1119, y), 0xFFFFFFu) << y;
        EXPECT_EQ(slideImage.ReadPixel(1120, y), Bgr(0, 0, 255)) << y;
    }
}

TEST_F(SlidePictureTest, OddRemainderPutsTheExtraPixelRightAndBelow)
{
    settings.SharpFont = 0;
    settings.Width = 100;
    settings.Height = 51;
    Bmp("Slide1.bmp", 100, 50, 0xFFFFFF);
    ASSERT_TRUE(slideImage.LoadFile((dir / "Slide1.bmp").c_str(), ImageFormat::Bmp));
    // 100 x 50 keeps scale 1 across the 100 columns, leaving one spare row and no spare column.
    ASSERT_TRUE(FitPictureToFrame(slideImage, settings.Width, settings.Height, 0));
    // 51 - 50 = 1: y offset 0, so the band row is at the bottom (first row in memory).
    EXPECT_EQ(slideImage.ReadPixel(50, 0), 0u);
    EXPECT_EQ(slideImage.ReadPixel(50, 50), 0xFFFFFFu);
}

TEST_F(SlidePictureTest, PictureThatScalesToNothingCannotBeAdjusted)
{
    settings.SharpFont = 0;
    // Fitting 10000 x 5 into 640 x 480 scales by 640 / 10000 = 0.064, so the 5 rows become 0.32,
    // less than one row.
    EXPECT_EQ(Prepare(Bmp("Slide1.bmp", 10000, 5)), -1);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Failed to adjust imagae"});
}

TEST_F(SlidePictureTest, JpegInsideABmpNameStillLoads)
{
    RasterImage image;
    test::MakeGradient(image, 640, 480);
    std::string jpeg = Save("x.jpg", image, ImageFormat::Jpeg);
    std::string disguised = dir / "Slide2.bmp";
    test::WriteFileBytes(disguised, test::ReadFileBytes(jpeg));
    // The content is read as JPEG despite the .bmp name, and no message is shown.
    EXPECT_GT(Prepare(disguised), 0);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(SlidePictureTest, FrameSizedGreyPictureStaysGrey)
{
    RasterImage grey;
    grey.Allocate(64, 48, 8, ImageFormat::Unknown);
    grey.FillGreyPalette();
    std::memset(grey.Bits(), 90, grey.header.biSizeImage);
    std::string path = Save("Slide1.bmp", grey, ImageFormat::Bmp);

    settings.SharpFont = 1;
    settings.Width = 64;
    settings.Height = 48;
    RasterImage out;
    ASSERT_GT(Prepare(path, &out), 0);
    // At the frame's own size the grey picture is encoded as it is and comes back with 8 bits.
    EXPECT_EQ(out.Depth(), 8) << "one-component JPEG";

    settings.Width = 640;
    settings.Height = 480;
    RasterImage colour;
    ASSERT_GT(Prepare(path, &colour), 0);
    // A different frame size sends it through the canvas, which gives 24 bits.
    EXPECT_EQ(colour.Depth(), 24) << "fitted through the canvas";
    EXPECT_EQ(colour.Width(), 640);
}

TEST_F(SlidePictureTest, MetafilePageIsRenderedAndFitted)
{
    // 5760 x 4320 is 4:3 like the 640 x 480 frame, and the empty page renders in the window
    // colour.
    WmfWriter w(0, 0, 5760, 4320, 576);
    std::string path = dir / "slide_end.wmf";
    auto bytes = w.Finish();
    test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
    settings.SharpFont = 0;
    RasterImage out;
    ASSERT_GT(Prepare(path, &out), 0);
    EXPECT_EQ(out.Width(), 640);
    EXPECT_EQ(out.Height(), 480);
    EXPECT_GT(out.ReadPixel(10, 10) & 0xFF, 240u) << "white window colour";
}

TEST_F(SlidePictureTest, QualityIsTheLowByteOfJpgQlt)
{
    settings.SharpFont = 1;
    RasterImage gradient;
    test::MakeGradient(gradient, 160, 120);
    const std::string detailed = Save("Slide2.bmp", gradient, ImageFormat::Bmp);
    std::map<int, std::size_t> sizes;
    // 256 & 0xFF is 0, so 256 must encode exactly like 0. File size then grows with quality from 0
    // to 50 to 100.
    for (int quality : {0, 50, 100, 256}) {
        settings.JpgQlt = quality;
        ASSERT_GT(Prepare(detailed), 0) << quality;
        sizes[quality] = jpegBytes.size();
        EXPECT_EQ(slideImage.jpegQuality, quality & 0xFF);
    }
    EXPECT_EQ(sizes[0], sizes[256]);
    EXPECT_LT(sizes[0], sizes[50]);
    EXPECT_LT(sizes[50], sizes[100]);
}

TEST_F(SlidePictureTest, ResolutionOfTheFileReachesTheJpeg)
{
    settings.SharpFont = 1;
    RasterImage image;
    test::MakeGradient(image, 32, 32);
    image.SetDpiX(72);
    image.SetDpiY(72);
    ASSERT_GT(Prepare(Save("Slide1.bmp", image, ImageFormat::Bmp)), 0);
    // In a JFIF header byte 13 is the density unit, 1 meaning dots per inch, and bytes 14 and 15
    // hold the big-endian horizontal density, whose low byte is 72.
    EXPECT_EQ(jpegBytes[13], 1);
    EXPECT_EQ(jpegBytes[15], 72);
}

} // namespace
} // namespace slidewell
