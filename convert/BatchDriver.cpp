#include "convert/BatchDriver.h"

#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/TextFormat.h"
#include "convert/Autorun.h"
#include "convert/BatchUi.h"
#include "convert/HtmlPage.h"
#include "convert/OutputPaths.h"
#include "convert/PresentationConversion.h"
#include "convert/WorkFolder.h"
#include "export/EngineError.h"
#include "export/SlideExporter.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"
#include "settings/SlideExportRecord.h"

#include <filesystem>

namespace slidewell {
bool ConvertFile(const std::string& sourcePath, ConversionSettings& settings, ProgressSink& progress,
                 engine::ApplicationFactory& engine, std::string& pictureExt, MessageSink& messages)
{
    const std::string workFolder = WorkFolderPath(settings, sourcePath);
    if (!RemoveWorkFolder(workFolder, messages))
        return false;

    SlideExportRecord record;
    record.readTitles = settings.UseTitle;
    record.readTimings = settings.UsePptTime == 0 ? 1 : 0;
    if (!ExportSlides(sourcePath, workFolder, settings, record, progress, messages, engine, pictureExt))
        return false;

    // A presentation that could not be converted ends here, its work folder
    // kept; it counts as not converted even without a cancel.
    bool allMoviesWritten = false;
    if (!ConvertPresentation(sourcePath, workFolder, pictureExt, settings, record, progress, allMoviesWritten,
                             messages))
        return false;

    if (settings.SplitPPT == 0) {
        const std::string pagePath = settings.OutputDir + "/" + SingleOutputName(sourcePath, "htm");
        if (settings.GenHTML != 0) {
            if (!WriteHtmlPage(SingleOutputName(sourcePath, "swf"), pagePath, settings, "", "", messages))
                return false;
            if (settings.GenAutorun != 0 && !WriteAutorun(pagePath, settings.OutputDir + "/autorun.inf", messages))
                return false;
        }
    } else if (settings.GenHTML != 0) {
        if (!WriteSplitPages(sourcePath, settings, record, messages))
            return false;
    }

    RemoveWorkFolder(workFolder, messages);
    progress.StepIt();
    progress.PumpMessages(true);
    return !progress.IsCancelled() && allMoviesWritten;
}

BatchOutcome OnConvert(const std::vector<std::string>& fileList, const std::string& outputFolder,
                       const SettingsStore& store, BatchUi& ui, engine::ApplicationFactory& engine)
{
    BatchOutcome outcome;
    MessageSink& messages = ui.Messages();
    if (fileList.empty()) {
        messages.ShowMessage("The list is empty, please click the Add button to add file(s).");
        return outcome;
    }
    ConversionSettings settings;
    LoadConversionSettings(store, outputFolder, settings);
    // The default output folder does not exist before the first conversion.
    std::error_code ignored;
    std::filesystem::create_directories(settings.OutputDir, ignored);
    std::string pictureExt = "bmp";

    for (auto entry = fileList.rbegin(); entry != fileList.rend(); ++entry) {
        const std::string& path = *entry;
        if (!std::filesystem::exists(path, ignored)) {
            messages.ShowMessage(FormatText("Source file %s was not found, will be skipped!", path.c_str()));
            ++outcome.notConverted;
            continue;
        }
        std::unique_ptr<ProgressSink> progress = ui.CreateProgress("Progress");
        progress->SetStatusText(FormatText("Loading File:\n%s", path.c_str()));
        try {
            if (ConvertFile(path, settings, *progress, engine, pictureExt, messages))
                ++outcome.converted;
            else
                ++outcome.notConverted;
        } catch (const std::exception& error) {
            // An engine error ends the whole command with the engine's own words.
            progress.reset();
            messages.ShowMessage(error.what());
            outcome.stopped = true;
            outcome.notConverted += static_cast<int>(fileList.rend() - entry);
            return outcome;
        }
    }
    if (settings.OpenDest != 0)
        ui.OpenFolder(settings.OutputDir);
    return outcome;
}

} // namespace slidewell
