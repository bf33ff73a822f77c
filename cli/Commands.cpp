/*
 * Runs a parsed command. RunCommand prints help, or opens the user settings store, wraps it in an
 * OverrideStore carrying the command-line overrides, and dispatches to showing settings, making
 * one movie from pictures, or converting presentations, optionally only one shard. Both work
 * commands load ConversionSettings from that store and refuse unusable values with kUsageError
 * before any work starts. They then install the interrupt handler, run, and call ExitCancelled if
 * Ctrl-C arrived. Convert picks the worker count, reports through TerminalBatchUi and maps the
 * batch outcome to exit status 0, 1 or kEngineFailed.
 */
#include "cli/Commands.h"

#include "base/TextFormat.h"
#include "base/Utf8.h"
#include "cli/BatchStatus.h"
#include "cli/DefaultJobs.h"
#include "cli/Interrupt.h"
#include "cli/OverrideStore.h"
#include "cli/TerminalLines.h"
#include "cli/TerminalMessages.h"
#include "cli/TerminalProgress.h"
#include "convert/BatchDriver.h"
#include "convert/BatchUi.h"
#include "convert/InputFormats.h"
#include "convert/PictureMovie.h"
#include "convert/WebPlayerFiles.h"
#include "export/LibreOfficeEngine.h"
#include "settings/ConversionSettings.h"
#include "settings/SettingsStore.h"
#include "swf/PlayerConfig.h"

#include <algorithm>
#include <cstdio>
#include <sys/stat.h>

namespace slidewell::cli {
namespace {

// The exit status the convert help text describes as worth trying again.
constexpr int kEngineFailed = 3;

// Prints each stored option's effective value by reading it through its pointer-to-member field,
// then the folders and the player configuration string built from the same settings.
int ShowSettings(const SettingsStore& store)
{
    ConversionSettings s;
    LoadConversionSettings(store, StoredOutputDir(store), s);
    for (const IntOption& o : kIntOptions) {
        const std::string setting = std::string(o.name) + "=" + std::to_string(s.*(o.field));
        std::printf("%-16s # %s; %s\n", setting.c_str(), AllowedValues(o).c_str(), o.meaning);
    }
    std::printf("TempPath=%s\nOutputDir=%s\n", s.TempPath.c_str(), s.OutputDir.c_str());
    std::string config;
    BuildPlayerConfig(s, {}, config);
    std::printf("PlayerConfig=%s\n", config.c_str());
    return 0;
}

// A stored value the snapshot had to replace; a run refuses it instead.
bool StoredAllowed(const SettingsStore& store, const IntOption& option, const char* what, const char* unit)
{
    const std::int32_t stored = store.ReadInt(option.name, option.defaultValue);
    if (IsAllowed(option, stored))
        return true;
    std::fprintf(stderr, "slidewell: %s must be %s%s, not %d\n", what, AllowedValues(option).c_str(), unit, stored);
    return false;
}

// Options a run cannot work with are refused before any work starts.
bool CheckRanges(const SettingsStore& store, const ConversionSettings& s)
{
    // Delay and PixelRatio are checked as stored rather than on the snapshot, because the snapshot
    // may already hold a replacement. Width, height and quality are checked on the loaded
    // settings.
    if (!StoredAllowed(store, Option("Delay"), "the autoplay interval", " seconds")
        || !StoredAllowed(store, Option("PixelRatio"), "the pixel ratio", ""))
        return false;
    if (!IsAllowed(Option("Width"), s.Width) || !IsAllowed(Option("Height"), s.Height)) {
        std::fprintf(stderr, "slidewell: the frame size must be %d to %d pixels each way, not %d x %d\n",
                     kMinFrameSize, kMaxFrameSize, s.Width, s.Height);
        return false;
    }
    constexpr const IntOption& quality = Option("JpgQlt");
    if (!IsAllowed(quality, s.JpgQlt)) {
        std::fprintf(stderr, "slidewell: the JPEG quality must be %s, not %d\n", AllowedValues(quality).c_str(),
                     s.JpgQlt);
        return false;
    }
    return true;
}

// The input that is the same file as path (by device and inode), if any.
const std::string* SameFileAs(const std::string& path, const std::vector<std::string>& inputs)
{
    // If the output does not exist yet, no input can be the same file, so there is no clash.
    struct stat out {};
    if (::stat(path.c_str(), &out) != 0)
        return nullptr;
    for (const std::string& input : inputs) {
        struct stat in {};
        // Comparing device and inode matches the same file reached through another spelling or a
        // link, which a plain string comparison of the paths would miss.
        if (::stat(input.c_str(), &in) == 0 && in.st_dev == out.st_dev && in.st_ino == out.st_ino)
            return &input;
    }
    return nullptr;
}

int MakeMovieFromPictures(const Arguments& args, OverrideStore& store)
{
    if (!args.output || args.inputs.empty()) {
        return UsageError(!args.output ? "-o MOVIE.swf is missing" : "no pictures given", "pictures");
    }
    // "-o ''" passes the earlier check, because the optional holds a value, but it names no file.
    if (args.output->empty()) {
        std::fprintf(stderr, "slidewell: -o needs the movie's file name\n");
        return kUsageError;
    }
    if (const std::string* input = SameFileAs(*args.output, args.inputs)) {
        std::fprintf(stderr, "slidewell: the movie %s would replace the picture %s; choose another name\n",
                     args.output->c_str(), input->c_str());
        return kUsageError;
    }
    // Without a presentation there are no slide timings: the fixed interval it is.
    store.Override(Option("UsePptTime").name, 1);
    ConversionSettings settings;
    LoadConversionSettings(store, StoredOutputDir(store), settings);
    if (!CheckRanges(store, settings))
        return kUsageError;

    // Installed only after all checks pass, so usage errors exit without touching signal handling.
    InstallInterruptHandler();
    TerminalMessages messages;
    TerminalProgress progress("Progress");
    progress.SetStatusText(FormatText("Converting File:\n%s", args.output->c_str()));
    // One progress step per picture.
    progress.SetRange(0, static_cast<int>(args.inputs.size()), 1);
    const bool written = MakeMovieFromPictures(args.inputs, settings, *args.output, progress, messages);
    // ExitCancelled ends the process, so a cancelled run never reaches the return below.
    if (Interrupted())
        ExitCancelled();
    return written ? 0 : 1;
}

// The terminal as the batch's user interface. It never opens windows, so
// the output folder is not opened even with OpenDest.
// With several workers a progress bar would be drawn over by the others, so
// only whole status lines are printed.
class TerminalBatchUi final : public BatchUi {
public:
    // A quiet run draws no progress, a single worker gets a bar, and several workers get status
    // lines only. lines_ is declared before messages_ and status_, so it is already constructed
    // when they are given it here.
    TerminalBatchUi(int presentations, int jobs, bool quiet)
        : messages_(&lines_), status_(lines_, presentations, quiet),
          display_(quiet ? ProgressDisplay::Nothing : jobs <= 1 ? ProgressDisplay::Bar : ProgressDisplay::StatusOnly)
    {
    }
    MessageSink& Messages() override { return messages_; }
    std::unique_ptr<ProgressSink> CreateProgress(const std::string& title) override
    {
        return std::make_unique<TerminalProgress>(title, lines_, display_);
    }
    void OpenFolder(const std::string&) override {}
    void PresentationEnded(const PresentationReport& report) override { status_.Ended(report); }
    // Before the summary.
    void Finish() { status_.Finish(); }

private:
    TerminalLines lines_{stderr};
    TerminalMessages messages_;
    BatchStatus status_;
    ProgressDisplay display_;
};

int ConvertPresentations(const Arguments& args, OverrideStore& store)
{
    if (args.inputs.empty()) {
        return UsageError("no presentations given", "convert");
    }
    if (args.output && args.output->empty()) {
        // An unset shell variable, most likely: never the file-system root.
        std::fprintf(stderr, "slidewell: the output folder given with -o is empty\n");
        return kUsageError;
    }
    for (const std::string& input : args.inputs) {
        // Every input's extension is checked before anything starts. Only the file-name part is
        // passed, so dots in folder names do not count.
        if (PresentationExtensionLength(input.substr(FileNameOffset(input))) == 0) {
            std::fprintf(stderr, "slidewell: %s is not a presentation; the formats are %s\n", input.c_str(),
                         PresentationExtensionList().c_str());
            return kUsageError;
        }
    }
    ConversionSettings settings;
    LoadConversionSettings(store, "", settings);
    if (!CheckRanges(store, settings))
        return kUsageError;
    // Told before any engine starts, not when the first page is written.
    if (auto missing = WebPlayerUnavailable(settings)) {
        std::fprintf(stderr, "slidewell: %s\nPages cannot bring their web player; --set WebPlayer=0 writes them "
                             "without it.\n", missing->c_str());
        return kUsageError;
    }
    // -o takes precedence over the stored output folder.
    const std::string outputFolder = args.output ? *args.output : StoredOutputDir(store);

    InstallInterruptHandler();
    // Without -j, the count comes from the processor and memory limits. It is never more than the
    // number of presentations: a default of 8 with 3 inputs gives 3 workers.
    const int jobs = std::min(args.jobs > 0 ? args.jobs : DefaultJobs("/", AllowedProcessors()),
                              static_cast<int>(args.inputs.size()));
    TerminalBatchUi ui(static_cast<int>(args.inputs.size()), jobs, args.quiet);
    // One engine for each worker's whole share of the batch.
    const auto makeEngine = [] {
        engine::LibreOfficeOptions options;
        // One engine handles this many documents before it is replaced.
        options.documentsPerEngine = engine::kDocumentsPerSharedEngine;
        return std::make_shared<engine::LibreOfficeFactory>(options);
    };
    const BatchOutcome outcome = OnConvertInParallel(args.inputs, outputFolder, store, ui, makeEngine, jobs);
    // Clears the live status line so the summary below does not get mixed into it.
    ui.Finish();
    std::string summary;
    if (!outcome.notConvertedFiles.empty()) {
        summary = "Not converted:\n";
        for (const std::string& file : outcome.notConvertedFiles)
            summary += "  " + file + "\n";
    }
    summary += FormatText("%d of %zu presentation(s) converted into %s\n", outcome.converted, args.inputs.size(),
                          outputFolder.c_str());
    std::fputs(summary.c_str(), stderr);
    // Every engine has ended and every work folder is gone by now.
    if (Interrupted())
        ExitCancelled();
    // Status 0 only when every presentation converted. Otherwise it is kEngineFailed when any
    // engine failed or the run itself failed, and 1 when only the documents failed.
    if (outcome.converted == static_cast<int>(args.inputs.size()))
        return 0;
    // An orchestrator retries a run the engine failed, never one a document failed.
    return outcome.engineFailures > 0 || outcome.runFailed ? kEngineFailed : 1;
}

} // namespace

// Help needs no settings, so the store is opened only for the other commands.
int RunCommand(const Arguments& args)
{
    if (args.command == "help") {
        std::fputs(UsageText(args.inputs.empty() ? "" : args.inputs[0]).c_str(), stdout);
        return 0;
    }
    auto userStore = OpenUserSettingsStore();
    OverrideStore store(*userStore);
    // Applied in command-line order, so a later override of the same name comes after an earlier
    // one.
    for (const auto& [name, value] : args.overrides)
        store.Override(name, value);

    if (args.command == "settings")
        return ShowSettings(store);
    if (args.command == "pictures")
        return MakeMovieFromPictures(args, store);
    if (args.command == "convert" && args.shard) {
        // Works on a copy of the arguments holding only this shard's inputs, so the summary counts
        // and the job limit use the shard's size.
        Arguments part = args;
        part.inputs = ShardOf(args.inputs, args.shard->first, args.shard->second);
        if (part.inputs.empty()) {
            std::fprintf(stderr, "slidewell: part %d of %d of %zu presentation(s) is empty; nothing to convert\n",
                         args.shard->first, args.shard->second, args.inputs.size());
            // An empty part is not an error, because other parts of the same list may hold
            // presentations.
            return 0;
        }
        return ConvertPresentations(part, store);
    }
    if (args.command == "convert")
        return ConvertPresentations(args, store);
    std::fprintf(stderr, "slidewell: unknown command '%s'\n", args.command.c_str());
    return kUsageError;
}

} // namespace slidewell::cli
