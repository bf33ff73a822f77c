#include "swf/MovieWriter.h"

#include "base/AtomicFile.h"
#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/TextFormat.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"
#include "swf/MovieAssembly.h"
#include "swf/MovieBuffer.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

namespace slidewell {
namespace {

struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
};

// The writer's picture files, each prepared when the assembly reaches it.
class PreparedPictures final : public SlidePictures {
public:
    PreparedPictures(MovieWriter& writer, const ConversionSettings& settings, ProgressSink& progress)
        : writer_(writer), settings_(settings), progress_(progress)
    {
    }

    std::optional<std::span<const std::uint8_t>> Picture(int i) override
    {
        jpeg_.reset();
        progress_.StepIt();
        progress_.PumpMessages(true);
        if (progress_.IsCancelled())
            return std::nullopt;
        std::uint8_t* jpeg = nullptr;
        const std::int32_t size =
            writer_.PrepareSlidePicture(writer_.pictures[static_cast<std::size_t>(i - 1)], jpeg, settings_);
        jpeg_.reset(jpeg);
        if (size < 0)
            return std::nullopt;
        return std::span<const std::uint8_t>(jpeg, static_cast<std::size_t>(size));
    }

private:
    MovieWriter& writer_;
    const ConversionSettings& settings_;
    ProgressSink& progress_;
    std::unique_ptr<std::uint8_t, FreeDeleter> jpeg_;
};

} // namespace

MovieWriter::MovieWriter(MessageSink& messages) : messages_(messages) {}

bool MovieWriter::WriteMovie(ConversionSettings& settings, const SlideExportRecord& record, ProgressSink& progress)
{
    PreparedPictures prepared(*this, settings, progress);
    MovieBuffer buffer;
    if (AssembleMovie(buffer, settings, record, static_cast<int>(pictures.size()), prepared, messages_) < 0)
        return false;
    if (int error = WriteFileAtomically(outputPath, std::string_view(reinterpret_cast<const char*>(buffer.bytes.data()),
                                                                     buffer.bytes.size()))) {
        messages_.ShowMessage(
            FormatText("Exception when output flash file %s (%s)!", outputPath.c_str(), std::strerror(error)));
        return false;
    }
    return true;
}

namespace {

bool EndsWithJpg(const std::string& path)
{
    return path.size() > 4 && path.compare(path.size() - 4, 4, ".jpg") == 0;
}

// The whole file in a malloc block, or -1.
std::int32_t ReadWholeFile(const std::string& path, std::uint8_t*& bytes)
{
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f)
        return -1;
    std::int32_t size = -1;
    if (std::fseek(f, 0, SEEK_END) == 0) {
        const long length = std::ftell(f);
        if (length > 0 && length < 0x7FFFFFFF && std::fseek(f, 0, SEEK_SET) == 0) {
            bytes = static_cast<std::uint8_t*>(std::malloc(std::size_t(length)));
            if (bytes && std::fread(bytes, 1, std::size_t(length), f) == std::size_t(length))
                size = std::int32_t(length);
        }
    }
    std::fclose(f);
    if (size < 0) {
        std::free(bytes);
        bytes = nullptr;
    }
    return size;
}

} // namespace

std::int32_t MovieWriter::PrepareSlidePicture(const std::string& path, std::uint8_t*& jpeg,
                                              const ConversionSettings& settings)
{
    if (framesReady && EndsWithJpg(path)) {
        const std::int32_t size = ReadWholeFile(path, jpeg);
        if (size < 0)
            messages_.ShowMessage(FormatText("Can't load image file %s!", path.c_str()));
        return size;
    }
    return slidewell::PrepareSlidePicture(slideImage, path, jpeg, settings, backgroundColor, messages_);
}

} // namespace slidewell
