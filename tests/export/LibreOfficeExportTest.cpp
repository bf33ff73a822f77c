#include "export/OutputNames.h"
#include "export/EngineError.h"
#include "export/EngineProcess.h"
#include "export/PdfPages.h"
#include "export/SlideExporter.h"
#include "image/RasterImage.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"
#include "tests/export/EngineTestSupport.h"
#include "tests/export/PictureFiles.h"
#include "tests/export/RecordingProgress.h"
#include "tests/support/ReadOnlyFile.h"
#include "tests/support/RecordingMessages.h"

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>
#include <unistd.h>

using namespace slidewell;
using namespace slidewell::test;
namespace fs = std::filesystem;

namespace {

std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

class ExportOnLibreOffice : public RealEngineTest {
protected:
    bool Export(const std::string& deck)
    {
        return ExportSlides(FixtureDeck(deck), work, settings, record, progress, messages, factory);
    }

    std::string work = dir / "Deck_zzz_";
    ConversionSettings settings;
    SlideExportRecord record;
    RecordingProgress progress;
    RecordingMessages messages;
};

// The grey level (mean of red, green and blue) of every pixel of a slide
// picture, row by row from the top; empty when it cannot be read.
std::vector<std::vector<int>> GreyLevels(const RasterImage& picture)
{
    if (picture.Depth() != 24)
        return {};
    std::vector<std::vector<int>> rows(std::size_t(picture.Height()), std::vector<int>(std::size_t(picture.Width())));
    for (int y = 0; y < picture.Height(); ++y) {
        for (int x = 0; x < picture.Width(); ++x) {
            const std::uint32_t p = picture.ReadPixel(x, picture.Height() - 1 - y);
            rows[std::size_t(y)][std::size_t(x)] = int((p & 0xFF) + (p >> 8 & 0xFF) + (p >> 16 & 0xFF)) / 3;
        }
    }
    return rows;
}

// A drawn page's rows run top-down, four bytes a pixel.
std::vector<std::vector<int>> GreyLevels(const DrawnPage& page)
{
    std::vector<std::vector<int>> rows(std::size_t(page.height), std::vector<int>(std::size_t(page.width)));
    for (int y = 0; y < page.height; ++y) {
        const std::uint8_t* p = page.pixels.get() + std::size_t(y) * page.stride;
        for (int x = 0; x < page.width; ++x, p += 4)
            rows[std::size_t(y)][std::size_t(x)] = (p[0] + p[1] + p[2]) / 3;
    }
    return rows;
}

std::vector<std::vector<int>> GreyLevels(const std::string& path)
{
    RasterImage picture;
    if (!picture.LoadFile(path.c_str(), ImageFormat::Jpeg))
        return {};
    return GreyLevels(picture);
}

// How far a pixel stands out from its two neighbours across and down.
int Bend(const std::vector<std::vector<int>>& g, std::size_t y, std::size_t x)
{
    return std::max(std::abs(g[y][x - 1] + g[y][x + 1] - 2 * g[y][x]),
                    std::abs(g[y - 1][x] + g[y + 1][x] - 2 * g[y][x]));
}

// Mean difference of the grey levels of two pictures of one size; -1 when
// the sizes differ.
double MeanDifference(const std::string& a, const std::string& b)
{
    const auto x = GreyLevels(a), y = GreyLevels(b);
    if (x.empty() || x.size() != y.size() || x[0].size() != y[0].size())
        return -1;
    double sum = 0;
    for (std::size_t r = 0; r < x.size(); ++r)
        for (std::size_t c = 0; c < x[r].size(); ++c)
            sum += std::abs(x[r][c] - y[r][c]);
    return sum / double(x.size() * x[0].size());
}

} // namespace

TEST_F(ExportOnLibreOffice, EveryInputFormatGivesTheSameSlides)
{
    settings.Width = 160;
    settings.Height = 120;
    record.readTitles = 1;
    ASSERT_TRUE(Export("main"));
    const std::string reference = dir / "reference";
    fs::create_directory(reference);
    const std::vector<std::string> pictures = SaveFrames(record.frames, reference);
    ASSERT_EQ(pictures.size(), 5u);
    fs::remove_all(work);

    for (const char* ext : {"pptx", "ppsx", "pptm", "odp", "otp", "fodp"}) {
        SlideExportRecord r;
        r.readTitles = 1;
        const std::string deck = std::string(SLIDEWELL_EXPORT_FIXTURES "/main.") + ext;
        ASSERT_TRUE(ExportSlides(deck, work, settings, r, progress, messages, factory)) << ext;
        const std::vector<std::string> others = SaveFrames(r.frames, work);
        EXPECT_EQ(r.titles, record.titles) << ext;
        ASSERT_EQ(others.size(), pictures.size()) << ext;
        // Import filters may lay text out a little differently, so each
        // picture must be nearest to its own slide rather than identical.
        for (std::size_t i = 0; i < others.size(); ++i) {
            std::vector<double> differences;
            for (const std::string& picture : pictures)
                differences.push_back(MeanDifference(others[i], picture));
            EXPECT_GE(differences[i], 0) << ext << " slide " << i + 1;
            EXPECT_EQ(std::min_element(differences.begin(), differences.end()) - differences.begin(), long(i))
                << ext << " slide " << i + 1;
        }
        fs::remove_all(work);
    }
    // After these formats the engine's killed helpers take a moment to be
    // reaped; give them a second before the check that none outlives the test.
    for (pid_t pid : factory.pids)
        for (int wait = 0; wait < 50 && ProcessGroupAlive(pid); ++wait)
            ::usleep(20'000);
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0];
}

TEST_F(ExportOnLibreOffice, NamesThatAreNotUtf8)
{
    // Latin-1 bytes, as an old archive or a foreign disk may hold them.
    const std::string deck = dir / "caf\xE9 #1 100%.ppt";
    fs::copy_file(FixtureDeck("main"), deck);
    work = dir / "caf\xE9 #1 100%_zzz_";
    ASSERT_TRUE(ExportSlides(deck, work, settings, record, progress, messages, factory));
    EXPECT_TRUE(messages.shown.empty()) << messages.shown[0];
    const std::vector<std::string> pictures = SaveFrames(record.frames, work);
    ASSERT_EQ(pictures.size(), 5u);
    EXPECT_EQ(PictureSize(pictures[4]), std::make_pair(640, 480));
}

TEST_F(ExportOnLibreOffice, NotesTitlesTimingsAndPicturesOfTheFrameSize)
{
    settings.Notes = 1;
    settings.Width = 320;
    settings.Height = 240;
    record.readTitles = 1;
    record.readTimings = 1;
    ASSERT_TRUE(Export("main"));
    EXPECT_TRUE(messages.shown.empty());

    // Slides 1, 3 and 5 have notes; each notes slide follows its own.
    std::vector<std::string> titles = {"Intro", "Speaker Notes", "Intro", "Q&A: \"why\"/<how>?", "Speaker Notes",
                                       "", "", "Speaker Notes"};
    MakeNamesFromTitles(titles);
    EXPECT_EQ(record.titles, titles);
    EXPECT_EQ(record.timings, (std::vector<std::int32_t>{1, 1, 1, 2, 1, 1, 1, 1}));

    const std::vector<std::string> pictures = SaveFrames(record.frames, work);
    ASSERT_EQ(pictures.size(), 8u);
    for (std::size_t i = 0; i < 8; ++i)
        EXPECT_EQ(PictureSize(pictures[i]), std::make_pair(320, 240)) << i;
}

// Drawn at 96 dots per inch and averaged down, the pictures still have the
// frame's size and the engine's work file is gone.
TEST_F(ExportOnLibreOffice, UnsharpPicturesHaveTheFrameSize)
{
    settings.SharpFont = 0;
    ASSERT_TRUE(Export("main"));
    EXPECT_TRUE(FilesIn(work).empty());
    ASSERT_EQ(record.frames.size(), 5u);
    for (const std::string& picture : SaveFrames(record.frames, work))
        EXPECT_EQ(PictureSize(picture), std::make_pair(640, 480)) << picture;
}

// LibreOffice's picture filters lay stripes over gradients; its PDF draws
// them smoothly. Wherever the engine's PDF page is smooth, so is the slide.
TEST_F(ExportOnLibreOffice, GradientLooksAsTheEnginesPdfDrawsIt)
{
    std::vector<std::vector<int>> reference;
    {
        std::uint32_t code = 0;
        auto app = factory.CreateApplication(code);
        ASSERT_TRUE(app);
        const std::string pdf = dir / "reference.pdf";
        app->Presentations()->Open(FixtureDeck("gradient"), 1, 0, 0)->ExportPdf(pdf);
        app->Quit();
        std::string error;
        const auto pages = PdfPages::Open(pdf, error);
        ASSERT_TRUE(pages) << error;
        DrawnPage page;
        ASSERT_TRUE(pages->Draw(0, 640, 480, page, error)) << error;
        reference = GreyLevels(page);
    }
    for (int sharp : {1, 0}) {
        SCOPED_TRACE("SharpFont " + std::to_string(sharp));
        settings.SharpFont = sharp;
        settings.JpgQlt = 95;
        ASSERT_TRUE(Export("gradient"));
        const auto slide = GreyLevels(SaveFrames(record.frames, work).at(0));
        ASSERT_EQ(slide.size(), 480u);
        double difference = 0;
        int smooth = 0, bent = 0;
        for (std::size_t y = 4; y + 4 < 480; ++y) {
            for (std::size_t x = 4; x + 4 < 640; ++x) {
                difference += std::abs(slide[y][x] - reference[y][x]);
                if (Bend(reference, y, x) <= 1) {
                    ++smooth;
                    bent += Bend(slide, y, x) > 4;
                }
            }
        }
        EXPECT_LT(difference / (472.0 * 632.0), 1.5);
        EXPECT_GT(smooth, 472 * 632 / 2);
        EXPECT_LE(bent, smooth / 1000) << bent << " of " << smooth << " smooth pixels bent";
        fs::remove_all(work);
    }
}

TEST_F(ExportOnLibreOffice, TwelveSlidesListedInSlideOrder)
{
    settings.Width = 64;
    settings.Height = 48;
    ASSERT_TRUE(Export("twelve"));
    const std::vector<std::string> pictures = SaveFrames(record.frames, work);
    ASSERT_EQ(pictures.size(), 12u);
    // Slide n is filled with the grey n * 20.
    for (int i = 0; i < 12; ++i) {
        const auto rows = GreyLevels(pictures[std::size_t(i)]);
        ASSERT_EQ(rows.size(), 48u);
        EXPECT_NEAR(rows[46][2], (i + 1) * 20, 3) << pictures[std::size_t(i)];
    }
}

// LibreOffice always keeps one slide, so a deck without slides gives one
// blank picture.
TEST_F(ExportOnLibreOffice, DeckWithoutSlides)
{
    record.readTitles = 1;
    ASSERT_TRUE(Export("empty"));
    EXPECT_EQ(record.frames.size(), 1u);
    EXPECT_EQ(record.titles.size(), 1u);
}

// Read-only media, someone else's file, chmod 444: the notes slides are
// added to the engine's copy only, so a source nobody may write converts.
TEST_F(ExportOnLibreOffice, SourceThatCannotBeWrittenConverts)
{
    const std::string deck = dir / "Locked.ppt";
    const std::string bytes = ReadFileBytes(FixtureDeck("main"));
    WriteFileBytes(deck, bytes);
    ReadOnlyFile readOnly(deck);
    if (!readOnly.locked())
        GTEST_SKIP() << "running as root on a file system without the immutable flag: nothing refuses a writer";
    settings.Notes = 1;
    ASSERT_TRUE(ExportSlides(deck, work, settings, record, progress, messages, factory));
    EXPECT_EQ(record.frames.size(), 8u);
    EXPECT_EQ(ReadFileBytes(deck), bytes);
}

TEST_F(ExportOnLibreOffice, DamagedFileIsAnEngineError)
{
    const std::string damaged = dir / "damaged.ppt";
    WriteFileBytes(damaged, std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(4096, '\x7f'));
    EXPECT_THROW(ExportSlides(damaged, work, settings, record, progress, messages, factory),
                 EngineError);
    EXPECT_FALSE(fs::exists(work));
}

TEST_F(ExportOnLibreOffice, EngineKilledMidExportIsAnEngineError)
{
    // The engine under its launcher dies at the first check for cancel,
    // between the timings and the pictures.
    class KillingProgress : public RecordingProgress {
    public:
        explicit KillingProgress(TrackingFactory& f) : factory(f) {}
        void PumpMessages(bool) override
        {
            for (pid_t engine : engine::GroupMembers(factory.pids.at(0)))
                ::kill(engine, SIGKILL);
        }
        TrackingFactory& factory;
    } killing(factory);
    record.readTimings = 1;
    try {
        ExportSlides(FixtureDeck("main"), work, settings, record, killing, messages, factory);
        ADD_FAILURE() << "no engine error";
    } catch (const EngineError& e) {
        EXPECT_EQ(std::string(e.what()).rfind("LibreOffice ended unexpectedly.", 0), 0u) << e.what();
    }
}

TEST_F(ExportOnLibreOffice, MissingEngineShowsTheStartMessage)
{
    TrackingFactory missing(engine::LibreOfficeOptions{"/nonexistent/soffice", std::chrono::minutes(10), std::chrono::minutes(10)});
    EXPECT_FALSE(ExportSlides(FixtureDeck("main"), work, settings, record, progress, messages, missing));
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Have you installed LibreOffice Impress?\n\nError Code:0x80070002."});
}
