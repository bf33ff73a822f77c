#include "convert/BatchDriver.h"

#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/RunCancel.h"
#include "base/SignalStack.h"
#include "base/TextFormat.h"
#include "convert/Autorun.h"
#include "convert/BatchChecks.h"
#include "convert/BatchUi.h"
#include "convert/MessageRelay.h"
#include "convert/OutputPaths.h"
#include "convert/PresentationConversion.h"
#include "convert/PresentationReport.h"
#include "convert/WebPlayerFiles.h"
#include "export/EngineError.h"
#include "export/PresentationEngine.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <optional>
#include <system_error>
#include <thread>

namespace slidewell {
namespace {

// One list entry: its checks, then the presentation through ConvertFile
// with a progress window of its own. An error escaping the conversion,
// above all the engine's, ends only this presentation.
bool TryEntry(const std::string& path, bool refused, ConversionSettings& settings, BatchUi& ui,
              MessageSink& messages, engine::ApplicationFactory& engine, OutputClaims& claims,
              PresentationReport& report)
{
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
    std::unique_ptr<ProgressSink> progress;
    std::string reason;
    try {
        progress = ui.CreateProgress("Progress");
        progress->SetStatusText(FormatText("Loading File:\n%s", path.c_str()));
        return ConvertFile(path, settings, *progress, engine, messages, &claims, &report);
    } catch (const std::exception& error) {
        reason = error.what();
    } catch (...) {
        // Whatever a library throws ends this presentation, never the batch.
        reason = "An unknown error occurred.";
    }
    progress.reset();
    // An engine ended by a cancel of the run is no fault of the presentation.
    if (!RunCancelRequested())
        messages.ShowMessage(FormatText("%s could not be converted:\n%s", path.c_str(), reason.c_str()));
    return false;
}

// One list entry, told to the program as it ends. A cancelled run tries
// nothing more, and tells nothing of what it did not try; a Cancel of the
// presentation before this one ended with it.
bool ConvertEntry(const std::string& path, bool refused, ConversionSettings& settings, BatchUi& ui,
                  engine::ApplicationFactory& engine, OutputClaims& claims)
{
    EndPresentationCancel();
    if (RunCancelRequested())
        return false;
    const auto start = std::chrono::steady_clock::now();
    PresentationReport report;
    report.path = path;
    MessageRelay messages(ui.Messages());
    report.converted = TryEntry(path, refused, settings, ui, messages, engine, claims, report);
    report.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (!report.converted) {
        // A refusal was shown before the batch began; a cancel shows nothing.
        report.reason = !messages.last().empty() ? messages.last()
                        : refused                ? "its outputs would overwrite another presentation's"
                                                 : "cancelled";
    }
    ui.PresentationEnded(report);
    return report.converted;
}

// The settings and the checks every presentation of a batch shares.
struct Batch {
    ConversionSettings settings;
    OutputClaims claims;
    // By position in the order of conversion: refused before anything is
    // written.
    std::vector<bool> refused;
};

// The batch's start: false when it cannot start at all (message shown,
// outcome filled).
bool StartBatch(const std::vector<std::string>& fileList, const std::string& outputFolder,
                const SettingsStore& store, MessageSink& messages, Batch& batch, BatchOutcome& outcome)
{
    if (fileList.empty()) {
        messages.ShowMessage("The list is empty, please click the Add button to add file(s).");
        return false;
    }
    const auto refuseAll = [&] {
        outcome.notConverted = static_cast<int>(fileList.size());
        outcome.notConvertedFiles.assign(fileList.rbegin(), fileList.rend());
        return false;
    };
    if (outputFolder.empty()) {
        // Outputs would land in the file-system root.
        messages.ShowMessage("No output folder is set, please choose one.");
        return refuseAll();
    }
    ConversionSettings& settings = batch.settings;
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
        return refuseAll();
    }
    if (auto missing = WebPlayerUnavailable(settings)) {
        messages.ShowMessage(*missing);
        return refuseAll();
    }
    // Once, before any worker starts; the pages then find it in place. It
    // is no presentation's fault when this fails.
    if (settings.WebPlayer != 0 && !CopyWebPlayer(InstalledWebPlayerFolder(), settings.OutputDir, messages)) {
        outcome.runFailed = true;
        return refuseAll();
    }

    // Outputs that would land on each other are found before anything is written.
    for (auto entry = fileList.rbegin(); entry != fileList.rend(); ++entry) {
        std::optional<std::string> refusal;
        if (std::filesystem::exists(*entry, ignored) && !SourceFileProblem(*entry))
            refusal = batch.claims.Claim(NamesBeforeExport(*entry, settings), *entry);
        if (refusal)
            messages.ShowMessage(*refusal);
        batch.refused.push_back(refusal.has_value());
    }
    return true;
}

void Count(BatchOutcome& outcome, const std::string& path, bool converted, bool engineFailed)
{
    if (converted) {
        ++outcome.converted;
    } else {
        ++outcome.notConverted;
        outcome.notConvertedFiles.push_back(path);
        outcome.engineFailures += engineFailed;
    }
}

// The list one presentation after another through one engine, in the order
// of conversion (the list's last first).
BatchOutcome ConvertInTurn(const std::vector<std::string>& fileList, Batch& batch, BatchUi& ui,
                           engine::ApplicationFactory& engine)
{
    BatchOutcome outcome;
    for (std::size_t i = 0; i < fileList.size(); ++i) {
        const std::string& path = fileList[fileList.size() - 1 - i];
        const bool ok = ConvertEntry(path, batch.refused[i], batch.settings, ui, engine, batch.claims);
        Count(outcome, path, ok, !ok && engine.EngineFailed());
    }
    return outcome;
}

// Several workers on one list: each takes the next presentation in the
// list's order. Each presentation's work folder is private to its
// conversion, so presentations of one name can run side by side.
BatchOutcome ConvertInParallel(const std::vector<std::string>& fileList, Batch& batch, BatchUi& ui,
                               const EngineMaker& makeEngine, int workers)
{
    const std::size_t count = fileList.size();
    std::vector<std::string> order(fileList.rbegin(), fileList.rend());
    // Every presentation writes autorun.inf alike, so after a batch it names
    // the page of the list's first; written once at the end, it still does.
    const bool autorun = batch.settings.SplitPPT == 0 && batch.settings.GenHTML != 0 && batch.settings.GenAutorun != 0;
    ConversionSettings workerSettings = batch.settings;
    workerSettings.GenAutorun = 0;
    workerSettings.PictureThreads = std::max(1, static_cast<int>(std::thread::hardware_concurrency()) / workers);

    std::atomic<std::size_t> next{0};
    // One element per presentation, each written by one worker only.
    std::vector<char> converted(count, 0);
    std::vector<char> engineFailed(count, 0);
    const auto work = [&](std::shared_ptr<engine::ApplicationFactory> engine) {
        EnableSignalStackForThisThread();
        ConversionSettings settings = workerSettings;
        for (std::size_t i; (i = next++) < count;) {
            converted[i] = ConvertEntry(order[i], batch.refused[i], settings, ui, *engine, batch.claims);
            engineFailed[i] = !converted[i] && engine->EngineFailed();
        }
        // This worker's engine ends here, beside the others.
        engine.reset();
    };
    std::vector<std::thread> threads;
    for (int w = 1; w < workers; ++w) {
        try {
            threads.emplace_back(work, makeEngine());
        } catch (const std::system_error&) {
            // No thread to be had: the workers there are take its share.
            break;
        }
    }
    // This thread is a worker too, so the list is converted even when no
    // other could start.
    work(makeEngine());
    for (std::thread& t : threads)
        t.join();

    BatchOutcome outcome;
    for (std::size_t i = 0; i < count; ++i)
        Count(outcome, order[i], converted[i], engineFailed[i]);
    if (autorun) {
        for (std::size_t i = count; i-- > 0;) {
            if (converted[i]) {
                const std::string pagePath = batch.settings.OutputDir + "/" + SingleOutputName(order[i], "htm");
                WriteAutorun(pagePath, batch.settings.OutputDir + "/autorun.inf", ui.Messages());
                break;
            }
        }
    }
    return outcome;
}

} // namespace

BatchOutcome OnConvert(const std::vector<std::string>& fileList, const std::string& outputFolder,
                       const SettingsStore& store, BatchUi& ui, engine::ApplicationFactory& engine)
{
    BatchOutcome outcome;
    Batch batch;
    if (!StartBatch(fileList, outputFolder, store, ui.Messages(), batch, outcome))
        return outcome;
    outcome = ConvertInTurn(fileList, batch, ui, engine);
    if (batch.settings.OpenDest != 0)
        ui.OpenFolder(batch.settings.OutputDir);
    return outcome;
}

BatchOutcome OnConvertInParallel(const std::vector<std::string>& fileList, const std::string& outputFolder,
                                 const SettingsStore& store, BatchUi& ui, const EngineMaker& makeEngine, int workers)
{
    workers = std::max(1, std::min(workers, static_cast<int>(fileList.size())));
    if (workers == 1) {
        std::shared_ptr<engine::ApplicationFactory> engine = makeEngine();
        return OnConvert(fileList, outputFolder, store, ui, *engine);
    }
    BatchOutcome outcome;
    Batch batch;
    if (!StartBatch(fileList, outputFolder, store, ui.Messages(), batch, outcome))
        return outcome;
    // Names from slide titles are claimed as they are read; with one worker
    // the refusals among them keep the list's order.
    if (batch.settings.SplitPPT != 0 && batch.settings.UseTitle != 0) {
        outcome = ConvertInTurn(fileList, batch, ui, *makeEngine());
    } else {
        outcome = ConvertInParallel(fileList, batch, ui, makeEngine, workers);
    }
    if (batch.settings.OpenDest != 0)
        ui.OpenFolder(batch.settings.OutputDir);
    return outcome;
}

} // namespace slidewell
