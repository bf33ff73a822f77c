/*
 * Runs one presentation through the pipeline. The slides are exported into a work folder inside a
 * private temporary folder. Title-derived names are then claimed against the batch, the movies are
 * written, and the HTML pages and autorun file follow. ConvertPresentation adds extra pages and
 * re-aims the jumps. It then writes either one movie or one per slide, and reports through
 * allMoviesWritten whether every movie was written. Pages are written only after that is
 * confirmed.
 */
#include "convert/PresentationConversion.h"

#include "base/Messages.h"
#include "base/FileError.h"
#include "base/MessageSink.h"
#include "base/OwnedFolder.h"
#include "base/ProgressSink.h"
#include "base/TextFormat.h"
#include "convert/Autorun.h"
#include "convert/BatchChecks.h"
#include "convert/HtmlPage.h"
#include "convert/LinkTargets.h"
#include "convert/OutputPaths.h"
#include "convert/PresentationReport.h"
#include "convert/WorkFolder.h"
#include "export/ExtraPages.h"
#include "export/SlideExportRecord.h"
#include "export/SlideExporter.h"
#include "settings/ConversionSettings.h"
#include "swf/MovieWriter.h"
#include "swf/PlayerConfig.h"

#include <cerrno>

namespace slidewell {

bool ConvertFile(const std::string& sourcePath, ConversionSettings& settings, ProgressSink& progress,
                 engine::ApplicationFactory& engine, MessageSink& messages,
                 OutputClaims* claims, PresentationReport* report)
{
    // The work folder sits in a private folder of this run, so that runs
    // sharing the temporary folder never meet, and goes with it on every
    // way out; what a killed run left is removed here.
    RemoveAbandonedFolders(settings.TempPath, kPrivateWorkPrefix);
    OwnedFolder privateFolder(settings.TempPath, kPrivateWorkPrefix);
    // An empty path means creation failed, and errno still holds the reason for the message.
    if (privateFolder.path().empty()) {
        messages.ShowMessage("Create Temporary Failed!\n" + FileErrorMessage(settings.TempPath, errno));
        return false;
    }
    const std::string workFolder = privateFolder.path() + "/" + WorkFolderName(sourcePath);
    // A leftover folder of the same name is cleared first. If it cannot be cleared, nothing is
    // exported.
    if (!RemoveWorkFolder(workFolder, messages))
        return false;

    SlideExportRecord record;
    record.readTitles = settings.UseTitle;
    record.readTimings = settings.UsePptTime == 0 ? 1 : 0;
    if (!ExportSlides(sourcePath, workFolder, settings, record, progress, messages, engine))
        return false;

    // Names from slide titles are known only now, still before any output.
    if (claims && settings.SplitPPT != 0 && settings.UseTitle != 0) {
        // A refused presentation takes none of the names, so it blocks no later presentation.
        if (auto refusal = claims->Claim(NamesFromTitles(record), sourcePath)) {
            messages.ShowMessage(*refusal);
            return false;
        }
    }

    // A presentation that could not be converted ends here; it counts as not
    // converted even without a cancel.
    bool allMoviesWritten = false;
    const int slides = static_cast<int>(record.frames.size());
    std::vector<std::string> unreported;
    // Without a report, outputs go to a local list, so the later steps can push names regardless.
    std::vector<std::string>& written = report ? report->outputs : unreported;
    if (!ConvertPresentation(sourcePath, settings, record, progress, allMoviesWritten, messages, &written))
        return false;
    // The slide count was taken before ConvertPresentation ran, so any frames AddExtraPages adds
    // are not counted. It is set only on success.
    if (report)
        report->slides = slides;
    // No page may point at a movie that was not written.
    if (!allMoviesWritten)
        return false;

    if (settings.SplitPPT == 0) {
        const std::string pagePath = settings.OutputDir + "/" + SingleOutputName(sourcePath, "htm");
        if (settings.GenHTML != 0) {
            if (!WriteHtmlPage(SingleOutputName(sourcePath, "swf"), pagePath, settings, "", "", messages))
                return false;
            written.push_back(pagePath);
            // The autorun file names the page, so it is written only together with the page.
            if (settings.GenAutorun != 0) {
                const std::string autorunPath = settings.OutputDir + "/autorun.inf";
                if (!WriteAutorun(pagePath, autorunPath, messages))
                    return false;
                written.push_back(autorunPath);
            }
        }
    } else if (settings.GenHTML != 0) {
        if (!WriteSplitPages(sourcePath, settings, record, messages, &written))
            return false;
    }

    // A failure here is shown but does not fail the conversion, because the outputs are already
    // complete.
    RemoveWorkFolder(workFolder, messages);
    progress.StepIt();
    progress.PumpMessages(true);
    return !progress.IsCancelled() && allMoviesWritten;
}

bool ConvertPresentation(const std::string& sourcePath, ConversionSettings& settings, SlideExportRecord& record,
                         ProgressSink& progress, bool& allMoviesWritten, MessageSink& messages,
                         std::vector<std::string>* written)
{
    // Cleared first, so every early return reports no movies written.
    allMoviesWritten = false;
    if (!AddExtraPages(settings, record.frames, messages))
        return false;
    if (record.frames.empty()) {
        messages.ShowMessage(EmptyPresentationMessage(sourcePath));
        return false;
    }
    if (settings.SplitPPT == 0) {
        // With InsHelp set, every slide jump shifts by 1.
        AimJumpsInMovie(record.frames, settings.InsHelp ? 1 : 0);
    } else {
        // Each slide's page when there are pages, else its movie.
        std::vector<std::string> targets;
        // These are the same SplitOutputName calls, with the same title and index, that name the
        // files written later. Each jump therefore lands on a file that is actually produced.
        for (std::size_t i = 0; i < record.frames.size(); ++i)
            targets.push_back(SplitOutputName(sourcePath, settings,
                                              i < record.titles.size() ? record.titles[i] : std::string(), int(i),
                                              settings.GenHTML != 0 ? "htm" : "swf"));
        AimJumpsAtPages(record.frames, targets);
    }

    MovieWriter writer(messages);
    // Once set here, this flag is only lowered by a failed movie. In split mode the loop still
    // tries the remaining slides.
    allMoviesWritten = true;
    if (settings.SplitPPT == 0) {
        ReadyFrames frames(record.frames);
        const std::string outputPath = settings.OutputDir + "/" + SingleOutputName(sourcePath, "swf");
        allMoviesWritten = writer.WriteMovie(DescribeMovie(settings, record.timings), frames, outputPath, progress);
        if (allMoviesWritten && written)
            written->push_back(outputPath);
        // The return value reports only a cancel. A failed write shows up through
        // allMoviesWritten, which makes ConvertFile stop before any page is written.
        return !progress.IsCancelled();
    }
    for (std::size_t i = 0; i < record.frames.size(); ++i) {
        const std::string title = i < record.titles.size() ? record.titles[i] : std::string();
        const std::string outputPath =
            settings.OutputDir + "/" + SplitOutputName(sourcePath, settings, title, int(i), "swf");
        // Each split movie holds one frame, a span over the record's own frame.
        ReadyFrames frame(std::span(&record.frames[i], 1));
        if (!writer.WriteMovie(DescribeMovie(settings, record.timings), frame, outputPath, progress))
            allMoviesWritten = false;
        else if (written)
            written->push_back(outputPath);
        // A cancel stops the remaining movies.
        if (progress.IsCancelled())
            return false;
    }
    return true;
}

} // namespace slidewell
