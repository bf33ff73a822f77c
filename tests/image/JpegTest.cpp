// The JPEG reader and writer over the library, and the marker pre-pass.
#include "image/JpegImage.h"
#include "tests/image/ImageTestUtil.h"
#include "tests/support/TestJpeg.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <map>

namespace slidewell {
namespace {

using test::Bgr;
using test::Bytes;

// After this marker, bytes 2-3 are the length, 4 the precision, 5-6 the height, 7-8 the width and
// 9 the component count, followed by three bytes per component (id, sampling, table). This puts
// the sampling bytes of components 1, 2 and 3 at 11, 14 and 17.
const std::uint8_t kStartOfFrame[] = {0xFF, 0xC0};

// Copies the block that EncodeToBuffer allocates into a vector and frees it; on failure the
// pointer stays null and the vector is empty.
std::vector<std::uint8_t> Encode(RasterImage& image)
{
    std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    EXPECT_TRUE(image.EncodeToBuffer(buffer, size, ImageFormat::Jpeg)) << image.lastError;
    std::vector<std::uint8_t> out(buffer, buffer + size);
    std::free(buffer);
    return out;
}

std::vector<std::uint8_t> GradientJpeg(int quality = 90)
{
    RasterImage image;
    test::MakeGradient(image, 40, 30);
    image.jpegQuality = static_cast<std::uint8_t>(quality);
    return Encode(image);
}

// Returns the largest difference of any single channel over a's size; shifts 0, 8 and 16 pick
// blue, green and red, and the top byte is ignored.
int MaxDifference(const RasterImage& a, const RasterImage& b)
{
    int worst = 0;
    for (int y = 0; y < a.Height(); ++y)
        for (int x = 0; x < a.Width(); ++x) {
            std::uint32_t p = a.ReadPixel(x, y), q = b.ReadPixel(x, y);
            for (int s = 0; s < 24; s += 8)
                worst = std::max(worst, std::abs(int(p >> s & 0xFF) - int(q >> s & 0xFF)));
        }
    return worst;
}

TEST(JpegRoundTrip, GradientComesBackClose)
{
    RasterImage image;
    test::MakeGradient(image, 40, 30);
    image.jpegQuality = 90;
    RasterImage back;
    ASSERT_TRUE(test::Decode(back, Encode(image), ImageFormat::Jpeg)) << back.lastError;
    // At quality 90 no channel may move by more than 12 levels.
    EXPECT_LE(MaxDifference(image, back), 12);
}

TEST(JpegRoundTrip, ColourPictureKeepsItsChannelsInPlace)
{
    RasterImage image;
    test::MakeGradient(image, 40, 30);
    // A red block in the bottom-left corner and a blue one at the top right.
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 8; ++x) {
            image.WritePixel(x, y, Bgr(255, 0, 0));
            // Because rows run bottom-up, y 0-7 is the bottom edge and x 32-39, y 22-29 is the
            // top-right corner of the 40 x 30 picture.
            image.WritePixel(32 + x, 22 + y, Bgr(0, 0, 255));
        }
    image.jpegQuality = 90;
    auto bytes = Encode(image);
    ASSERT_GT(bytes.size(), 100u);
    // The file must start with the FF D8 marker and end with FF D9.
    EXPECT_EQ(bytes[0], 0xFF);
    EXPECT_EQ(bytes[1], 0xD8);
    EXPECT_EQ(bytes[bytes.size() - 2], 0xFF);
    EXPECT_EQ(bytes.back(), 0xD9);

    RasterImage back;
    ASSERT_TRUE(test::Decode(back, bytes, ImageFormat::Jpeg)) << back.lastError;
    EXPECT_EQ(back.Width(), 40);
    EXPECT_EQ(back.Height(), 30);
    EXPECT_EQ(back.Depth(), 24);
    EXPECT_EQ(back.format, ImageFormat::Jpeg);
    // (3, 3) lies inside the red block and (36, 26) inside the blue one; high red with low blue
    // (and the reverse) shows that the channels were not swapped.
    std::uint32_t red = back.ReadPixel(3, 3), blue = back.ReadPixel(36, 26);
    EXPECT_GT(red >> 16 & 0xFF, 200u);
    EXPECT_LT(red & 0xFF, 50u);
    EXPECT_GT(blue & 0xFF, 200u);
    EXPECT_LT(blue >> 16 & 0xFF, 50u);
}

TEST(JpegRoundTrip, HigherQualityIsCloserAndBigger)
{
    RasterImage image;
    test::MakeGradient(image, 64, 48);
    image.jpegQuality = 30;
    auto low = Encode(image);
    image.jpegQuality = 95;
    auto high = Encode(image);
    // At quality 95 the file must be larger and the decoded picture closer to the original than at
    // quality 30.
    EXPECT_GT(high.size(), low.size());
    RasterImage a, b;
    ASSERT_TRUE(test::Decode(a, low, ImageFormat::Jpeg));
    ASSERT_TRUE(test::Decode(b, high, ImageFormat::Jpeg));
    EXPECT_LT(MaxDifference(image, b), MaxDifference(image, a));
}

TEST(JpegRoundTrip, GreyRampIsOneComponentBothWays)
{
    RasterImage grey;
    grey.Allocate(16, 8, 8, ImageFormat::Unknown);
    grey.FillGreyPalette();
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            grey.WriteIndex(x, y, static_cast<std::uint8_t>(x * 16));
    auto bytes = Encode(grey);
    // Start-of-frame: FF C0, length, precision, height, width, components.
    auto sof = std::search(bytes.begin(), bytes.end(), std::begin(kStartOfFrame), std::end(kStartOfFrame));
    ASSERT_NE(sof, bytes.end());
    EXPECT_EQ(*(sof + 9), 1) << "one component";

    RasterImage back;
    ASSERT_TRUE(test::Decode(back, bytes, ImageFormat::Jpeg));
    EXPECT_EQ(back.Depth(), 8);
    EXPECT_TRUE(back.HasGreyPalette());
    EXPECT_NEAR(back.ReadIndex(10, 4), 160, 4);
}

// 0x22 means 2 x 2 luma sampling, so chroma is halved both ways; 0x11 keeps every chroma sample.
// Colour content at quality 85 or higher gets 0x11. Lower quality, or equal-channel content, gets
// 0x22. The chroma components are 0x11 in every case.
TEST(JpegWriter, ColourKeepsEveryChromaSampleFromQuality85)
{
    struct Case {
        int quality;
        bool colour;
        int lumaSampling; // horizontal and vertical factor of the first component
    };
    std::map<int, int> colourError;
    const Case cases[] = {{84, true, 0x22}, {85, true, 0x11}, {90, true, 0x11}, {100, true, 0x11},
                 {50, true, 0x22}, {90, false, 0x22}, {100, false, 0x22}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.quality) + (c.colour ? " colour" : " grey"));
        RasterImage image;
        image.Allocate(32, 16, 24, ImageFormat::Unknown);
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 32; ++x)
                image.WritePixel(x, y, c.colour && x == 31 && y == 0 ? Bgr(200, 200, 40) : Bgr(x * 8, x * 8, x * 8));
        image.jpegQuality = static_cast<std::uint8_t>(c.quality);
        const auto jpeg = Encode(image);
        const auto sof = std::search(jpeg.begin(), jpeg.end(), std::begin(kStartOfFrame), std::end(kStartOfFrame));
        ASSERT_NE(sof, jpeg.end()) << "baseline";
        ASSERT_EQ(sof[9], 3) << "three components";
        EXPECT_EQ(sof[11], c.lumaSampling);
        EXPECT_EQ(sof[14], 0x11);
        EXPECT_EQ(sof[17], 0x11);
        RasterImage back;
        ASSERT_TRUE(test::Decode(back, jpeg, ImageFormat::Jpeg));
        if (c.colour)
            colourError[c.quality] = MaxDifference(image, back);
    }
    // The one yellow pixel on grey: halved chroma smears it away.
    EXPECT_LT(colourError[85] * 2, colourError[84]);
}

// The rows go straight to EncodeBgrxJpeg and must give exactly the same bytes as encoding the same
// picture through RasterImage.
TEST(JpegWriter, DrawnRowsGiveTheBytesOfTheSamePicture)
{
    // Top row first, four bytes a pixel, rows padded past the pixels.
    const int w = 33, h = 17;
    // With w = 33 the stride is 144 bytes, 12 past the pixels; the padding and each pixel's fourth
    // byte keep 0xAB.
    const std::size_t stride = w * 4 + 12;
    struct Case {
        int quality;
        bool colour;
    };
    for (const Case c : {Case{90, true}, Case{84, true}, Case{90, false}}) {
        SCOPED_TRACE(std::to_string(c.quality) + (c.colour ? " colour" : " grey"));
        RasterImage picture;
        picture.Allocate(w, h, 24, ImageFormat::Unknown);
        std::vector<std::uint8_t> rows(stride * h, 0xAB);
        for (int y = 0; y < h; ++y)
            for (int x = 0; x < w; ++x) {
                // Red reaches 32 * 7 = 224, green 16 * 15 = 240 and blue 48 * 5 = 240, so every
                // value fits in a byte.
                const int r = x * 7, g = c.colour ? y * 15 : r, b = c.colour ? (x + y) * 5 : r;
                picture.WritePixel(x, h - 1 - y, Bgr(r, g, b)); // our rows run bottom-up
                std::uint8_t* p = rows.data() + std::size_t(y) * stride + std::size_t(x) * 4;
                p[0] = std::uint8_t(b);
                p[1] = std::uint8_t(g);
                p[2] = std::uint8_t(r);
            }
        picture.jpegQuality = std::uint8_t(c.quality);
        std::uint8_t* bytes = nullptr;
        std::size_t size = 0;
        std::string error;
        ASSERT_TRUE(EncodeBgrxJpeg(rows.data(), stride, w, h, c.quality, 96, bytes, size, error)) << error;
        const std::vector<std::uint8_t> direct(bytes, bytes + size);
        std::free(bytes);
        EXPECT_EQ(direct, Encode(picture));
    }
}

TEST(JpegWriter, RefusesColourPalettes)
{
    RasterImage bw;
    bw.Allocate(8, 8, 1, ImageFormat::Unknown);
    // Palette entries are four bytes each: black, then white.
    const std::uint8_t pal[] = {0, 0, 0, 0, 255, 255, 255, 0};
    bw.SetPalette(pal, 2);
    std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    EXPECT_FALSE(bw.EncodeToBuffer(buffer, size, ImageFormat::Jpeg));
    EXPECT_STREQ(bw.lastError, "JPEG can save only RGB or GreyScale images");
    EXPECT_EQ(buffer, nullptr);
}

TEST(JpegWriter, DensityFieldsCarryTheResolution)
{
    RasterImage image;
    test::MakeGradient(image, 8, 8);
    image.SetDpiX(150);
    image.SetDpiY(300);
    auto bytes = Encode(image);
    // SOI (2 bytes), the APP0 marker (2) and the length (2) put the identifier at offset 6. The
    // unit is at 13, and the X and Y densities are big-endian at 14-15 and 16-17.
    ASSERT_EQ(std::string(bytes.begin() + 6, bytes.begin() + 10), "JFIF");
    EXPECT_EQ(bytes[13], 1); // dots per inch
    EXPECT_EQ(bytes[14] << 8 | bytes[15], 150);
    EXPECT_EQ(bytes[16] << 8 | bytes[17], 300);
}

// A stream that takes nothing.
class FullDisk : public MemoryImageStream {
public:
    FullDisk() : MemoryImageStream(static_cast<std::uint8_t*>(std::malloc(1)), 0, true) {}
    std::size_t Write(const void*, std::size_t, std::size_t) override { return 0; }
};

TEST(JpegWriter, RefusedWritesFailWithTheLibrarysText)
{
    RasterImage image;
    // A 200 x 200 picture fails when a full buffer is flushed during compression. A 4 x 4 picture
    // only fails at the final flush; both report the same library text.
    test::MakeGradient(image, 200, 200); // more than one 4096-byte buffer
    FullDisk disk;
    EXPECT_FALSE(image.EncodeStream(disk, ImageFormat::Jpeg));
    EXPECT_STREQ(image.lastError, "Output file write error --- out of disk space?");

    RasterImage small;
    test::MakeGradient(small, 4, 4); // everything in the last partial buffer
    FullDisk disk2;
    EXPECT_FALSE(small.EncodeStream(disk2, ImageFormat::Jpeg));
    EXPECT_STREQ(small.lastError, "Output file write error --- out of disk space?");
}

// Takes the bytes by value, so the caller's copy is unchanged; the offsets are the JFIF fields
// checked above.
std::vector<std::uint8_t> WithDensity(std::vector<std::uint8_t> jpeg, int unit, int x, int y)
{
    jpeg[13] = static_cast<std::uint8_t>(unit);
    jpeg[14] = static_cast<std::uint8_t>(x >> 8);
    jpeg[15] = static_cast<std::uint8_t>(x);
    jpeg[16] = static_cast<std::uint8_t>(y >> 8);
    jpeg[17] = static_cast<std::uint8_t>(y);
    return jpeg;
}

std::vector<std::uint8_t> WithoutJfif(const std::vector<std::uint8_t>& jpeg)
{
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    // Skips offsets 2 to 19, the APP0 marker plus its 16-byte segment.
    out.insert(out.end(), jpeg.begin() + 20, jpeg.end()); // APP0 is 2 + 16 bytes
    return out;
}

// An EXIF block (little- or big-endian TIFF) saying value/1 per unit; the
// unit is a short unless unitFormat names another TIFF type for unitBits.
std::vector<std::uint8_t> WithExif(const std::vector<std::uint8_t>& jpeg, std::uint32_t value, int unit, bool bigEndian,
                                   unsigned unitFormat = 3, std::uint32_t unitBits = 0)
{
    Bytes tiff;
    // Big-endian values are written high byte first by hand; little-endian ones go through Bytes.
    auto u16 = [&](unsigned v) { bigEndian ? tiff.u8(v >> 8).u8(v) : tiff.u16(v); };
    auto u32 = [&](std::uint32_t v) { bigEndian ? (tiff.u8(v >> 24).u8(v >> 16).u8(v >> 8).u8(v), void()) : (tiff.u32(v), void()); };
    tiff.text(bigEndian ? "MM" : "II");
    u16(42);
    u32(8);
    // Three 12-byte entries after the 2-byte count, plus the 4-byte next-IFD offset, end the IFD
    // at 8 + 2 + 36 + 4 = 50. That is where the X resolution rational sits, with Y at 58.
    u16(3);
    u16(282); u16(5); u32(1); u32(50);
    u16(283); u16(5); u32(1); u32(58);
    if (unitFormat == 3) {
        // A short occupies the first half of the 4-byte value field, so it is padded with a zero
        // short.
        u16(296); u16(3); u32(1); u16(static_cast<unsigned>(unit)); u16(0);
    } else {
        u16(296); u16(unitFormat); u32(1); u32(unitBits);
    }
    u32(0);
    u32(value); u32(1);
    u32(value); u32(1);
    Bytes app1;
    app1.u8(0xFF).u8(0xE1);
    // The segment length counts its own two bytes, the six-byte "Exif" header and the TIFF data.
    std::size_t length = 2 + 6 + tiff.size();
    app1.u8(length >> 8).u8(length).text(std::string("Exif\0\0", 6)).raw(tiff.data);
    // The EXIF segment is placed straight after SOI, ahead of any JFIF segment.
    std::vector<std::uint8_t> out(jpeg.begin(), jpeg.begin() + 2);
    out.insert(out.end(), app1.data.begin(), app1.data.end());
    out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
    return out;
}

TEST(JpegReader, ResolutionFromJfifAndExif)
{
    const auto base = GradientJpeg();
    struct Case {
        const char* what;
        std::vector<std::uint8_t> bytes;
        int dpi;
    } cases[] = {
        {"JFIF 72 per inch", WithDensity(base, 1, 72, 72), 72},
        {"JFIF unit 2, 38 per cm", WithDensity(base, 2, 38, 38), 97},
        {"JFIF aspect only", WithDensity(base, 0, 1, 1), 1},
        {"EXIF 300 per inch wins over JFIF", WithExif(WithDensity(base, 1, 72, 72), 300, 2, false), 300},
        {"EXIF big-endian", WithExif(base, 300, 2, true), 300},
        {"EXIF per centimetre", WithExif(base, 118, 3, false), 299},
        {"no JFIF, no EXIF", WithoutJfif(base), 1},
        {"EXIF unit not a number: no unit, resolution kept", WithExif(base, 300, 0, false, 11, 0x7FC00000), 96},
        {"EXIF unit out of range", WithExif(base, 300, 0, false, 4, 0xFFFFFFFF), 96},
    };
    for (const Case& c : cases) {
        RasterImage image;
        ASSERT_TRUE(test::Decode(image, c.bytes, ImageFormat::Jpeg)) << c.what << ": " << image.lastError;
        EXPECT_EQ(image.dpiX, c.dpi) << c.what;
        EXPECT_EQ(image.dpiY, c.dpi) << c.what;
    }
}

TEST(JpegMarkers, PrePassReadsTheFrameAndRestoresThePosition)
{
    auto bytes = WithExif(GradientJpeg(), 300, 2, false);
    ReadOnlyMemoryStream s(bytes.data(), bytes.size());
    JpegImage jpeg;
    // The pre-pass leaves the stream back at 0, so the full decoder reads from the start; EXIF
    // unit 2 appears as resolutionUnit 1, and the size comes from the start-of-frame segment.
    EXPECT_TRUE(jpeg.ReadJpegMarkers(s));
    EXPECT_EQ(s.Tell(), 0);
    EXPECT_TRUE(jpeg.markers.exifFound);
    EXPECT_FLOAT_EQ(jpeg.markers.xResolution, 300);
    EXPECT_FLOAT_EQ(jpeg.markers.resolutionUnit, 1);
    EXPECT_EQ(jpeg.markers.frameWidth, 40);
    EXPECT_EQ(jpeg.markers.frameHeight, 30);
    EXPECT_TRUE(jpeg.markers.isColor);
}

TEST(JpegMarkers, TooManySectionsEndThePrePass)
{
    auto base = GradientJpeg();
    std::vector<std::uint8_t> bytes(base.begin(), base.begin() + 2);
    for (int i = 0; i < 21; ++i)
        bytes.insert(bytes.end(), {0xFF, 0xFE, 0x00, 0x03, 'x'}); // comments
    bytes.insert(bytes.end(), base.begin() + 2, base.end());
    ReadOnlyMemoryStream s(bytes.data(), bytes.size());
    JpegImage jpeg;
    // The pre-pass gives up with its error text but keeps the comment it read; the failure does
    // not stop the decode below.
    EXPECT_FALSE(jpeg.ReadJpegMarkers(s));
    EXPECT_EQ(jpeg.markers.errorText, "Too many sections in jpg file");
    EXPECT_EQ(jpeg.markers.comment, "x");
    // The picture itself still decodes.
    RasterImage image;
    EXPECT_TRUE(test::Decode(image, bytes, ImageFormat::Jpeg));
}

TEST(JpegReader, TruncatedFileDecodesAndBrokenOnesFail)
{
    RasterImage large;
    test::MakeGradient(large, 300, 200);
    auto whole = Encode(large);
    RasterImage cut;
    // Three quarters of the file still gives a 300-wide picture, with truncated set; the whole
    // file leaves truncated clear.
    EXPECT_TRUE(test::Decode(cut, std::vector<std::uint8_t>(whole.begin(), whole.begin() + whole.size() * 3 / 4), ImageFormat::Jpeg))
        << cut.lastError;
    EXPECT_EQ(cut.Width(), 300);
    EXPECT_TRUE(cut.truncated);
    RasterImage full;
    ASSERT_TRUE(test::Decode(full, whole, ImageFormat::Jpeg));
    EXPECT_FALSE(full.truncated);
    auto base = GradientJpeg();

    RasterImage empty;
    EXPECT_FALSE(test::Decode(empty, {}, ImageFormat::Jpeg));
    EXPECT_STREQ(empty.lastError, "Empty input file");

    RasterImage text;
    EXPECT_FALSE(test::Decode(text, std::vector<std::uint8_t>(50, 'x'), ImageFormat::Jpeg));
    EXPECT_NE(std::string(text.lastError).find("Not a JPEG file"), std::string::npos) << text.lastError;

    auto huge = base; // frame size 65535 x 65535 in the start-of-frame segment
    auto sof = std::search(huge.begin(), huge.end(), std::begin(kStartOfFrame), std::end(kStartOfFrame));
    ASSERT_NE(sof, huge.end());
    // Bytes 5 to 8 after the marker are the height and width, so filling them with FF asks for
    // 65535 x 65535; the decode fails and the image stays empty.
    std::fill(sof + 5, sof + 9, 0xFF);
    RasterImage big;
    EXPECT_FALSE(test::Decode(big, huge, ImageFormat::Jpeg));
    EXPECT_TRUE(big.IsEmpty());
}

// CMYK files come from the test encoder: the program's writer only makes RGB and grey.
std::vector<std::uint8_t> CmykJpeg(std::uint8_t c, std::uint8_t m, std::uint8_t y, std::uint8_t k)
{
    const std::uint8_t ink[4] = {c, m, y, k};
    // Every pixel gets the same four ink values; the lambda ignores x and y and returns component
    // i.
    return test::EncodeTestJpeg({.width = 16, .height = 16, .components = 4, .quality = 100},
                                [&ink](int, int, int i) { return ink[i]; });
}

TEST(JpegReader, CmykBecomesTwentyFourBitsScaledByK)
{
    RasterImage image;
    ASSERT_TRUE(test::Decode(image, CmykJpeg(200, 100, 50, 128), ImageFormat::Jpeg)) << image.lastError;
    EXPECT_EQ(image.Depth(), 24);
    std::uint32_t p = image.ReadPixel(8, 8);
    // Each channel is its ink byte times K over 255: 200 * 128 / 255 = 100, 100 gives 50 and 50
    // gives 25, within 3.
    EXPECT_NEAR(int(p >> 16 & 0xFF), 200 * 128 / 255, 3); // red from the first byte
    EXPECT_NEAR(int(p >> 8 & 0xFF), 100 * 128 / 255, 3);
    EXPECT_NEAR(int(p & 0xFF), 50 * 128 / 255, 3);
}

} // namespace
} // namespace slidewell
