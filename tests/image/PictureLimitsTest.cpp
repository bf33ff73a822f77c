// Hostile pictures are refused with a reason, or drawn within their budget;
// a cancelled run stops any reader.
#include "base/RunCancel.h"
#include "image/JpegImage.h"
#include "image/MetafileImage.h"
#include "image/MetafilePlayer.h"
#include "image/SlidePicture.h"
#include "image/WmfWriter.h"
#include "tests/image/ImageTestUtil.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestJpeg.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <functional>
#include <string>

namespace slidewell {
namespace {

using test::Bytes;
using test::InfoHeader;

// Placeable, 100 x 100 pixels; records follow.
WmfWriter SmallWmf() { return WmfWriter(0, 0, 100, 100, 96); }

// Every rectangle covers the whole 100 x 100 picture, so the drawing work grows with count times
// the full area while the file stays small.
std::vector<std::uint8_t> FullCanvasRectangles(int count)
{
    WmfWriter w = SmallWmf();
    for (int i = 0; i < count; ++i)
        w.Rectangle(0, 0, 100, 100);
    return w.Finish();
}

// Only state records, which draw nothing, so the record count alone decides refusal. The 64-bit
// count lets a case ask for kMaxMetafileRecords + 1 records.
std::vector<std::uint8_t> StateRecords(std::uint64_t count)
{
    WmfWriter w = SmallWmf();
    for (std::uint64_t i = 0; i < count; ++i)
        w.SetBkMode(1);
    return w.Finish();
}

// Nested ellipses over the whole picture, as a radial gradient is written.
std::vector<std::uint8_t> RadialGradient(int steps)
{
    WmfWriter w(0, 0, 1000, 750, 96);
    w.SelectObject(w.CreatePen(5, 0, 0));
    // Each step insets by 2 across and 1.5 down, keeping the 1000 x 750 proportions; for i = 10
    // the ellipse spans (20, 15) to (980, 735).
    for (int i = 0; i < steps; ++i) {
        // One brush is created, selected, used and deleted per step, so only one brush object
        // exists at a time, however many steps there are.
        const int brush = w.CreateBrush(0, WmfWriter::Rgb(i, i, 255));
        w.SelectObject(brush);
        w.Ellipse(i * 2, i * 3 / 2, 1000 - i * 2, 750 - i * 3 / 2);
        w.DeleteObject(brush);
    }
    return w.Finish();
}

std::vector<std::uint8_t> ManyScanJpeg()
{
    // Putting every coefficient in its own scan gives test::kCoefficientAloneScans scans, which
    // the budget test asserts is above kMaxJpegScans. The value x * 16 + y stays within a byte on
    // 16 x 16: the largest is 15 * 16 + 15 = 255.
    return test::EncodeTestJpeg({.width = 16, .height = 16, .components = 1, .everyCoefficientAlone = true},
                                [](int x, int y, int) { return static_cast<std::uint8_t>(x * 16 + y); });
}

// One refused input. It holds a generator for its bytes, run inside the test rather than when the
// suite is built, the reader to use, and the prefix the error must begin with.
struct HostileCase {
    const char* name;
    std::function<std::vector<std::uint8_t>()> bytes;
    ImageFormat format;
    const char* reason;  // the start of lastError
};

// Lets gtest name a failing case by its name instead of printing the struct's bytes.
void PrintTo(const HostileCase& c, std::ostream* out) { *out << c.name; }

class HostilePicture : public testing::TestWithParam<HostileCase> {};

TEST_P(HostilePicture, IsRefusedWithItsReason)
{
    const HostileCase& c = GetParam();
    RasterImage image;
    EXPECT_FALSE(test::Decode(image, c.bytes(), c.format));
    // rfind from position 0 can only match at the start, so 0 means lastError begins with the
    // reason; any counts after the prefix may vary.
    EXPECT_EQ(0u, std::string(image.lastError).rfind(c.reason, 0)) << image.lastError;
    // A refused picture must leave no partly filled pixels behind.
    EXPECT_TRUE(image.IsEmpty());
}

INSTANTIATE_TEST_SUITE_P(
    Pictures, HostilePicture,
    testing::Values(
        // 280 KB that once kept the player busy for minutes at full size.
        HostileCase{"FullCanvasRectangles", [] { return FullCanvasRectangles(20000); }, ImageFormat::Metafile,
                    "Metafile too costly to draw"},
        HostileCase{"RecordsBeyondTheCap", [] { return StateRecords(kMaxMetafileRecords + 1); },
                    ImageFormat::Metafile, "Metafile too costly to draw"},
        HostileCase{"ProgressiveScansBeyondTheCap", ManyScanJpeg, ImageFormat::Jpeg,
                    "Progressive JPEG with more than 500 scans"}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(PictureBudget, OrdinaryDrawingFitsItsBudget)
{
    // Ties the many-scan JPEG among the hostile cases to the scan cap at compile time, so that
    // case cannot quietly fall under the limit.
    static_assert(test::kCoefficientAloneScans > kMaxJpegScans);
    RasterImage image;
    ASSERT_TRUE(test::Decode(image, RadialGradient(255), ImageFormat::Metafile)) << image.lastError;
    // The centre (500, 375) is covered by the last ellipse drawn, whose brush was made with i =
    // 254, so all 255 steps were drawn within the budget.
    EXPECT_EQ(image.ReadPixel(500, 375), test::Bgr(254, 254, 255)) << "the innermost ellipse is drawn";
}

// A stream whose file claims more bytes than the cap; only the headers are there.
class LongStream : public ReadOnlyMemoryStream {
public:
    using ReadOnlyMemoryStream::ReadOnlyMemoryStream;
    // Only Size is overridden: the buffer holds the real bytes, but the reader is told the file is
    // 1024 bytes longer than the cap.
    long Size() override { return static_cast<long>(MetafileImage::kMaxBytes + 1024); }
};

TEST(PictureBudget, MetafileLongerThanTheCapIsNotRead)
{
    std::vector<std::uint8_t> bytes = SmallWmf().Finish();
    // Metafile header, size in 16-bit words (at 22 + 6): just over the cap.
    const std::uint32_t words = static_cast<std::uint32_t>(MetafileImage::kMaxBytes / 2 + 1);
    // The message below puts kMaxBytes at 64 MiB, 67108864 bytes. Half plus one is 33554433 words,
    // which is 67108866 bytes, two over the cap.
    std::memcpy(bytes.data() + 22 + 6, &words, 4);
    LongStream stream(bytes.data(), bytes.size());
    MetafileImage image;
    EXPECT_FALSE(image.DecodeMetafile(stream, 0, 0));
    EXPECT_STREQ(image.lastError, "Metafile too large: 67108866 bytes (at most 64 MiB)");
}

TEST(PictureBudget, JpegDecoderStaysWithinTheMemoryLimit)
{
    // 512 x 512 colour, every chroma sample, progressive: 0.75 MiB of picture
    // but 1.5 MiB of coefficients the library keeps until the last scan.
    const auto jpeg = test::EncodeTestJpeg(
        {.width = 512, .height = 512, .progressive = true, .fullChroma = true},
        [](int x, int y, int k) { return static_cast<std::uint8_t>(x * (k + 1) + y); });
    // The process-wide limit is saved, lowered to 1 MiB and restored straight after the decode,
    // before any check, so later tests see the original limit.
    const std::size_t limit = RasterImage::AllocationLimit();
    RasterImage::SetAllocationLimit(std::size_t(1) << 20);
    RasterImage image;
    const bool decoded = test::Decode(image, jpeg, ImageFormat::Jpeg);
    RasterImage::SetAllocationLimit(limit);
    EXPECT_FALSE(decoded);
    EXPECT_STREQ(image.lastError, "JPEG needs more than 1 MiB to decode");
    // The same bytes decode under the restored limit, so the refusal came from the budget and not
    // from the data.
    RasterImage again;
    EXPECT_TRUE(test::Decode(again, jpeg, ImageFormat::Jpeg)) << again.lastError;
}

TEST(PictureBudget, BareDibPaletteHasTheLengthItsHeaderGives)
{
    // 8 bits, 2 x 1, a palette of 2 entries (biClrUsed), then the pixels at once.
    Bytes dib = InfoHeader(2, 1, 8, 0, 3780, 2);
    dib.u32(0x0000FF).u32(0x00FF00);     // entry 0 blue, entry 1 green
    dib.u8(1).u8(0).u16(0);              // green, blue, row padding
    RasterImage image;
    // Pixels begin right after the two palette entries, eight bytes in; a longer palette would
    // swallow the pixel bytes as colours.
    ASSERT_TRUE(test::Decode(image, dib.data, ImageFormat::Bmp)) << image.lastError;
    // Pixel 0 holds index 1, the green entry.
    EXPECT_EQ(image.ReadPixel(0, 0), 0x00FF00u);
    EXPECT_EQ(image.ReadPixel(1, 0), 0x0000FFu);
}

class CancelledRun : public testing::Test {
protected:
    // Cancellation is requested before each test and cleared after it, so no other test starts
    // cancelled.
    void SetUp() override { RequestRunCancel(SIGINT); }
    void TearDown() override { ClearRunCancel(); }
};

TEST_F(CancelledRun, StopsEveryReader)
{
    Bytes rle = InfoHeader(4, 2, 8, 1);
    // A full 256-entry palette of zeros, 1024 bytes, then the run-length bytes.
    rle.raw(std::vector<std::uint8_t>(256 * 4, 0)).u8(4).u8(1).u8(0).u8(1);
    Bytes plain = InfoHeader(2, 2, 24);
    // Two rows of 2 x 3 = 6 bytes, each padded to 8, make 16 bytes.
    plain.raw(std::vector<std::uint8_t>(16, 7));
    const struct {
        const char* name;
        std::vector<std::uint8_t> bytes;
        ImageFormat format;
    } pictures[] = {
        {"metafile", FullCanvasRectangles(1), ImageFormat::Metafile},
        {"jpeg", test::SolidJpeg(64, 64, 0x336699), ImageFormat::Jpeg},
        {"progressive jpeg", ManyScanJpeg(), ImageFormat::Jpeg},
        {"bmp", plain.data, ImageFormat::Bmp},
        {"rle bmp", rle.data, ImageFormat::Bmp},
    };
    // Each input is otherwise readable, so the cancel request is the only reason left for failure.
    for (const auto& p : pictures) {
        RasterImage image;
        EXPECT_FALSE(test::Decode(image, p.bytes, p.format)) << p.name;
        EXPECT_STREQ(image.lastError, kPictureCancelled) << p.name;
    }
}

TEST_F(CancelledRun, ShrinkingStopsAndKeepsThePicture)
{
    RasterImage image;
    test::MakeGradient(image, 200, 100);
    // The resize reports failure and keeps the 200 x 100 picture rather than a partial one.
    EXPECT_FALSE(image.Resize(20, 10));
    EXPECT_EQ(image.Width(), 200);
}

TEST_F(CancelledRun, SlidePictureSaysNothing)
{
    const auto bytes = FullCanvasRectangles(1);
    RasterImage image;
    std::vector<std::uint8_t> jpeg;
    test::RecordingMessages messages;
    EXPECT_FALSE(PrepareSlidePicture(image, bytes, "page.wmf", FrameFormat{}, 0, jpeg, messages));
    // gtest evaluates the streamed message only when the check fails, when shown is not empty, so
    // front() is never called on an empty vector.
    EXPECT_TRUE(messages.shown.empty()) << messages.shown.front();
}

} // namespace
} // namespace slidewell
