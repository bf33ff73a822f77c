#include "convert/BatchDriver.h"

#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/TextFormat.h"
#include "convert/Autorun.h"
#include "convert/BatchChecks.h"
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
                 engine::ApplicationFactory& engine, std::string& pictureExt, MessageSink& messages,
                 OutputClaims* claims)
{
    const std::string workFolder = WorkFolderPath(settings, sourcePath);
    if (!RemoveWorkFolder(workFolder, messages))
        return false;

    SlideExportRecord record;
    record.readTitles = settings.UseTitle;
    record.readTimings = settings.UsePptTime == 0 ? 1 : 0;
    if (!ExportSlides(sourcePath, workFolder, settings, record, progress, messages, engine, pictureExt))
        return false;

    // Names from slide titles are known only now, still before any output.
    if (claims && settings.SplitPPT != 0 && settings.UseTitle != 0) {
        if (auto refusal = claims->Claim(NamesFromTitles(record), sourcePath)) {
            messages.ShowMessage(*refusal);
            return false;
        }
    }

    // A presentation that could not be converted ends here, its work folder
    // kept; it counts as not converted even without a cancel.
    bool allMoviesWritten = false;
    if (!ConvertPresentation(sourcePath, workFolder, pictureExt, settings, record, progress, allMoviesWritten,
                             messages))
        return false;
    // No page may point at a movie that was not written.
    if (!allMoviesWritten)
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

namespace {

// One list entry: its checks, then the presentation through ConvertFile
// with a progress window of its own. An error escaping the conversion,
// above all the engine's, ends only this presentation.
bool ConvertEntry(const std::string& path, bool refused, ConversionSettings& settings, BatchUi& ui,
                  engine::ApplicationFactory& engine, std::string& pictureExt, OutputClaims& claims)
{
    MessageSink& messages = ui.Messages();
    std::error_code ignored;
    if (!std::filesystem::exists(path, ignored)) {
        messages.ShowMessage(FormatText("Source file %s was not found, will be skipped!", path.c_str()));
        return false;
    }
    std::optional<std::string> problem = SourceFileProblem(path);
    if (!problem)
        problem = OutputInTheWay(path, settings);
    if (problem)
        messages.ShowMessage(*problem);
    if (problem || refused)
        return false;
    std::unique_ptr<ProgressSink> progress = ui.CreateProgress("Progress");
    progress->SetStatusText(FormatText("Loading File:\n%s", path.c_str()));
    try {
        return ConvertFile(path, settings, *progress, engine, pictureExt, messages, &claims);
    } catch (const std::exception& error) {
        progress.reset();
        messages.ShowMessage(FormatText("%s could not be converted:\n%s", path.c_str(), error.what()));
        return false;
    }
}

} // namespace

BatchOutcome OnConvert(const std::vector<std::string>& fileList, const std::string& outputFolder,
                       const SettingsStore& store, BatchUi& ui, engine::ApplicationFactory& engine)
{
    BatchOutcome outcome;
    MessageSink& messages = ui.Messages();
    if (fileList.empty()) {
        messages.ShowMessage("The list is empty, please click the Add button to add file(s).");
        return outcome;
    }
    if (outputFolder.empty()) {
        // Outputs would land in the file-system root.
        messages.ShowMessage("No output folder is set, please choose one.");
        outcome.notConverted = static_cast<int>(fileList.size());
        outcome.notConvertedFiles.assign(fileList.rbegin(), fileList.rend());
        return outcome;
    }
    ConversionSettings settings;
    std::vector<std::string> notes;
    LoadConversionSettings(store, outputFolder, settings, &notes);
    for (const std::string& note : notes)
        messages.ShowMessage(note);
    // The default output folder does not exist before the first conversion.
    std::error_code ignored;
    std::filesystem::create_directories(settings.OutputDir, ignored);
    // Found now rather than after the long export of the first presentation.
    if (auto problem = OutputFolderProblem(settings.OutputDir)) {
        messages.ShowMessage(
            FormatText("The output folder %s cannot be written (%s)!", settings.OutputDir.c_str(), problem->c_str()));
        outcome.notConverted = static_cast<int>(fileList.size());
        outcome.notConvertedFiles.assign(fileList.rbegin(), fileList.rend());
        return outcome;
    }
    std::string pictureExt = "bmp";

    // Outputs that would land on each other are found before anything is written.
    OutputClaims claims;
    std::vector<std::optional<std::string>> refusals;
    for (auto entry = fileList.rbegin(); entry != fileList.rend(); ++entry) {
        std::optional<std::string> refusal;
        if (std::filesystem::exists(*entry, ignored) && !SourceFileProblem(*entry))
            refusal = claims.Claim(NamesBeforeExport(*entry, settings), *entry);
        if (refusal)
            messages.ShowMessage(*refusal);
        refusals.push_back(refusal);
    }

    for (auto entry = fileList.rbegin(); entry != fileList.rend(); ++entry) {
        const bool refused = refusals[static_cast<std::size_t>(entry - fileList.rbegin())].has_value();
        if (ConvertEntry(*entry, refused, settings, ui, engine, pictureExt, claims)) {
            ++outcome.converted;
        } else {
            ++outcome.notConverted;
            outcome.notConvertedFiles.push_back(*entry);
        }
    }
    if (settings.OpenDest != 0)
        ui.OpenFolder(settings.OutputDir);
    return outcome;
}

} // namespace slidewell
