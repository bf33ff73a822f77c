// Vector slides as movie characters: one font per face with every slide's
// glyphs, one bitmap per picture, clip layers over their groups, text
// records, and the slides' letter-boxed placement.

#include "swf/VectorCharacters.h"

#include "swf/MovieAssembly.h"
#include "swf/MovieWriter.h"
#include "swf/Tags.h"
#include "tests/support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace slidewell::swf {
namespace {

struct TagBytes {
    int code;
    Bytes body;
};

// The tags of a run of tag bytes, sprites' own tags after the sprite.
std::vector<TagBytes> Tags(const Bytes& b, std::size_t at = 0, std::size_t end = SIZE_MAX)
{
    std::vector<TagBytes> tags;
    end = std::min(end, b.size());
    while (at + 2 <= end) {
        const int header = b[at] | b[at + 1] << 8;
        std::size_t length = header & 63;
        at += 2;
        if (length == 63) {
            length = b[at] | b[at + 1] << 8 | b[at + 2] << 16 | std::size_t(b[at + 3]) << 24;
            at += 4;
        }
        tags.push_back({header >> 6, Bytes(b.begin() + std::ptrdiff_t(at), b.begin() + std::ptrdiff_t(at + length))});
        if (header >> 6 == kDefineSprite) {
            const auto inner = Tags(b, at + 4, at + length);
            tags.insert(tags.end(), inner.begin(), inner.end());
        }
        at += length;
    }
    return tags;
}

int U16Of(const Bytes& b, std::size_t at)
{
    return b.at(at) | b.at(at + 1) << 8;
}

std::size_t CountOf(const std::vector<TagBytes>& tags, int code)
{
    return std::size_t(std::count_if(tags.begin(), tags.end(), [code](const TagBytes& t) { return t.code == code; }));
}

VectorPath Square(std::int32_t x, std::int32_t size)
{
    return {{VectorEdge::Move, {}, {x, 0}},
            {VectorEdge::Line, {}, {x + size, 0}},
            {VectorEdge::Line, {}, {x + size, size}},
            {VectorEdge::Line, {}, {x, size}},
            {VectorEdge::Line, {}, {x, 0}}};
}

VectorItem Fill(std::int32_t x)
{
    VectorItem item;
    item.kind = VectorItem::Fill;
    item.path = Square(x, 100);
    item.color = Rgba(200, 0, 0);
    return item;
}

VectorItem Kind(VectorItem::Kind kind, VectorPath path = {})
{
    VectorItem item;
    item.kind = kind;
    item.path = std::move(path);
    return item;
}

// A slide whose text uses the given glyphs of face "Sans" and whose picture is the same on every slide.
VectorSlide TextSlide(std::vector<std::uint32_t> glyphs)
{
    VectorSlide slide;
    slide.width = 640;
    slide.height = 480;
    VectorFace face{"Sans#1", "Sans", {}};
    VectorItem text;
    text.kind = VectorItem::Text;
    text.face = 0;
    text.height = 1600;
    text.color = Rgba(0, 0, 160);
    std::int32_t x = 0;
    for (std::uint32_t g : glyphs) {
        face.glyphs.push_back({g, Square(0, 512)});
        text.glyphs.push_back({g, x, 0});
        x += 800;
    }
    slide.faces.push_back(face);
    slide.items.push_back(text);
    slide.pictures.push_back({42, true, 2, 2, {0xFF, 0xD8, 0xFF, 0xD9}});
    VectorItem picture = Kind(VectorItem::Picture, Square(0, 160));
    picture.picture = 0;
    slide.items.push_back(picture);
    return slide;
}

TEST(VectorCharactersTest, OneFontPerFaceWithTheGlyphsOfEverySlideAndOneBitmapPerPicture)
{
    CharacterIds ids;
    VectorCharacters characters(ids);
    int first = 0, second = 0;
    const Bytes slides = characters.Slide(TextSlide({10, 11}), first) + characters.Slide(TextSlide({11, 12}), second);
    const auto fonts = Tags(characters.Fonts());
    ASSERT_EQ(fonts.size(), 1u);
    EXPECT_EQ(fonts[0].code, kDefineFont2);
    // The glyph count after the id, flags, language and the name "Sans".
    EXPECT_EQ(U16Of(fonts[0].body, 9), 3);
    const auto tags = Tags(slides);
    EXPECT_EQ(CountOf(tags, kDefineBitsJpeg2), 1u);
    EXPECT_EQ(CountOf(tags, kDefineText2), 2u);
    EXPECT_NE(first, second);
}

TEST(VectorCharactersTest, AClipMasksTheItemsOfItsGroupAndAnEmptyGroupIsLeftOut)
{
    VectorSlide slide;
    slide.width = 64;
    slide.height = 48;
    slide.items = {Fill(0), Kind(VectorItem::ClipBegin, Square(0, 50)), Fill(10), Fill(20),
                   Kind(VectorItem::ClipEnd), Fill(30), Kind(VectorItem::ClipBegin, Square(0, 50)),
                   Kind(VectorItem::ClipEnd)};
    CharacterIds ids;
    VectorCharacters characters(ids);
    int sprite = 0;
    const auto tags = Tags(characters.Slide(slide, sprite));
    std::vector<std::pair<int, int>> clips; // depth, clip depth
    std::vector<int> depths;
    for (const TagBytes& t : tags) {
        if (t.code != kPlaceObject2)
            continue;
        depths.push_back(U16Of(t.body, 1));
        if (t.body[0] & 0x40)
            clips.emplace_back(U16Of(t.body, 1), U16Of(t.body, t.body.size() - 2));
    }
    // The page at 1, a fill at 2, the clip at 3 over 4 and 5, a fill at 6.
    EXPECT_EQ(clips, (std::vector<std::pair<int, int>>{{3, 5}}));
    std::sort(depths.begin(), depths.end());
    EXPECT_EQ(depths, (std::vector<int>{1, 2, 3, 4, 5, 6}));
}

// Slide frames of a movie, placed by the slides sprite.
std::vector<Bytes> SlidePlacements(const std::vector<SlideFrame>& frames)
{
    ReadyFrames source(frames);
    Bytes movie;
    test::RecordingMessages messages;
    EXPECT_TRUE(AssembleMovie({640, 480, 1, "config"}, source, movie, messages));
    // Past the header: signature, length, the frame rectangle, rate and count.
    const std::size_t rectBytes = (5 + 4 * (movie.at(8) >> 3) + 7) / 8;
    const auto tags = Tags(movie, 8 + rectBytes + 4);
    std::vector<Bytes> places;
    // The slides sprite's tags are the last before its placement on the main timeline.
    std::size_t sprite = 0;
    for (std::size_t i = 0; i < tags.size(); ++i)
        if (tags[i].code == kDefineSprite)
            sprite = i;
    for (std::size_t i = sprite + 1; i < tags.size() && tags[i].code != kEnd; ++i)
        if (tags[i].code == kPlaceObject2)
            places.push_back(tags[i].body);
    return places;
}

TEST(VectorCharactersTest, VectorSlidesLetterBoxAtTheirScaleAndPicturesStayAsTheyWere)
{
    VectorSlide wide;
    wide.width = 640;
    wide.height = 360;
    wide.items = {Fill(0)};
    std::vector<SlideFrame> frames(2);
    frames[0].vector = wide;
    frames[1].jpeg = {0xFF, 0xD8, 0xFF, 0xD9};
    const std::vector<Bytes> places = SlidePlacements(frames);
    ASSERT_EQ(places.size(), 2u);
    // Units of 1/80 pixel at a quarter, the bands above and below 60 pixels each.
    const Bytes expected = Write(PlaceObject2{.depth = 1, .character = U16Of(places[0], 3),
                                              .matrix = Matrix::Scale(0.25, 0.25, 0, 1200)});
    EXPECT_EQ(places[0], Bytes(expected.begin() + 2, expected.end()));
    const Bytes picture = Write(PlaceObject2{.depth = 1, .character = U16Of(places[1], 3), .matrix = Matrix{}});
    EXPECT_EQ(places[1], Bytes(picture.begin() + 2, picture.end()));
}

} // namespace
} // namespace slidewell::swf
