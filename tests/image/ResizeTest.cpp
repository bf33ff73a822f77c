// Resampling arithmetic, drawing onto the canvas and reading it back.
#include "image/Canvas.h"
#include "image/RasterImage.h"
#include "tests/image/ImageTestUtil.h"

#include <gtest/gtest.h>

namespace slidewell {
namespace {

using test::Bgr;

// A 24-bit picture whose channel 0 (blue) is f(x, y) and the others 0.
template <typename F>
void FirstChannel(RasterImage& image, int w, int h, F f)
{
    // Values go in as written, so f gives the low (blue) byte. The cases keep f below 256 so the
    // other channels stay 0.
    image.Allocate(w, h, 24, ImageFormat::Unknown);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.WritePixel(x, y, static_cast<std::uint32_t>(f(x, y)));
}

// Rows in memory order, first row first, each left to right.
std::vector<int> Channel0(const RasterImage& image)
{
    std::vector<int> out;
    for (int y = 0; y < image.Height(); ++y)
        for (int x = 0; x < image.Width(); ++x)
            out.push_back(static_cast<int>(image.ReadPixel(x, y) & 0xFF));
    return out;
}

TEST(ResizeAreaAverage, WeightsInThousandthsAndTruncation)
{
    struct Case {
        const char* what;
        int w, h, nw, nh;
        int (*value)(int, int);
        std::vector<int> expected; // rows from the first in memory
    } cases[] = {
        {"3x3 to 2x2, 10x + 100y", 3, 3, 2, 2, [](int x, int y) { return 10 * x + 100 * y; }, {36, 50, 170, 183}},
        {"4x4 to 2x2, truncated block means", 4, 4, 2, 2, [](int x, int y) { return x * 3 + y * 7 + (x * y) % 5; },
         // blocks: (0+3+7+11)/4, (6+9+15+19)/4, (14+19+21+27)/4, (24+24+28+34)/4, all truncated
         {5, 12, 20, 27}},
        {"6x2 to 2x1, one boundary straddled per row", 6, 2, 2, 1, [](int x, int y) { return x * 40 + y; }, {40, 160}},
    };
    // Area averaging weighs each source pixel by the share it covers. From 3 to 2 each output
    // spans 1.5 pixels, with weights 1 and 0.5. Output (0, 0) averages x to 1/3 and y to 1/3: 3.33
    // + 33.33 = 36.67, truncated to 36. Output (1, 1) gives 16.67 + 166.67, so 183. In the 6 x 2
    // case each output spans 3 columns and both rows: 40 + 0.5 truncates to 40, and 160 + 0.5 to
    // 160.
    for (const Case& c : cases) {
        RasterImage image;
        FirstChannel(image, c.w, c.h, c.value);
        ASSERT_TRUE(image.Resize(c.nw, c.nh));
        EXPECT_EQ(image.Width(), c.nw);
        EXPECT_EQ(Channel0(image), c.expected) << c.what;
    }
}

TEST(ResizeAreaAverage, FlatColoursStayFlat)
{
    for (std::uint32_t colour : {0u, 0x010101u, Bgr(12, 200, 77), 0xFFFFFFu}) {
        RasterImage image;
        image.Allocate(960, 720, 24, ImageFormat::Unknown);
        for (int y = 0; y < 720; ++y)
            for (int x = 0; x < 960; ++x)
                image.WritePixel(x, y, colour);
        // 960 to 640 is a ratio of 1.5, so source pixels are split between neighbouring outputs. A
        // flat colour must still come out exact after truncation, even 0x010101.
        ASSERT_TRUE(image.Resize(640, 480));
        for (int y = 0; y < 480; ++y)
            for (int x = 0; x < 640; ++x)
                ASSERT_EQ(image.ReadPixel(x, y), colour) << x << "," << y;
    }
}

TEST(ResizeAreaAverage, LargeReductionsDoNotOverflow)
{
    RasterImage image;
    image.Allocate(4000, 2000, 24, ImageFormat::Unknown);
    std::memset(image.Bits(), 255, image.header.biSizeImage);
    // Each output averages 62500 pixels of 255; their plain sum is 15937500, and the result must
    // still be 255.
    ASSERT_TRUE(image.Resize(16, 8)); // 250 x 250 source pixels per output pixel
    for (int y = 0; y < 8; ++y)
        for (int x = 0; x < 16; ++x)
            EXPECT_EQ(image.ReadPixel(x, y), 0xFFFFFFu);
}

TEST(ResizeBilinear, EnlargingSamplesAtTheCornerAndRepeatsTheEdge)
{
    RasterImage image;
    FirstChannel(image, 2, 1, [](int x, int) { return x * 200; });
    ASSERT_TRUE(image.Resize(4, 1));
    // Output x maps to source x * 2 / 4 from the left edge: 0, 0.5, 1 and 1.5. At 0.5 the blend
    // gives 100; 1.5 lies past the last pixel and takes the edge value 200.
    EXPECT_EQ(Channel0(image), (std::vector<int>{0, 100, 200, 200}));
}

TEST(ResizeBilinear, ShrinkingOneWayOnlyIsNotAveraged)
{
    // Rows alternate 0 and 200: bilinear at sy = 2 hits the even rows exactly.
    RasterImage image;
    FirstChannel(image, 8, 6, [](int, int y) { return (y % 2) * 200; });
    ASSERT_TRUE(image.Resize(8, 3));
    // Averaging pairs of rows would give 100 everywhere; all zeros shows that shrinking one way
    // only samples.
    EXPECT_EQ(Channel0(image), std::vector<int>(24, 0));
}

TEST(ResizeBilinear, PaletteImagesKeepTheirPalette)
{
    RasterImage image;
    image.Allocate(4, 4, 8, ImageFormat::Unknown);
    image.FillGreyPalette();
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            image.WriteIndex(x, y, static_cast<std::uint8_t>(x * 60));
    ASSERT_TRUE(image.Resize(2, 2));
    EXPECT_EQ(image.Depth(), 8);
    EXPECT_TRUE(image.HasGreyPalette());
    // Indices are sampled, not blended, so the grey palette still fits them.
    EXPECT_EQ(image.ReadIndex(1, 0), 120); // sample at source x = 2
}

TEST(Resize, SameSizeZeroSizeAndDestination)
{
    RasterImage image;
    test::MakeGradient(image, 6, 5);
    RasterImage before(image, true);
    std::uint8_t* block = image.dib;
    EXPECT_TRUE(image.Resize(6, 5));
    // Same size succeeds without a new block.
    EXPECT_EQ(image.dib, block);
    EXPECT_FALSE(image.Resize(0, 5));
    EXPECT_FALSE(image.Resize(6, 0));
    EXPECT_FALSE(image.Resize(-6, 5));
    // Refused sizes leave the picture untouched.
    EXPECT_EQ(image.Width(), 6);

    RasterImage copy;
    // With a destination, even an unchanged size copies the pixels there.
    EXPECT_TRUE(image.Resize(6, 5, 0, &copy));
    EXPECT_EQ(std::memcmp(copy.Bits(), before.Bits(), before.header.biSizeImage), 0);
    RasterImage smaller;
    EXPECT_TRUE(image.Resize(3, 2, 0, &smaller));
    EXPECT_EQ(smaller.Width(), 3);
    EXPECT_EQ(image.Width(), 6) << "the source stays when a destination is given";
}

TEST(Resize, NearestAndBicubicKeepFlatPictures)
{
    for (int method : {1, 2}) {
        RasterImage image;
        image.Allocate(7, 5, 24, ImageFormat::Unknown);
        for (int y = 0; y < 5; ++y)
            for (int x = 0; x < 7; ++x)
                image.WritePixel(x, y, Bgr(10, 20, 30));
        ASSERT_TRUE(image.Resize(11, 3, method));
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 11; ++x)
                EXPECT_NEAR(int(image.ReadPixel(x, y) >> 8 & 0xFF), 20, 1) << method;
    }
    RasterImage stripes;
    FirstChannel(stripes, 4, 1, [](int x, int) { return x * 50; });
    ASSERT_TRUE(stripes.Resize(2, 1, 1));
    // Method 1 picks source pixels 0 and 2, values 0 and 100, without blending.
    EXPECT_EQ(Channel0(stripes), (std::vector<int>{0, 100}));
}

TEST(DrawTo, PlacesThePictureTopDownAndClips)
{
    RasterImage image;
    FirstChannel(image, 2, 2, [](int x, int y) { return 1 + x + 2 * y; }); // bottom row 1 2, top row 3 4
    Canvas canvas;
    ASSERT_TRUE(canvas.Create(4, 3));
    canvas.FillRect({0, 0, 4, 3}, 0x0000FF); // GDI red
    // -1, -1 draws at the picture's own size. Memory row 1 (3, 4) is the picture's top and lands
    // on canvas row 1; memory row 0 lands on row 2, so (2, 2) holds 2.
    EXPECT_EQ(image.DrawTo(&canvas, 1, 1, -1, -1), 1);
    EXPECT_EQ(canvas.Pixel(1, 1) & 0xFF, 3u) << "the top row of the picture at y = 1";
    EXPECT_EQ(canvas.Pixel(2, 2) & 0xFF, 2u);
    EXPECT_EQ(canvas.Pixel(0, 0), Bgr(255, 0, 0));
    // At (3, 2) only the picture's top-left pixel, 3, fits on the canvas.
    EXPECT_EQ(image.DrawTo(&canvas, 3, 2, -1, -1), 1); // partly off the canvas
    EXPECT_EQ(canvas.Pixel(3, 2) & 0xFF, 3u);
    CanvasRect clip{0, 0, 1, 1};
    EXPECT_EQ(image.DrawTo(&canvas, 0, 0, -1, -1, &clip), 1);
    EXPECT_EQ(canvas.Pixel(0, 0) & 0xFF, 3u);
    EXPECT_EQ(canvas.Pixel(1, 0), Bgr(255, 0, 0)) << "outside the clip";
    // No canvas, a zero width or an empty picture draws nothing and returns 0.
    EXPECT_EQ(image.DrawTo(nullptr, 0, 0, -1, -1), 0);
    EXPECT_EQ(image.DrawTo(&canvas, 0, 0, 0, -1), 0);
    RasterImage empty;
    EXPECT_EQ(empty.DrawTo(&canvas, 0, 0, -1, -1), 0);
}

TEST(LoadFromBitmap, CanvasBecomesATwentyFourBitImage)
{
    Canvas canvas;
    ASSERT_TRUE(canvas.Create(3, 2));
    canvas.FillRect({0, 0, 3, 1}, 0x00FF00);
    RasterImage image;
    image.SetDpiX(200);
    test::MakeGradient(image, 9, 9);
    // The canvas replaces the 9 x 9 picture: size, depth and format come from the canvas, while
    // the resolution set earlier stays.
    image.LoadFromBitmap(&canvas);
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.Height(), 2);
    EXPECT_EQ(image.Depth(), 24);
    EXPECT_EQ(image.format, ImageFormat::Unknown);
    EXPECT_EQ(image.ReadPixel(2, 1), Bgr(0, 255, 0)) << "the canvas's top row is the last row";
    EXPECT_EQ(image.ReadPixel(0, 0), 0u);
    EXPECT_EQ(image.dpiX, 200);
    // A null canvas empties the image.
    image.LoadFromBitmap(nullptr);
    EXPECT_TRUE(image.IsEmpty());
}

} // namespace
} // namespace slidewell
