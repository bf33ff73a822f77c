#include "swf/MovieAssembly.h"

#include "base/LittleEndian.h"
#include "base/MessageSink.h"
#include "settings/ConversionSettings.h"
#include "swf/FragmentLayout.h"
#include "swf/Fragments.h"
#include "swf/MovieBuffer.h"
#include "swf/PlayerConfig.h"

#include <cstring>
#include <string>

namespace slidewell {
namespace {

constexpr int kBitmapHeaderSize = 12;

} // namespace

int AppendMovieHead(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record,
                    MessageSink& messages)
{
    if (!FrameSizeAllowed(settings.Width, settings.Height)) {
        messages.ShowMessage(FrameSizeRefusal(settings.Width, settings.Height));
        return -1;
    }
    if (AppendResource(kHeadFragment, 0, buffer, messages) < 0)
        return -1;
    const auto delta = PatchRect(settings.Width, settings.Height, buffer, kHeadRectOffset, kHeadRectSize,
                                 buffer.Length() - kHeadRectOffset - kHeadRectSize, messages);
    if (!delta)
        return -1;
    std::string text;
    BuildPlayerConfig(settings, record, text);
    const int length = static_cast<int>(text.size());
    // The constant pool's length is a 16-bit field: a text that does not fit
    // would make a movie no player can read.
    if (length + kConfigPoolLengthBase > 0xFFFF) {
        messages.ShowMessage("Memory Overflow");
        return -1;
    }
    PutLe16(buffer.bytes.data() + kPoolLengthOffset + *delta,
            static_cast<std::uint32_t>(length + kConfigPoolLengthBase));
    PutLe32(buffer.bytes.data() + kActionLengthOffset + *delta,
            static_cast<std::uint32_t>(length + kConfigActionLengthBase));

    const std::size_t at = buffer.bytes.size();
    if (!buffer.Grow(text.size())) {
        messages.ShowMessage("Memory Overflow");
        return -1;
    }
    std::memcpy(buffer.bytes.data() + at, text.data(), text.size());
    return AppendResource(kPlayerFragment, 0, buffer, messages);
}

int AppendSlideBitmap(MovieBuffer& buffer, int i, std::span<const std::uint8_t> jpeg, MessageSink& messages)
{
    const std::size_t at = buffer.bytes.size();
    if (!buffer.Grow(jpeg.size() + kBitmapHeaderSize)) {
        messages.ShowMessage("Memory Overflow");
        return -1;
    }
    std::uint8_t* record = buffer.bytes.data() + at;
    // DefineBitsJPEG2, long form; an end-of-image and start-of-image marker
    // pair precedes the picture's own JPEG stream.
    record[0] = 0x7F;
    record[1] = 0x05;
    PutLe32(record + 2, static_cast<std::uint32_t>(jpeg.size() + 6));
    PutLe16(record + 6, static_cast<std::uint32_t>(SlideBitmapId(i)));
    record[8] = 0xFF;
    record[9] = 0xD9;
    record[10] = 0xFF;
    record[11] = 0xD8;
    std::memcpy(record + kBitmapHeaderSize, jpeg.data(), jpeg.size());
    return 1;
}

int AppendSlideShape(MovieBuffer& buffer, int i, const ConversionSettings& settings, MessageSink& messages)
{
    const int start = buffer.Length();
    if (AppendResource(kShapeFragment, i, buffer, messages) < 0)
        return -1;
    const auto g = PatchRect(settings.Width, settings.Height, buffer, start + kShapeBoundsOffset, kShapeRectSize,
                             kFragmentSizes[2] - kShapeBoundsOffset - kShapeRectSize, messages);
    if (!g)
        return -1;
    const auto e = PatchEdges(settings.Width, settings.Height, buffer, start + kShapeEdgesOffset + *g,
                              kShapeEdgesSize, 0, messages);
    if (!e)
        return -1;
    if (*g + *e != 0)
        PutLe32(buffer.bytes.data() + start + 2, static_cast<std::uint32_t>(kShapeTagLength + *g + *e));
    return 1;
}

int AppendMovieTail(MovieBuffer& buffer, int slides, MessageSink& messages)
{
    if (AppendResource(kSpriteFragment, slides, buffer, messages) < 0)
        return -1;
    for (int j = 2; j <= slides; ++j) {
        if (AppendResource(kFrameFragment, j, buffer, messages) < 0)
            return -1;
    }
    if (AppendResource(kTailFragment, slides, buffer, messages) < 0)
        return -1;
    PutLe32(buffer.bytes.data() + 4, static_cast<std::uint32_t>(buffer.bytes.size()));
    return 1;
}

int AssembleMovie(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record, int slides,
                  SlidePictures& pictures, MessageSink& messages)
{
    if (slides > kMaxSlides) {
        messages.ShowMessage("Memory Overflow");
        return -1;
    }
    if (AppendMovieHead(buffer, settings, record, messages) < 0)
        return -1;
    for (int i = 1; i <= slides; ++i) {
        const auto jpeg = pictures.Picture(i);
        if (!jpeg || AppendSlideBitmap(buffer, i, *jpeg, messages) < 0 ||
            AppendSlideShape(buffer, i, settings, messages) < 0)
            return -1;
    }
    return AppendMovieTail(buffer, slides, messages);
}

} // namespace slidewell
