#include "swf/MovieWriter.h"

#include "app/MessageSink.h"
#include "app/ProgressSink.h"
#include "app/TextFormat.h"
#include "convert/AtomicFile.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"
#include "swf/FragmentLayout.h"
#include "swf/Fragments.h"
#include "swf/MovieBuffer.h"
#include "swf/PlayerConfig.h"

#include <cstdlib>
#include <cstring>
#include <string_view>

namespace slidewell {
namespace {

constexpr int kBitmapHeaderSize = 12;
// The shape fragment's tag length, and where its records sit.
constexpr int kShapeTagLength = 38;
constexpr int kShapeBoundsOffset = 8;
constexpr int kShapeTailAfterBounds = 27;
constexpr int kShapeEdgesOffset = 30;
constexpr int kTemplateRectSize = 9;
constexpr int kTemplateEdgesSize = 14;
// Offsets in the head fragment, before the frame RECT is patched.
constexpr int kFrameRectOffset = 8;
constexpr int kHeadBytesBeforeRectTail = 17;
constexpr int kActionLengthOffset = 30;
constexpr int kPoolLengthOffset = 35;
// The slides sprite's length is a 16-bit field of 9N + 15 bytes.
constexpr int kMaxSlides = (0xFFFF - 15) / 9;

void PutU16(std::uint8_t* at, std::uint32_t v)
{
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void PutU32(std::uint8_t* at, std::uint32_t v)
{
    PutU16(at, v & 0xFFFF);
    PutU16(at + 2, v >> 16);
}

} // namespace

MovieWriter::MovieWriter(MessageSink& messages) : messages_(messages) {}

int MovieWriter::WriteMovieHead(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record)
{
    if (AppendResource(kHeadFragment, 0, buffer, messages_) < 0) {
        buffer.Release();
        return -1;
    }
    const auto delta = PatchRect(settings.Width, settings.Height, buffer, kFrameRectOffset, kTemplateRectSize,
                                 buffer.length - kHeadBytesBeforeRectTail, messages_);
    if (!delta) {
        buffer.Release();
        return -1;
    }
    std::string text;
    BuildPlayerConfig(settings, record, text);
    const int length = static_cast<int>(text.size());
    // The constant pool's length is a 16-bit field: a text that does not fit
    // would make a movie no player can read.
    if (length + kConfigPoolLengthBase > 0xFFFF) {
        messages_.ShowMessage("Memory Overflow");
        buffer.Release();
        return -1;
    }
    PutU16(buffer.bytes + kPoolLengthOffset + *delta, static_cast<std::uint32_t>(length + kConfigPoolLengthBase));
    PutU32(buffer.bytes + kActionLengthOffset + *delta, static_cast<std::uint32_t>(length + kConfigActionLengthBase));

    const int at = buffer.length;
    if (!buffer.Grow(length)) {
        messages_.ShowMessage("Memory Overflow");
        buffer.Release();
        return -1;
    }
    std::memcpy(buffer.bytes + at, text.data(), text.size());

    if (AppendResource(kPlayerFragment, 0, buffer, messages_) < 0) {
        buffer.Release();
        return -1;
    }
    return 1;
}

int MovieWriter::WriteSlideFrame(int i, MovieBuffer& buffer, const ConversionSettings& settings,
                                 ProgressSink& progress)
{
    progress.StepIt();
    progress.PumpMessages(true);
    if (progress.IsCancelled())
        return -1;

    std::uint8_t* jpeg = nullptr;
    const std::int32_t size = PrepareSlidePicture(pictures[static_cast<std::size_t>(i - 1)], jpeg, settings);
    if (size < 0) {
        std::free(jpeg);
        return -1;
    }
    const int at = buffer.length;
    if (size > 0x7FFFFFFF - kBitmapHeaderSize - buffer.length || !buffer.Grow(size + kBitmapHeaderSize)) {
        messages_.ShowMessage("Memory Overflow");
        std::free(jpeg);
        return -1;
    }
    std::uint8_t* record = buffer.bytes + at;
    // DefineBitsJPEG2, long form; an end-of-image and start-of-image marker
    // pair precedes the picture's own JPEG stream.
    record[0] = 0x7F;
    record[1] = 0x05;
    PutU32(record + 2, static_cast<std::uint32_t>(size) + 6);
    PutU16(record + 6, static_cast<std::uint32_t>(2 * i + 61));
    record[8] = 0xFF;
    record[9] = 0xD9;
    record[10] = 0xFF;
    record[11] = 0xD8;
    std::memcpy(record + kBitmapHeaderSize, jpeg, static_cast<std::size_t>(size));
    std::free(jpeg);
    return 1;
}

int MovieWriter::WriteSlideShape(int i, MovieBuffer& buffer, const ConversionSettings& settings)
{
    const int start = buffer.length;
    if (AppendResource(kShapeFragment, i, buffer, messages_) < 0)
        return -1;
    const auto g = PatchRect(settings.Width, settings.Height, buffer, start + kShapeBoundsOffset, kTemplateRectSize,
                             kShapeTailAfterBounds, messages_);
    if (!g)
        return -1;
    const auto e = PatchEdges(settings.Width, settings.Height, buffer, start + kShapeEdgesOffset + *g,
                              kTemplateEdgesSize, 0, messages_);
    if (!e)
        return -1;
    if (*g + *e != 0)
        PutU32(buffer.bytes + start + 2, static_cast<std::uint32_t>(kShapeTagLength + *g + *e));
    return 1;
}

bool MovieWriter::WriteMovie(ConversionSettings& settings, const SlideExportRecord& record, ProgressSink& progress)
{
    const int n = static_cast<int>(pictures.size());
    if (n > kMaxSlides) {
        messages_.ShowMessage("Memory Overflow");
        return false;
    }
    MovieBuffer buffer;
    if (WriteMovieHead(buffer, settings, record) < 0)
        return false;
    for (int i = 1; i <= n; ++i) {
        if (WriteSlideFrame(i, buffer, settings, progress) < 0 || WriteSlideShape(i, buffer, settings) < 0)
            return false;
    }
    if (AppendResource(kSpriteFragment, n, buffer, messages_) < 0)
        return false;
    for (int j = 2; j <= n; ++j) {
        if (AppendResource(kFrameFragment, j, buffer, messages_) < 0)
            return false;
    }
    if (AppendResource(kTailFragment, n, buffer, messages_) < 0)
        return false;
    PutU32(buffer.bytes + 4, static_cast<std::uint32_t>(buffer.allocated));

    if (WriteFileAtomically(outputPath, std::string_view(reinterpret_cast<const char*>(buffer.bytes),
                                                         static_cast<std::size_t>(buffer.length))) != 0) {
        messages_.ShowMessage(FormatText("Exception when output flash file %s!", outputPath.c_str()));
        return false;
    }
    return true;
}

std::int32_t MovieWriter::PrepareSlidePicture(const std::string& path, std::uint8_t*& jpeg,
                                              const ConversionSettings& settings)
{
    return slidewell::PrepareSlidePicture(slideImage, path, jpeg, settings, backgroundColor, messages_);
}

} // namespace slidewell
