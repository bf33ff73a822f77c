#include "swf/MovieAssembly.h"

#include "base/Messages.h"
#include "base/LittleEndian.h"
#include "base/MessageSink.h"
#include "settings/ConversionSettings.h"
#include "swf/ActionAssembler.h"
#include "swf/CharacterIds.h"
#include "swf/LinkActions.h"
#include "swf/PlayerCode.h"
#include "swf/PlayerTags.h"
#include "swf/Tags.h"
#include "swf/VectorCharacters.h"

#include <algorithm>
#include <cmath>
#include <iterator>
#include <limits>
#include <new>
#include <optional>

namespace slidewell {

using namespace swf;

namespace {

constexpr int kFramesPerSecond = 15;
// Loader, its loop, the panel, the player.
constexpr int kMainFrames = 4;
// Players read the file length as 32 bits and offsets into it as signed.
constexpr std::size_t kMostMovieBytes = std::numeric_limits<std::int32_t>::max();

struct SlideIds {
    int bitmap = 0, shape = 0; // shape: a vector slide's sprite
    int links = 0;             // the clip of the slide's links, 0 for none
    // Where a vector slide's sprite letter-boxes, at its scale.
    std::optional<Matrix> vector;
};

bool AnyVector(const std::vector<SlideIds>& slides)
{
    return std::any_of(slides.begin(), slides.end(), [](const SlideIds& s) { return s.vector.has_value(); });
}

// The depth of slide k's links (from 0) in the slides sprite, above the
// shapes: a depth of its own, since players going back to an earlier frame
// may keep what a later frame placed at a depth the earlier one also fills.
int LinksDepth(std::size_t k)
{
    if (k + 2 > 0xFFFF)
        throw SwfRangeError("too many slides for the links' depths");
    return static_cast<int>(k + 2);
}

// The slides sprite: slide k's shape in frame k, each frame stopping; above
// it the slide's links, where it has any.
Bytes SlidesSprite(int id, const std::vector<SlideIds>& slides)
{
    Bytes tags = Write(DoAction{StopActions()}, Header::Long);
    const bool vectors = AnyVector(slides);
    for (std::size_t k = 0; k < slides.size(); ++k) {
        if (vectors) {
            // Each frame puts its own slide in, with its own placement.
            if (k > 0)
                tags += Write(RemoveObject2{1});
            tags += Write(PlaceObject2{.depth = 1, .character = slides[k].shape,
                                       .matrix = slides[k].vector.value_or(Matrix{})});
        } else if (k == 0) {
            // The first frame places slide 1; each later one moves the next in.
            tags += Write(PlaceObject2{.depth = 1, .character = slides[k].shape, .matrix = Matrix{}});
        } else {
            tags += Write(PlaceObject2{.depth = 1, .character = slides[k].shape, .move = true});
        }
        if (k > 0 && slides[k - 1].links)
            tags += Write(RemoveObject2{LinksDepth(k - 1)});
        if (slides[k].links)
            tags += Write(PlaceObject2{.depth = LinksDepth(k), .character = slides[k].links, .matrix = Matrix{}});
        tags += Write(ShowFrame{});
    }
    const Bytes sprite = Write(DefineSprite{id, static_cast<int>(slides.size()), tags}, Header::Long);
    // Players read the sprite's length as 16 bits.
    constexpr std::size_t kLongHeader = 6;
    if (sprite.size() - kLongHeader > 0xFFFF)
        throw SwfRangeError("too many slides for the slides sprite");
    return sprite;
}

// A frame-sized rectangle filled with the slide's bitmap, pixelRatio bitmap
// pixels to a frame pixel each way.
Bytes SlideShape(const SlideIds& ids, std::int32_t width, std::int32_t height, std::int32_t pixelRatio)
{
    const double twipsPerPixel = 20.0 / pixelRatio;
    DefineShape s{.id = ids.shape, .bounds = {0, width, 0, height}};
    s.shape.fills.push_back(FillStyle::Bitmap(ids.bitmap, Matrix::Scale(twipsPerPixel, twipsPerPixel)));
    s.shape.Style(1, 0, std::nullopt);
    s.shape.LineTo(width, 0);
    s.shape.LineTo(width, height);
    s.shape.LineTo(0, height);
    s.shape.LineTo(0, 0);
    return Write(s, Header::Long);
}

// Twips across a pixel span of the frame.
std::int32_t Twips(double pixels)
{
    return static_cast<std::int32_t>(std::lround(pixels * 20));
}

// Per link a hit-area shape and an invisible button whose only record is
// that area, then the clip holding the buttons; its id in clip.
Bytes SlideLinks(CharacterIds& ids, const SlideFrame& frame, std::int32_t width, std::int32_t height, int& clip)
{
    // A frame without a place of its slide is the slide's alone.
    const SlidePlace place = frame.place.width > 0 && frame.place.height > 0
                                 ? frame.place
                                 : SlidePlace{0, 0, width / 20, height / 20};
    Bytes tags;
    Bytes layer = Write(DoAction{LinkLayerActions()});
    int depth = 0;
    for (const SlideLink& link : frame.links) {
        const std::int32_t x0 = Twips(place.x + link.left * place.width);
        const std::int32_t y0 = Twips(place.y + link.top * place.height);
        const std::int32_t x1 = std::max(Twips(place.x + link.right * place.width), x0 + 1);
        const std::int32_t y1 = std::max(Twips(place.y + link.bottom * place.height), y0 + 1);
        DefineShape area{.id = ids.Next(), .bounds = {x0, x1, y0, y1}};
        area.shape.fills.push_back(FillStyle::SolidColor(Hex(0x000000)));
        area.shape.RectanglePath({x0, x1, y0, y1}, 1, 0);
        tags += Write(area);
        DefineButton2 button{.id = ids.Next()};
        button.records.push_back({.hit = true, .character = area.id, .depth = 1, .matrix = Matrix{}});
        button.actions.push_back({kOverUpToOverDown, LinkPressActions()});
        button.actions.push_back({kOverDownToOverUp, LinkReleaseActions(link)});
        tags += Write(button);
        layer += Write(PlaceObject2{.depth = ++depth, .character = button.id, .matrix = Matrix{}});
    }
    layer += Write(ShowFrame{});
    clip = ids.Next();
    tags += Write(DefineSprite{clip, 1, layer}, Header::Long);
    return tags;
}

// DefineBitsJPEG2 around a whole JPEG file; the end-of-image and
// start-of-image pair in front is what the first players' bitmaps carried.
Bytes SlideBitmap(int id, const std::vector<std::uint8_t>& jpeg)
{
    static constexpr std::uint8_t kMarkers[] = {0xFF, 0xD9, 0xFF, 0xD8};
    DefineBitsJpeg2 bitmap{id, {}};
    bitmap.jpeg.resize(sizeof kMarkers + jpeg.size());
    std::copy(std::begin(kMarkers), std::end(kMarkers), bitmap.jpeg.begin());
    std::copy(jpeg.begin(), jpeg.end(), bitmap.jpeg.begin() + sizeof kMarkers);
    return Write(bitmap);
}

// A vector slide at its largest in the frame, centred: the bands stay black.
Matrix VectorPlacement(const VectorSlide& slide, std::int32_t width, std::int32_t height)
{
    const double w = std::max(slide.width, 1) * 20.0, h = std::max(slide.height, 1) * 20.0;
    const double fit = std::min(width / w, height / h);
    const double scale = fit * 20.0 / kVectorUnitsPerPixel;
    return Matrix::Scale(scale, scale, std::int32_t(std::lround((width - w * fit) / 2)),
                         std::int32_t(std::lround((height - h * fit) / 2)));
}

bool Assemble(const MovieDescription& movie, FrameSource& frames, Bytes& out)
{
    const int count = frames.Count();
    const std::int32_t width = PixelsToTwips(movie.frameWidth), height = PixelsToTwips(movie.frameHeight);
    CharacterIds ids;
    const Bytes& player = PlayerTags(ids);
    std::vector<SlideIds> slides(static_cast<std::size_t>(count));
    // Too many slides for the sprite are refused before any frame is taken;
    // links and vector slides only lengthen it.
    SlidesSprite(0, slides);
    VectorCharacters vectors(ids);

    ByteWriter header;
    header.out = {'F', 'W', 'S', 6};
    header.U32(0); // the file length, known at the end
    WriteRect(header.out, {0, width, 0, height});
    header.U16(kFramesPerSecond << 8); // 8.8 fixed point
    header.U16(kMainFrames);
    out = std::move(header.out);
    out += Write(SetBackgroundColor{Hex(0x000000)});
    out += Write(Protect{});
    out += Write(DoAction{FrameOneActions(movie.playerConfig)}, Header::Long);
    out += player;
    const std::size_t slidesStart = out.size();
    for (int i = 1; i <= count; ++i) {
        const SlideFrame* frame = frames.Frame(i);
        if (!frame)
            return false;
        // Ids in the order the characters are defined.
        SlideIds& s = slides[static_cast<std::size_t>(i - 1)];
        if (frame->vector) {
            s.shape = ids.Next();
            out += vectors.Slide(*frame->vector, s.shape);
            s.vector = VectorPlacement(*frame->vector, width, height);
        } else {
            s.bitmap = ids.Next();
            s.shape = ids.Next();
            out += SlideBitmap(s.bitmap, frame->jpeg);
            out += SlideShape(s, width, height, movie.pixelRatio);
        }
        if (!frame->links.empty())
            out += SlideLinks(ids, *frame, width, height, s.links);
        if (out.size() > kMostMovieBytes)
            throw SwfRangeError("movie too large");
    }
    // Texts need their fonts first, which hold every slide's glyphs.
    const Bytes fonts = vectors.Fonts();
    out.insert(out.begin() + std::ptrdiff_t(slidesStart), fonts.begin(), fonts.end());
    const int spriteId = ids.Next();
    out += SlidesSprite(spriteId, slides);
    out += Write(PlaceObject2{.depth = 1, .character = spriteId, .matrix = Matrix{}, .ratio = 3,
                              .name = "navSlides_mc"},
                 Header::Long);
    out += Write(PlaceObject2{.depth = 3, .move = true, .matrix = Matrix::Translate(7888, 8335)});
    out += Write(ShowFrame{});
    out += Write(End{});
    if (out.size() > kMostMovieBytes)
        throw SwfRangeError("movie too large");
    PutLe32(out.data() + 4, static_cast<std::uint32_t>(out.size()));
    return true;
}

} // namespace

bool AssembleMovie(const MovieDescription& movie, FrameSource& frames, std::vector<std::uint8_t>& out,
                   MessageSink& messages)
{
    if (!FrameSizeAllowed(movie.frameWidth, movie.frameHeight)) {
        messages.ShowMessage(FrameSizeRefusal(movie.frameWidth, movie.frameHeight));
        return false;
    }
    try {
        if (Assemble(movie, frames, out))
            return true;
    } catch (const SwfRangeError&) {
        messages.ShowMessage(kMemoryOverflow);
    } catch (const std::bad_alloc&) {
        messages.ShowMessage(kMemoryOverflow);
    }
    out.clear();
    return false;
}

} // namespace slidewell
