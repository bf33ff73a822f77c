// Whole movies spliced from the fragments as the movie writer splices them:
// header, lengths, ids and frames for 1, 3 and many slides.

#include "settings/ConversionSettings.h"
#include "swf/MovieWriter.h"
#include "swf/PlayerConfig.h"
#include "tests/support/RecordingMessages.h"
#include "tests/swf/SwfReading.h"
#include "tests/support/TestJpeg.h"
#include "tests/swf/TestMovie.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

using namespace slidewell;
using test::ByteVector;
using test::SlideBitmapId;
using test::SlideShapeId;
using test::SlidesSpriteId;
using test::U16;
using test::U32;

namespace {

struct Built {
    ByteVector movie;
    std::string config;
    std::vector<ByteVector> jpegs;
};

Built Build(int slides, int width = 640, int height = 480, std::vector<std::int32_t> timings = {5, 1, 1})
{
    ConversionSettings s;
    s.UseTitle = 0;
    s.Width = width;
    s.Height = height;
    Built b;
    for (int i = 0; i < slides; ++i)
        b.jpegs.push_back(test::SolidJpeg(8 + i % 5, 8, 0x102030u * static_cast<std::uint32_t>(i + 1)));
    ConversionSettings copy = s;
    BuildPlayerConfig(copy, timings, b.config);
    test::RecordingMessages messages;
    b.movie = test::AssembleTestMovie(s, timings, b.jpegs, messages);
    EXPECT_TRUE(messages.shown.empty());
    return b;
}

std::vector<test::TagInfo> Tags(const test::MovieInfo& m, int code, int depth)
{
    std::vector<test::TagInfo> out;
    for (const auto& t : m.tags)
        if (t.code == code && t.depth == depth)
            out.push_back(t);
    return out;
}

} // namespace

TEST(MovieAssembly, SlidesGetTheirIdsFramesAndLengths)
{
    for (int n : {1, 3, 40}) {
        SCOPED_TRACE(std::to_string(n) + " slides");
        const Built b = Build(n);
        const test::MovieInfo m = test::ReadMovie(b.movie);
        EXPECT_EQ(m.fileLength, b.movie.size());
        EXPECT_EQ(m.widthTwips, 12800);
        EXPECT_EQ(m.heightTwips, 9600);
        EXPECT_EQ(m.frameRate, 15 << 8);
        EXPECT_EQ(m.frameCount, 4);
        EXPECT_EQ(Tags(m, 1, 0).size(), 4u); // ShowFrame on the main timeline

        const auto bitmaps = Tags(m, 21, 0);
        const auto shapes = Tags(m, 2, 0);
        ASSERT_EQ(bitmaps.size(), static_cast<std::size_t>(n));
        for (int i = 1; i <= n; ++i) {
            const auto& bitmap = bitmaps[i - 1];
            EXPECT_EQ(U16(b.movie, bitmap.body), SlideBitmapId(i));
            EXPECT_EQ(bitmap.length, b.jpegs[i - 1].size() + 6);
            EXPECT_EQ(U32(b.movie, bitmap.body + 2), 0xD8FFD9FFu);
            // The slide's shape follows its bitmap and fills with it.
            const auto& shape = *std::find_if(shapes.begin(), shapes.end(),
                                              [&](const auto& t) { return t.offset == bitmap.body + bitmap.length; });
            EXPECT_EQ(U16(b.movie, shape.body), SlideShapeId(i));
            EXPECT_EQ(U16(b.movie, shape.body + 2 + 9 + 2), SlideBitmapId(i));
        }

        const auto sprites = Tags(m, 39, 0);
        const auto& slidesSprite = sprites.back();
        // Its stop, the first placement and frame, 9 bytes for every later frame.
        EXPECT_EQ(slidesSprite.length, static_cast<std::size_t>(15 + 9 * n));
        EXPECT_EQ(U16(b.movie, slidesSprite.body), SlidesSpriteId(n));
        EXPECT_EQ(U16(b.movie, slidesSprite.body + 2), n);
        // Frame k of the sprite shows slide k's shape.
        std::vector<int> shown;
        for (const auto& t : Tags(m, 26, 1)) {
            if (t.offset > slidesSprite.offset && t.body + t.length <= slidesSprite.body + slidesSprite.length)
                shown.push_back(U16(b.movie, t.body + 3));
        }
        ASSERT_EQ(shown.size(), static_cast<std::size_t>(n));
        for (int k = 1; k <= n; ++k)
            EXPECT_EQ(shown[k - 1], SlideShapeId(k));
        // The sprite is placed as navSlides_mc.
        const auto placed = Tags(m, 26, 0);
        const auto& slidesPlaced = placed[placed.size() - 2];
        EXPECT_EQ(U16(b.movie, slidesPlaced.body + 3), SlidesSpriteId(n));
    }
}

TEST(MovieAssembly, ConfigurationTextIsConstantFourOfTheFirstPool)
{
    const Built b = Build(3);
    ASSERT_EQ(b.config.size(), 283u);
    const int length = static_cast<int>(b.config.size());
    EXPECT_EQ(U16(b.movie, 35), length + 435);
    // The DoAction grows with the text alone.
    const Built longer = Build(3, 640, 480, {5, 1, 1, 7, 7});
    EXPECT_EQ(U32(longer.movie, 30) - U32(b.movie, 30), longer.config.size() - b.config.size());
    EXPECT_EQ(std::string(b.movie.begin() + 78, b.movie.begin() + 78 + length), b.config);
    EXPECT_EQ(b.movie[78 + length], 0);

    // Walking the pool by its own count lands exactly on its stated end.
    std::size_t at = 39;
    for (int i = 0; i < U16(b.movie, 37); ++i)
        at = std::find(b.movie.begin() + static_cast<long>(at), b.movie.end(), 0) - b.movie.begin() + 1;
    EXPECT_EQ(at, 37u + U16(b.movie, 35));
}

TEST(MovieAssembly, FileLengthAddsUpAndSmallerFramesShortenEachRecord)
{
    const Built big = Build(3);
    std::size_t jpegBytes = 0;
    for (const auto& j : big.jpegs)
        jpegBytes += j.size();
    // Per slide its bitmap (header, id, markers) and its shape; the sprite
    // grows by a frame of 9 bytes.
    const Built one = Build(1);
    EXPECT_EQ(big.movie.size() - one.movie.size(),
              jpegBytes - one.jpegs[0].size() + 2 * 12 + 2 * 44 + 2 * 9 + (big.config.size() - one.config.size()));

    // Same pictures and timings at 320 x 240: RECT and edges one byte shorter
    // each, and the configuration text says 320 and 240.
    const Built small = Build(3, 320, 240);
    EXPECT_EQ(big.movie.size() - small.movie.size(), 1 + 2 * 3 + (big.config.size() - small.config.size()));
    const test::MovieInfo m = test::ReadMovie(small.movie);
    for (const auto& shape : Tags(m, 2, 0)) {
        if (U16(small.movie, shape.body) >= SlideShapeId(1)) {
            EXPECT_EQ(shape.length, 36u);
        }
    }
    const auto first = Tags(m, 21, 0).front();
    const std::size_t shapeAt = first.body + first.length;
    const ByteVector expected = {0xBF, 0x00, 0x24, 0x00, 0x00, 0x00, 0x40, 0x00, 0x70, 0x00, 0x0C, 0x80, 0x00, 0x00,
                                 0x96, 0x00, 0x01, 0x41, 0x3F, 0x00, 0xD9, 0x40, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00,
                                 0x10, 0x13, 0xE0, 0xC8, 0x07, 0x8A, 0x58, 0x1E, 0x13, 0x80, 0x78, 0xDA, 0x80, 0x00};
    EXPECT_EQ(ByteVector(small.movie.begin() + static_cast<long>(shapeAt),
                         small.movie.begin() + static_cast<long>(shapeAt + expected.size())),
              expected);
}

TEST(MovieAssembly, FrameSizeOutsideTheLimitIsRefusedWithItsSize)
{
    struct Case {
        int width, height;
        bool made;
    } cases[] = {{16, 16, true},     {2048, 2048, true}, {2048, 16, true},  {15, 480, false},
                 {640, 2049, false}, {3277, 480, false}, {0, 0, false},     {-640, 480, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        ConversionSettings s;
        s.Width = c.width;
        s.Height = c.height;
        test::RecordingMessages messages;
        const ByteVector movie = test::AssembleTestMovie(s, {}, {test::SolidJpeg(8, 8, 0x102030u)}, messages);
        if (c.made) {
            ASSERT_TRUE(messages.shown.empty());
            const test::MovieInfo m = test::ReadMovie(movie);
            EXPECT_EQ(m.widthTwips, 20 * c.width);
            EXPECT_EQ(m.heightTwips, 20 * c.height);
            EXPECT_EQ(m.fileLength, movie.size());
        } else {
            EXPECT_EQ(messages.shown, std::vector<std::string>{"The frame size must be 16 to 2048 pixels each way, not " +
                                                                std::to_string(c.width) + " x " +
                                                                std::to_string(c.height) + "."});
        }
    }
}

TEST(MovieAssembly, BitmapFillPlacesPixelRatioPicturePixelsOnAFramePixel)
{
    struct Case {
        int ratio;
        double twipsPerPicturePixel;
    } cases[] = {{1, 20.0}, {2, 10.0}};
    for (const Case& c : cases) {
        SCOPED_TRACE("pixel ratio " + std::to_string(c.ratio));
        ConversionSettings s;
        s.PixelRatio = c.ratio;
        test::RecordingMessages messages;
        const ByteVector movie =
            test::AssembleTestMovie(s, {}, {test::SolidJpeg(640 * c.ratio, 480 * c.ratio, 0x102030u)}, messages);
        ASSERT_TRUE(messages.shown.empty());
        const test::MovieInfo m = test::ReadMovie(movie);
        const auto shapes = Tags(m, 2, 0);
        const auto shape = *std::find_if(shapes.begin(), shapes.end(),
                                         [&](const auto& t) { return U16(movie, t.body) == SlideShapeId(1); });
        // The shape still covers the frame, whatever the picture's pixels.
        test::BitReader bounds(movie.data() + shape.body + 2, shape.length - 2);
        const int bits = static_cast<int>(bounds.Unsigned(5));
        std::vector<int> box;
        for (int side = 0; side < 4; ++side)
            box.push_back(bounds.Signed(bits));
        EXPECT_EQ(box, (std::vector<int>{0, 12800, 0, 9600}));
        // One fill style: clipped bitmap, the slide's bitmap, then its matrix.
        const std::size_t fill = shape.body + 2 + bounds.BytesUsed();
        ASSERT_EQ(movie[fill], 1);
        ASSERT_EQ(movie[fill + 1], 0x41);
        EXPECT_EQ(U16(movie, fill + 2), SlideBitmapId(1));
        test::BitReader matrix(movie.data() + fill + 4, shape.body + shape.length - fill - 4);
        ASSERT_EQ(matrix.Unsigned(1), 1u); // has scale
        const int scaleBits = static_cast<int>(matrix.Unsigned(5));
        EXPECT_EQ(matrix.Signed(scaleBits), c.twipsPerPicturePixel * 65536);
        EXPECT_EQ(matrix.Signed(scaleBits), c.twipsPerPicturePixel * 65536);
        EXPECT_EQ(matrix.Unsigned(1), 0u); // no rotation
        EXPECT_EQ(matrix.Unsigned(5), 0u); // no translation
    }
}

TEST(MovieAssembly, LinksBecomeButtonsOverTheSlidesPlaceShownWithTheirSlideOnly)
{
    // A 16:9 slide between bands in a 640 x 480 frame; its one link covers
    // the slide's lower right quarter. The second slide has none.
    std::vector<SlideFrame> frames(2);
    for (SlideFrame& f : frames)
        f.jpeg = test::SolidJpeg(8, 8, 0x808080);
    frames[0].place = {0, 60, 640, 360};
    SlideLink link;
    link.left = link.top = 0.5;
    link.right = link.bottom = 1;
    link.url = "https://example.com/";
    frames[0].links.push_back(link);
    ReadyFrames source(frames);
    MovieDescription description;
    test::RecordingMessages messages;
    std::vector<std::uint8_t> movie;
    ASSERT_TRUE(AssembleMovie(description, source, movie, messages));
    const test::MovieInfo m = test::ReadMovie(movie);

    // Defined in id order: slide 1's bitmap and shape, the link's area, its
    // button, the clip of the slide's links; then slide 2; the slides sprite.
    const int first = test::SlideBitmapId(1);
    std::vector<std::pair<int, int>> defined; // code, id
    for (const auto& t : m.tags)
        if (t.depth == 0 && (t.code == 21 || t.code == 2 || t.code == 34 || t.code == 39) && U16(movie, t.body) >= first)
            defined.emplace_back(t.code, U16(movie, t.body));
    const std::vector<std::pair<int, int>> expected = {{21, first},     {2, first + 1}, {2, first + 2}, {34, first + 3},
                                                       {39, first + 4}, {21, first + 5}, {2, first + 6}, {39, first + 7}};
    EXPECT_EQ(defined, expected);

    // The area's bounds: the lower right quarter of the slide's place, in twips.
    const auto area = std::find_if(m.tags.begin(), m.tags.end(),
                                   [&](const test::TagInfo& t) { return t.code == 2 && U16(movie, t.body) == first + 2; });
    ASSERT_NE(area, m.tags.end());
    test::BitReader bounds(movie.data() + area->body + 2, area->length - 2);
    const int n = static_cast<int>(bounds.Unsigned(5));
    EXPECT_EQ(bounds.Signed(n), 320 * 20);
    EXPECT_EQ(bounds.Signed(n), 640 * 20);
    EXPECT_EQ(bounds.Signed(n), 240 * 20);
    EXPECT_EQ(bounds.Signed(n), 420 * 20);

    // In the slides sprite: the clip placed with slide 1, removed with slide 2.
    std::size_t sprite = 0;
    for (const auto& t : m.tags)
        if (t.depth == 0 && t.code == 39)
            sprite = t.offset;
    std::vector<int> spriteTags;
    for (const auto& t : m.tags)
        if (t.depth == 1 && t.offset > sprite)
            spriteTags.push_back(t.code);
    // DoAction, PlaceObject2 x2, ShowFrame; PlaceObject2, RemoveObject2, ShowFrame; End.
    EXPECT_EQ(spriteTags, (std::vector<int>{12, 26, 26, 1, 26, 28, 1, 0}));
}
