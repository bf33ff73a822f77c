// Exports one deck through LibreOffice as a conversion would (pictures of
// the frame size, titles and timings) and prints the time per slide.
//
//   export_bench DECK.ppt [WIDTH HEIGHT]

#include "app/MessageSink.h"
#include "app/ProgressSink.h"
#include "convert/WorkFolder.h"
#include "export/LibreOfficeEngine.h"
#include "export/SlideExporter.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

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
    bool AskYesNo(const std::string& text) override
    {
        std::fprintf(stderr, "%s\n", text.c_str());
        return false;
    }
};

} // namespace

int main(int argc, char** argv)
{
    if (argc != 2 && argc != 4) {
        std::fprintf(stderr, "usage: %s DECK.ppt [WIDTH HEIGHT]\n", argv[0]);
        return 2;
    }
    slidewell::ConversionSettings settings;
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
    std::string pictureExt = "bmp";
    const std::string work = slidewell::WorkFolderPath(settings, argv[1]);
    if (!slidewell::RemoveWorkFolder(work, messages))
        return 1;

    const auto start = std::chrono::steady_clock::now();
    bool ok = false;
    try {
        ok = slidewell::ExportSlides(argv[1], work, settings, record, progress, messages, engine, pictureExt);
    } catch (const std::exception& e) {
        std::fprintf(stderr, "%s\n", e.what());
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    slidewell::DeleteTree(work);
    if (!ok)
        return 1;
    const std::size_t slides = record.timings.size();
    std::printf("%zu slides at %d x %d in %.2f s, %.1f ms per slide\n", slides, int(settings.Width),
                int(settings.Height), seconds, slides ? seconds * 1000.0 / double(slides) : 0.0);
    return 0;
}
