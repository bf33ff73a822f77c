#include "convert/PresentationConversion.h"

#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/TextFormat.h"
#include "convert/OutputPaths.h"
#include "export/PictureList.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"
#include "swf/MovieWriter.h"

namespace slidewell {

bool ConvertPresentation(const std::string& sourcePath, const std::string& workFolder, const std::string& pictureExt,
                         ConversionSettings& settings, SlideExportRecord& record, ProgressSink& progress,
                         bool& allMoviesWritten, MessageSink& messages)
{
    allMoviesWritten = false;
    if (!BuildPictureList(workFolder, settings, record, pictureExt, messages))
        return false;
    if (record.pictures.empty()) {
        messages.ShowMessage(FormatText("PPT file: %s was empty!", sourcePath.c_str()));
        return false;
    }

    MovieWriter writer(messages);
    writer.framesReady = record.framesReady;
    allMoviesWritten = true;
    if (settings.SplitPPT == 0) {
        writer.pictures = record.pictures;
        writer.backgroundColor = 0;
        writer.outputPath = settings.OutputDir + "/" + SingleOutputName(sourcePath, "swf");
        allMoviesWritten = writer.WriteMovie(settings, record, progress);
        return !progress.IsCancelled();
    }
    for (std::size_t i = 0; i < record.pictures.size(); ++i) {
        const std::string title = i < record.titles.size() ? record.titles[i] : std::string();
        writer.outputPath = settings.OutputDir + "/" + SplitOutputName(sourcePath, settings, title, int(i), "swf");
        writer.pictures = {record.pictures[i]};
        writer.backgroundColor = 0;
        if (!writer.WriteMovie(settings, record, progress))
            allMoviesWritten = false;
        if (progress.IsCancelled())
            return false;
    }
    return true;
}

} // namespace slidewell
