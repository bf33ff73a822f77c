#include "swf/MovieWriter.h"

#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/TextFormat.h"
#include "base/AtomicFile.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"
#include "swf/MovieAssembly.h"
#include "swf/MovieBuffer.h"

#include <cstdlib>
#include <string_view>

namespace slidewell {

MovieWriter::MovieWriter(MessageSink& messages) : messages_(messages) {}

int MovieWriter::WriteMovieHead(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record)
{
    return AppendMovieHead(buffer, settings, record, messages_);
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
    const int result = size < 0 ? -1 : AppendSlideBitmap(buffer, i, jpeg, size, messages_);
    std::free(jpeg);
    return result;
}

int MovieWriter::WriteSlideShape(int i, MovieBuffer& buffer, const ConversionSettings& settings)
{
    return AppendSlideShape(buffer, i, settings, messages_);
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
    if (AppendMovieTail(buffer, n, messages_) < 0)
        return false;

    if (WriteFileAtomically(outputPath, std::string_view(reinterpret_cast<const char*>(buffer.bytes.data()),
                                                         buffer.bytes.size())) != 0) {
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
