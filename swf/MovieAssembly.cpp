#include "swf/MovieAssembly.h"

#include "base/Messages.h"
#include "base/LittleEndian.h"
#include "base/MessageSink.h"
#include "settings/ConversionSettings.h"
#include "swf/ActionAssembler.h"
#include "swf/CharacterIds.h"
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
    int bitmap, shape; // shape: a vector slide's sprite
    // Where a vector slide's sprite letter-boxes, at its scale.
    std::optional<Matrix> vector;
};

bool AnyVector(const std::vector<SlideIds>& slides)
{
    return std::any_of(slides.begin(), slides.end(), [](const SlideIds& s) { return s.vector.has_value(); });
}

// The slides sprite: slide k's shape in frame k, each frame stopping.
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
        tags += Write(ShowFrame{});
    }
    const Bytes sprite = Write(DefineSprite{id, static_cast<int>(slides.size()), tags}, Header::Long);
    // Players read the sprite's length as 16 bits.
    constexpr std::size_t kLongHeader = 6;
    if (sprite.size() - kLongHeader > 0xFFFF)
        throw SwfRangeError("too many slides for the slides sprite");
    return sprite;
}

// A frame-sized rectangle filled with the slide's bitmap, one pixel a
// bitmap pixel.
Bytes SlideShape(const SlideIds& ids, std::int32_t width, std::int32_t height)
{
    DefineShape s{.id = ids.shape, .bounds = {0, width, 0, height}};
    s.shape.fills.push_back(FillStyle::Bitmap(ids.bitmap, Matrix::Scale(20.0, 20.0)));
    s.shape.Style(1, 0, std::nullopt);
    s.shape.LineTo(width, 0);
    s.shape.LineTo(width, height);
    s.shape.LineTo(0, height);
    s.shape.LineTo(0, 0);
    return Write(s, Header::Long);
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
    for (SlideIds& s : slides) {
        s.bitmap = ids.Next();
        s.shape = ids.Next();
    }
    const int spriteId = ids.Next();
    // Too many slides are refused before any is taken.
    const Bytes sprite = SlidesSprite(spriteId, slides);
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
        SlideIds& s = slides[static_cast<std::size_t>(i - 1)];
        if (frame->vector) {
            out += vectors.Slide(*frame->vector, s.shape);
            s.vector = VectorPlacement(*frame->vector, width, height);
        } else {
            out += SlideBitmap(s.bitmap, frame->jpeg);
            out += SlideShape(s, width, height);
        }
        if (out.size() > kMostMovieBytes)
            throw SwfRangeError("movie too large");
    }
    // Texts need their fonts first, which hold every slide's glyphs.
    const Bytes fonts = vectors.Fonts();
    out.insert(out.begin() + std::ptrdiff_t(slidesStart), fonts.begin(), fonts.end());
    out += AnyVector(slides) ? SlidesSprite(spriteId, slides) : sprite;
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
