// Exports one deck through LibreOffice as a conversion would (pictures of
// the frame size, titles and timings) and prints the time it took.
//
//   export_bench [--startup] [--keep FOLDER] DECK.ppt [WIDTH HEIGHT]
//   export_bench --starts N
//   export_bench --frames SLIDES.pdf [WIDTH HEIGHT]
//   export_bench --draw SLIDES.pdf PAGE WIDTH HEIGHT OUT.ppm
//
// --startup first times an engine start and quit alone, so that the time per
// slide beyond them can be told. --starts times N engine starts (until the
// engine answers) and quits alone and prints their medians. --keep copies
// the slide pictures into FOLDER. --frames times the picture route alone:
// a PDF's pages drawn, fitted and encoded as the movie's JPEGs. --draw
// writes one page (from 1) as drawn, unencoded, for comparing what a player
// shows with the page itself.

#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "convert/WorkFolder.h"
#include "export/LibreOfficeEngine.h"
#include "export/PdfPages.h"
#include "export/SlideFrames.h"
#include "export/SlideExporter.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace {

// Takes the vector by value, so sorting leaves the caller's timings in their order. For an even
// count it picks the upper of the two middle values: four times 1, 2, 3, 4 give 3. An empty list
// gives 0.
double Median(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0.0 : v[v.size() / 2];
}

// Each round times the engine from the call until CreateApplication returns, then Quit together
// with destroying the application object. A count of zero or less runs no round and prints medians
// of 0.
int TimeStarts(int count)
{
    slidewell::engine::LibreOfficeFactory engine;
    std::vector<double> starts, quits;
    for (int i = 0; i < count; ++i) {
        auto start = std::chrono::steady_clock::now();
        std::uint32_t code = 0;
        // On failure the application is empty and code holds the engine's failure number, printed
        // in hex; the first failure ends the run with 1.
        auto app = engine.CreateApplication(code);
        if (!app) {
            std::fprintf(stderr, "no engine: 0x%08x\n", unsigned(code));
            return 1;
        }
        auto started = std::chrono::steady_clock::now();
        app->Quit();
        // Releasing the object falls inside the quit time, so whatever its destructor waits for is
        // counted there.
        app.reset();
        auto quit = std::chrono::steady_clock::now();
        starts.push_back(std::chrono::duration<double>(started - start).count());
        quits.push_back(std::chrono::duration<double>(quit - started).count());
    }
    std::printf("engine start %.3f s, quit %.3f s (medians of %d)\n", Median(starts), Median(quits), count);
    return 0;
}

// Opens the PDF once and then draws, fits and encodes all its pages five times, reporting the
// median run so that one slow pass does not set the figure.
int TimeFrames(const char* pdf, int width, int height)
{
    std::string error;
    const auto pages = slidewell::PdfPages::Open(pdf, error);
    if (!pages) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // The JPEG quality is the conversion settings' default, so the encode cost matches a
    // conversion left at its defaults.
    const slidewell::FrameFormat frame{width, height, slidewell::ConversionSettings().JpgQlt};
    // frames is reused by each of the five runs.
    std::vector<slidewell::SlideFrame> frames;
    std::vector<double> runs;
    for (int i = 0; i < 5; ++i) {
        const auto start = std::chrono::steady_clock::now();
        if (!slidewell::DrawSlideFrames(*pages, width, height, frame, 0, frames, error)) {
            std::fprintf(stderr, "%s\n", error.c_str());
            return 1;
        }
        runs.push_back(std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count());
    }
    const double median = Median(runs);
    // The per-page time divides the median by the page count: 2.4 s over 40 pages prints 60.0 ms.
    std::printf("%d pages at %d x %d: %.3f s, %.1f ms per page (median of %zu)\n", pages->Count(), width, height,
                median, median * 1000.0 / pages->Count(), runs.size());
    return 0;
}

// page counts from 1 on the command line and from 0 in Draw.
int DrawPage(const char* pdf, int page, int width, int height, const char* out)
{
    std::string error;
    const auto pages = slidewell::PdfPages::Open(pdf, error);
    slidewell::DrawnPage drawn;
    // A failed Open leaves pages empty with error set, so both failures print through the same
    // path.
    if (!pages || !pages->Draw(page - 1, width, height, drawn, error)) {
        std::fprintf(stderr, "%s\n", error.c_str());
        return 1;
    }
    // A file that cannot be opened ends the run with 1 and no message.
    std::FILE* file = std::fopen(out, "wb");
    if (!file)
        return 1;
    // Writes a binary PPM: the header, then each row from the top, three bytes per pixel.
    std::fprintf(file, "P6\n%d %d\n255\n", width, height);
    for (int y = 0; y < height; ++y) {
        // Rows are stride bytes apart, which may exceed width times 4, so each row's start is
        // taken from the stride rather than carried on from the previous row.
        const std::uint8_t* bgrx = drawn.pixels.get() + std::size_t(y) * drawn.stride;
        for (int x = 0; x < width; ++x, bgrx += 4) {
            // Each drawn pixel is four bytes with blue first; the fourth byte is dropped and the
            // order turned to red, green, blue.
            const std::uint8_t rgb[3] = {bgrx[2], bgrx[1], bgrx[0]};
            std::fwrite(rgb, 1, 3, file);
        }
    }
    // fclose flushes what is buffered, so a failed final write shows up here as exit code 1.
    return std::fclose(file) == 0 ? 0 : 1;
}

// Lets the export run unattended: it never reports a cancel, and SetPos and StepIt return 0
// instead of a previous position.
class QuietProgress : public slidewell::ProgressSink {
public:
    void SetStatusText(const std::string&) override {}
    void SetRange(int, int, int) override {}
    int SetPos(int) override { return 0; }
    int StepIt() override { return 0; }
    void PumpMessages(bool) override {}
    bool IsCancelled() const override { return false; }
};

class PrintedMessages : public slidewell::MessageSink {
public:
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    // Questions are printed and answered No, so no export waits on input.
    bool AskYesNo(const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    // The three timing modes are matched by their exact argument counts before the options of a
    // deck export are looked at.
    if (argc == 3 && std::string(argv[1]) == "--starts")
        return TimeStarts(std::atoi(argv[2]));
    if (argc == 7 && std::string(argv[1]) == "--draw")
        return DrawPage(argv[2], std::atoi(argv[3]), std::atoi(argv[4]), std::atoi(argv[5]), argv[6]);
    if ((argc == 3 || argc == 5) && std::string(argv[1]) == "--frames")
        return TimeFrames(argv[2], argc == 5 ? std::atoi(argv[3]) : 640, argc == 5 ? std::atoi(argv[4]) : 480);
    // --startup must come before --keep; each option shifts argv, so that argv[1] is the deck
    // after both.
    const bool startup = argc > 1 && std::string(argv[1]) == "--startup";
    if (startup) {
        --argc;
        ++argv;
    }
    std::string keep;
    if (argc > 2 && std::string(argv[1]) == "--keep") {
        keep = argv[2];
        argc -= 2;
        argv += 2;
    }
    // What is left is the deck alone (2) or the deck with a width and a height (4).
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: export_bench [--startup] [--keep FOLDER] DECK.ppt [WIDTH HEIGHT]\n"
                             "       export_bench --starts N\n"
                             "       export_bench --frames SLIDES.pdf [WIDTH HEIGHT]\n");
        return 2;
    }
    slidewell::ConversionSettings settings;
    // Width and Height keep the settings' defaults unless both are given.
    settings.TempPath = slidewell::TemporaryFolder();
    if (argc == 4) {
        settings.Width = std::atoi(argv[2]);
        settings.Height = std::atoi(argv[3]);
    }
    slidewell::SlideExportRecord record;
    record.readTitles = 1;
    record.readTimings = 1;
    QuietProgress progress;
    PrintedMessages messages;
    slidewell::engine::LibreOfficeFactory engine;
    // An old work folder for this deck is removed first; if that fails, the run ends with 1.
    const std::string work = slidewell::WorkFolderPath(settings, argv[1]);
    if (!slidewell::RemoveWorkFolder(work, messages))
        return 1;

    auto start = std::chrono::steady_clock::now();
    double startQuit = 0;
    // The start-and-quit time is measured before the clock is restarted, so it is not part of
    // seconds.
    if (startup) {
        std::uint32_t code = 0;
        auto app = engine.CreateApplication(code);
        if (!app) {
            std::fprintf(stderr, "no engine: 0x%08x\n", unsigned(code));
            return 1;
        }
        app->Quit();
        startQuit = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    }

    start = std::chrono::steady_clock::now();
    bool ok = false;
    // An exception from the export counts as failure: its text is printed and ok stays false.
    try {
        ok = slidewell::ExportSlides(argv[1], work, settings, record, progress, messages, engine);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    if (ok && !keep.empty()) {
        // The frames as the files Slide1.jpg, Slide2.jpg, ... for a look at them.
        std::error_code ec;
        std::filesystem::create_directories(keep, ec);
        for (std::size_t i = 0; i < record.frames.size(); ++i) {
            std::ofstream out(keep + "/Slide" + std::to_string(i + 1) + ".jpg", std::ios::binary | std::ios::trunc);
            out.write(reinterpret_cast<const char*>(record.frames[i].jpeg.data()),
                      static_cast<std::streamsize>(record.frames[i].jpeg.size()));
        }
    }
    // The work folder is deleted whether or not the export succeeded.
    slidewell::DeleteTree(work);
    if (!ok)
        return 1;
    // The slide count is the number of timings read. A deck of 20 slides exported in 10 s prints
    // 500.0 ms per slide; with a 2 s start and quit, 400.0 ms beyond them.
    const std::size_t slides = record.timings.size();
    std::printf("%zu slides at %d x %d: export %.2f s, %.1f ms per slide\n", slides, int(settings.Width),
                int(settings.Height), seconds, slides ? seconds * 1000.0 / double(slides) : 0.0);
    if (startup)
        std::printf("engine start and quit alone %.2f s; %.1f ms per slide beyond them\n", startQuit,
                    slides ? (seconds - startQuit) * 1000.0 / double(slides) : 0.0);
    return 0;
}
