// The raster image: layout, palettes, pixels, depth and mirroring.
#include "image/RasterImage.h"
#include "tests/image/ImageTestUtil.h"

#include <gtest/gtest.h>

namespace slidewell {
namespace {

using test::Bgr;

// Requested depths map to stored ones: 0 and 1 become 1, 2 becomes 4, and 16 and 32 become 24.
// Rows pad to a multiple of 4 bytes. For example, 9 pixels at 4 bits are 36 bits, 4.5 bytes, so 8.
// Three pixels at 24 bits are 9 bytes, so 12.
TEST(RasterImageAllocate, MapsDepthsAndPadsRows)
{
    struct Case {
        int width;
        unsigned requested;
        unsigned depth;
        unsigned colours;
        unsigned stride;
    } cases[] = {
        {3, 0, 1, 2, 4}, {3, 1, 1, 2, 4}, {3, 2, 4, 16, 4}, {9, 4, 4, 16, 8}, {5, 8, 8, 256, 8},
        {3, 16, 24, 0, 12}, {3, 24, 24, 0, 12}, {3, 32, 24, 0, 12}, {4, 24, 24, 0, 12},
    };
    for (const Case& c : cases) {
        RasterImage image;
        ASSERT_NE(image.Allocate(c.width, 2, c.requested, ImageFormat::Bmp), nullptr);
        EXPECT_EQ(image.Depth(), c.depth) << c.requested;
        EXPECT_EQ(image.header.biClrUsed, c.colours) << c.requested;
        EXPECT_EQ(image.rowStride, c.stride) << c.width << " at " << c.requested;
        EXPECT_EQ(image.header.biSizeImage, c.stride * 2);
        // Pixels start after the 40-byte header and 4 bytes per palette entry. For width 5 at 8
        // bits that is 40 + 1024, and the whole block is 1080 bytes with two 8-byte rows.
        EXPECT_EQ(image.Bits(), image.dib + 40 + c.colours * 4);
        EXPECT_EQ(image.DibSize(), 40 + c.colours * 4 + c.stride * 2);
        EXPECT_EQ(image.format, ImageFormat::Bmp);
    }
}

TEST(RasterImageAllocate, RefusesSizesNoBlockCanHold)
{
    // Zero and negative sides are refused, and so are blocks too large: 70000 x 70000 at 24 bits
    // needs 210000-byte rows, about 14.7e9 bytes in all.
    for (auto [w, h] : {std::pair{0, 5}, {5, 0}, {-3, 5}, {5, -3}, {0x7FFFFFFF, 0x7FFFFFFF}, {70000, 70000}}) {
        RasterImage image;
        EXPECT_EQ(image.Allocate(w, h, 24, ImageFormat::Unknown), nullptr) << w << "x" << h;
        // A refused allocation leaves nothing behind.
        EXPECT_TRUE(image.IsEmpty());
    }
}

TEST(RasterImageDefaults, FreshImageAndTakeOver)
{
    RasterImage a(ImageFormat::Jpeg);
    // A fresh image has 96 dpi, stored as 3780 pixels per metre (96 / 0.0254 = 3779.5, rounded
    // up), and JPEG quality 75.
    EXPECT_EQ(a.jpegQuality, 75);
    EXPECT_EQ(a.dpiX, 96);
    EXPECT_EQ(a.header.biXPelsPerMeter, 3780);
    EXPECT_STREQ(a.lastError, "");
    a.Allocate(2, 2, 24, ImageFormat::Jpeg);
    a.WritePixel(1, 1, 0x123456);
    a.jpegQuality = 33;

    RasterImage b;
    // TakeOver moves pixels, quality and format to b and zeroes a rather than resetting it to
    // defaults: its quality and dpi read 0, not 75 and 96.
    b.TakeOver(a);
    EXPECT_TRUE(a.IsEmpty());
    EXPECT_EQ(a.jpegQuality, 0);
    EXPECT_EQ(a.dpiX, 0);
    EXPECT_EQ(a.Width(), 0);
    EXPECT_EQ(b.ReadPixel(1, 1), 0x123456u);
    EXPECT_EQ(b.jpegQuality, 33);
    EXPECT_EQ(b.format, ImageFormat::Jpeg);
}

TEST(RasterImageDefaults, BorrowSharesAndFreesNothing)
{
    RasterImage owner;
    owner.Allocate(2, 2, 24, ImageFormat::Unknown);
    owner.WritePixel(0, 0, 0xABCDEF);
    {
        RasterImage borrower;
        // Borrow shares the block and records the owner. Leaving the scope destroys the borrower,
        // and the owner's pixel must still read back.
        borrower.Borrow(owner);
        EXPECT_EQ(borrower.dib, owner.dib);
        EXPECT_EQ(borrower.borrowedFrom, &owner);
        EXPECT_EQ(borrower.ReadPixel(0, 0), 0xABCDEFu);
    }
    EXPECT_EQ(owner.ReadPixel(0, 0), 0xABCDEFu); // still there after the borrower is gone
}

TEST(RasterImageDefaults, CopyWithAndWithoutPixels)
{
    RasterImage source;
    source.Allocate(3, 2, 8, ImageFormat::Bmp);
    source.FillGreyPalette();
    source.WriteIndex(2, 1, 200);
    source.SetDpiX(300);
    // With true the copy gets pixels, palette and resolution; with false it gets only the shape
    // and the palette.
    RasterImage full(source, true);
    EXPECT_EQ(full.ReadIndex(2, 1), 200);
    EXPECT_EQ(full.dpiX, 300);
    EXPECT_TRUE(full.HasGreyPalette());
    RasterImage shape(source, false);
    EXPECT_EQ(shape.Width(), 3);
    EXPECT_EQ(shape.Depth(), 8);
    EXPECT_TRUE(shape.HasGreyPalette()) << "the palette comes along without the pixels";
}

TEST(RasterImagePalette, GreyPaletteTest)
{
    RasterImage image;
    image.Allocate(2, 2, 8, ImageFormat::Unknown);
    // A newly allocated palette does not count as grey until it is filled.
    EXPECT_FALSE(image.HasGreyPalette());
    image.FillGreyPalette();
    EXPECT_TRUE(image.HasGreyPalette());
    // Masked to the entry's three colour bytes.
    EXPECT_EQ(image.PaletteColor(255) & 0xFFFFFF, 0xFFFFFFu);
    image.Palette()[10 * 4 + 2] = 11; // red of entry 10
    // A single channel differing in a single entry is enough to fail the grey test.
    EXPECT_FALSE(image.HasGreyPalette());

    RasterImage colour;
    colour.Allocate(2, 2, 24, ImageFormat::Unknown);
    EXPECT_FALSE(colour.HasGreyPalette());
    // A 24-bit image has no palette: the pointer is null and any entry reads as 0.
    EXPECT_EQ(colour.Palette(), nullptr);
    EXPECT_EQ(colour.PaletteColor(0), 0u);
}

TEST(RasterImagePalette, NearestIndexPrefersLowerIndexAndCachesUntilPaletteChanges)
{
    RasterImage image;
    image.Allocate(1, 1, 4, ImageFormat::Unknown);
    // Four 4-byte entries: black, grey 100, grey 120 and grey 110.
    const std::uint8_t entries[] = {0, 0, 0, 0, 100, 100, 100, 0, 120, 120, 120, 0, 110, 110, 110, 0};
    image.SetPalette(entries, 4);
    // (110,110,110) is exactly entry 3; (110,110,109)... entries 1 and 2 are equally far from 110 ± 10.
    EXPECT_EQ(image.NearestPaletteIndex(Bgr(110, 110, 110)), 3);
    // Entry 3 becomes black, leaving 110 exactly 10 from entries 1 and 2. The answer 1, not the
    // earlier 3, shows both the lower-index tie rule and that SetPalette drops the cached result.
    const std::uint8_t tie[] = {0, 0, 0, 0, 100, 100, 100, 0, 120, 120, 120, 0, 0, 0, 0, 0};
    image.SetPalette(tie, 4);
    EXPECT_EQ(image.NearestPaletteIndex(Bgr(110, 110, 110)), 1) << "scanned again after SetPalette; lower index wins";
    // 250 is nearest 120, entry 2.
    EXPECT_EQ(image.NearestPaletteIndex(Bgr(250, 250, 250)), 2);
}

TEST(RasterImagePixels, PackedDepthsReadBackWhatWasWritten)
{
    for (unsigned depth : {1u, 4u, 8u}) {
        RasterImage image;
        image.Allocate(11, 3, depth, ImageFormat::Unknown);
        std::memset(image.Bits(), 0, image.header.biSizeImage);
        // Masks of 1, 15 and 255 keep each value within the depth. Width 11 leaves a partly used
        // last byte at each depth (11 bits, 11 nibbles).
        const int mask = (1 << depth) - 1;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                image.WriteIndex(x, y, static_cast<std::uint8_t>((x * 7 + y) & mask));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                ASSERT_EQ(image.ReadIndex(x, y), (x * 7 + y) & mask) << depth << " bits at " << x << "," << y;
    }
    // Bit order: x = 0 is the high bit / high nibble.
    RasterImage one;
    one.Allocate(8, 1, 1, ImageFormat::Unknown);
    std::memset(one.Bits(), 0, 4);
    one.WriteIndex(0, 0, 1);
    EXPECT_EQ(one.Bits()[0], 0x80);
    RasterImage four;
    four.Allocate(2, 1, 4, ImageFormat::Unknown);
    std::memset(four.Bits(), 0, 4);
    four.WriteIndex(0, 0, 0xA);
    four.WriteIndex(1, 0, 0x5);
    EXPECT_EQ(four.Bits()[0], 0xA5);
}

TEST(RasterImagePixels, OutsideReadsGiveCornerAndWritesAreIgnored)
{
    RasterImage image;
    image.Allocate(2, 2, 24, ImageFormat::Unknown);
    image.WritePixel(0, 0, 0x010203);
    image.WritePixel(1, 1, 0x040506);
    // Writes outside the picture must change nothing.
    image.WritePixel(2, 0, 0xFFFFFF);
    image.WritePixel(-1, 0, 0xFFFFFF);
    // An outside read returns pixel (0, 0), not the nearest edge; clamping (5, 5) would have given
    // 0x040506.
    EXPECT_EQ(image.ReadPixel(5, 5), 0x010203u);
    EXPECT_EQ(image.ReadPixel(-1, 0), 0x010203u);
    EXPECT_EQ(image.ReadPixel(1, 1), 0x040506u);
    // WritePixelRgb takes GDI's 0x00BBGGRR order, so 0x0000FF is red and reads back as Bgr(255, 0,
    // 0).
    image.WritePixelRgb(1, 0, 0x0000FF); // GDI red
    EXPECT_EQ(image.ReadPixel(1, 0), Bgr(255, 0, 0));
    RasterImage empty;
    EXPECT_EQ(empty.ReadPixel(0, 0), 0u);
}

TEST(RasterImagePixels, SwapRedBlueWorksOnWholeGroupsWithinTheRow)
{
    RasterImage image;
    image.Allocate(2, 1, 24, ImageFormat::Unknown); // stride 8
    std::uint8_t row[12] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12};
    // Only whole 3-byte groups within the 6 bytes have their first and third bytes swapped; bytes
    // 7 to 9 stay as they were.
    image.SwapRedBlue(row, 6);
    EXPECT_EQ(std::vector<int>(row, row + 9), (std::vector<int>{3, 2, 1, 6, 5, 4, 7, 8, 9}));
    RasterImage palette;
    palette.Allocate(2, 1, 8, ImageFormat::Unknown);
    std::uint8_t untouched[3] = {1, 2, 3};
    // On a palette image the call changes nothing.
    palette.SwapRedBlue(untouched, 3);
    EXPECT_EQ(untouched[0], 1);
}

TEST(RasterImageResolution, DpiSetsPelsPerMeter)
{
    RasterImage image;
    // Pixels per metre is dpi / 0.0254 rounded: 72 gives 2834.6, so 2835; 300 gives 11811.02, so
    // 11811; 1 gives 39.37, so 39.
    for (auto [dpi, ppm] : {std::pair{96, 3780}, {72, 2835}, {300, 11811}, {1, 39}}) {
        image.SetDpiX(dpi);
        image.SetDpiY(dpi);
        EXPECT_EQ(image.header.biXPelsPerMeter, ppm);
        EXPECT_EQ(image.header.biYPelsPerMeter, ppm);
    }
}

TEST(RasterImageDepth, RaiseToTwentyFourKeepsColoursAndPositions)
{
    RasterImage image;
    image.Allocate(9, 2, 1, ImageFormat::Bmp);
    const std::uint8_t bw[] = {0, 0, 0, 0, 255, 255, 255, 0};
    image.SetPalette(bw, 2);
    std::memset(image.Bits(), 0, image.header.biSizeImage);
    // Index 1 is white. (8, 1) sits in the second byte of its row, checking that the ninth pixel
    // is unpacked too.
    image.WriteIndex(0, 0, 1);
    image.WriteIndex(8, 1, 1);
    image.SetDpiX(150);
    ASSERT_TRUE(image.RaiseBitDepth(24));
    EXPECT_EQ(image.Depth(), 24);
    EXPECT_EQ(image.ReadPixel(0, 0), 0xFFFFFFu);
    EXPECT_EQ(image.ReadPixel(1, 0), 0u);
    EXPECT_EQ(image.ReadPixel(8, 1), 0xFFFFFFu);
    // The resolution carries over to the new block.
    EXPECT_EQ(image.dpiX, 150);
    std::uint8_t* before = image.dib;
    // Already 24 bits: success without a new block.
    EXPECT_TRUE(image.RaiseBitDepth(24));
    EXPECT_EQ(image.dib, before) << "already 24 bits: unchanged";
}

TEST(RasterImageDepth, PaletteDepthsAndRefusals)
{
    RasterImage image;
    image.Allocate(3, 1, 4, ImageFormat::Unknown);
    std::memset(image.Bits(), 0, 4);
    image.WriteIndex(2, 0, 9);
    ASSERT_TRUE(image.RaiseBitDepth(8));
    EXPECT_EQ(image.Depth(), 8);
    EXPECT_EQ(image.ReadIndex(2, 0), 9);
    // Depth only rises. 16 is not accepted as a target, and an empty image has nothing to raise.
    EXPECT_FALSE(image.RaiseBitDepth(4)) << "never lowers";
    EXPECT_FALSE(image.RaiseBitDepth(16));
    RasterImage empty;
    EXPECT_FALSE(empty.RaiseBitDepth(24));
}

TEST(RasterImageDepth, FailedAllocationIsReportedAndKeepsThePicture)
{
    RasterImage image;
    image.Allocate(100, 100, 8, ImageFormat::Unknown);
    const std::size_t old = RasterImage::AllocationLimit();
    // At 8 bits the 100 x 100 block is 40 + 1024 + 10000 = 11064 bytes; at 24 bits the pixels
    // alone are 30000, over the 20000 limit. The limit is restored before the checks.
    RasterImage::SetAllocationLimit(20000); // room for 8 bits, not for 24
    const bool raised = image.RaiseBitDepth(24);
    RasterImage::SetAllocationLimit(old);
    EXPECT_FALSE(raised);
    // On failure the 8-bit picture stays as it was.
    EXPECT_FALSE(image.IsEmpty());
    EXPECT_EQ(image.Depth(), 8);
}

TEST(RasterImageMirror, TwiceRestoresAndOnceReversesRows)
{
    RasterImage image;
    test::MakeGradient(image, 5, 4);
    RasterImage original(image, true);
    ASSERT_TRUE(image.MirrorVertically());
    for (int y = 0; y < 4; ++y)
        EXPECT_EQ(image.ReadPixel(2, y), original.ReadPixel(2, 3 - y));
    ASSERT_TRUE(image.MirrorVertically());
    // A second mirror restores every byte.
    EXPECT_EQ(std::memcmp(image.Bits(), original.Bits(), image.header.biSizeImage), 0);
    RasterImage empty;
    EXPECT_FALSE(empty.MirrorVertically());
}

} // namespace
} // namespace slidewell
