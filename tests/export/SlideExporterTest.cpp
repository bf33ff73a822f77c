/*
 * Drives ExportSlides against a FakeEngine, which logs each member call, counts live objects, can
 * fail or run a hook on a chosen call, and keeps the deck it opened in openCopy. The tests check
 * several things: start failure and size limits, frame pictures with their fitted slide and bands,
 * timings, titles, speaker-notes slides, the order and size of progress calls, cancelling at every
 * check or by signal, and engine errors. Each test builds a fresh ExportRun, so engine, settings,
 * record, progress and messages are never shared. The frames are returned in the record; the work
 * folder is expected to be empty afterwards, or gone after a failure.
 */
#include "export/OutputNames.h"
#include "base/RunCancel.h"
#include "export/EngineError.h"
#include "tests/support/FakeEngine.h"
#include "export/SlideExporter.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"
#include "tests/export/PictureFiles.h"
#include "tests/export/RecordingProgress.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <gtest/gtest.h>
#include <set>

using namespace slidewell;
using namespace slidewell::engine;
using slidewell::test::PictureSize;
using slidewell::test::RecordingMessages;
using slidewell::test::RecordingProgress;
using slidewell::test::TempDir;
using slidewell::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// The source is never read from disk; the path only reaches the fake engine's Open call and the
// progress status text.
const std::string kSource = "/talks/Deck.ppt";

// fs::directory_iterator throws when the folder does not exist, so callers use this only where the
// folder should remain.
std::set<std::string> FilesIn(const std::string& folder)
{
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.insert(e.path().filename().string());
    return names;
}

int CountCalls(const FakeEngine& engine, const std::string& prefix)
{
    // rfind(prefix, 0) == 0 is a prefix test, so "Slides.Add" counts every Add, whatever its
    // arguments.
    return int(std::count_if(engine.calls.begin(), engine.calls.end(),
                             [&](const std::string& c) { return c.rfind(prefix, 0) == 0; }));
}

struct ExportRun {
    TempDir dir;
    FakeEngine engine;
    ConversionSettings settings;
    SlideExportRecord record;
    RecordingProgress progress;
    RecordingMessages messages;

    // The work folder inside the temp dir; ExportSlides creates it, and the tests check whether it
    // still exists afterwards.
    std::string work() const { return dir / "Deck_zzz_"; }
    bool Export() { return ExportSlides(kSource, work(), settings, record, progress, messages, engine); }
    std::vector<std::string> SlideTitles() const
    {
        std::vector<std::string> t;
        // The first shape's text stands for the slide's title; a slide with no shapes gives "".
        // This shows the order after notes slides are inserted.
        for (const auto& s : engine.openCopy)
            t.push_back(s->shapes.empty() ? "" : s->shapes[0]->text);
        return t;
    }
};

} // namespace

TEST(ExportSlides, StartFailureShowsTheCodeAndStops)
{
    ExportRun r;
    // createFailure makes the fake refuse to start, and the code is shown in hex in the message.
    // Neither progress nor the work folder is touched.
    r.engine.createFailure = 0x80070002;
    EXPECT_FALSE(r.Export());
    EXPECT_EQ(r.messages.shown,
              std::vector<std::string>{"Have you installed LibreOffice Impress?\n\nError Code:0x80070002."});
    EXPECT_TRUE(r.progress.calls.empty());
    EXPECT_FALSE(fs::exists(r.work()));
}

TEST(ExportSlides, FrameSizeOutsideTheLimitStartsNoEngine)
{
    // The limit is 16 to 2048 on each side: 4096 is too wide, 15 too short, and a negative width
    // fails too. All of this is checked before any application is created.
    for (auto [w, h] : {std::pair{4096, 480}, {640, 15}, {-640, 480}}) {
        ExportRun r;
        r.engine.deck = {MakeFakeSlide("a")};
        r.settings.Width = w;
        r.settings.Height = h;
        EXPECT_FALSE(r.Export());
        EXPECT_EQ(r.messages.shown, std::vector<std::string>{"The frame size must be 16 to 2048 pixels each way, not " +
                                                              std::to_string(w) + " x " + std::to_string(h) + "."});
        EXPECT_EQ(r.engine.applicationsCreated, 0);
        EXPECT_FALSE(fs::exists(r.work()));
    }
}

// Every picture is the finished frame: the slide's own shape at its largest
// inside the frame, black bands around it, exactly the frame's size.
TEST(ExportSlides, PicturesAreFramesOfTheExactSize)
{
    struct Case {
        float slideWidth, slideHeight;
        int width, height, sharpFont;
    };
    // Worked fits: 720 x 405 in 640 x 480 scales by 640 / 720, giving 640 x 360 with 60-pixel
    // bands above and below. 720 x 540 in 640 x 480 fills the frame with no bands. 720 x 540 in
    // 1280 x 720 scales by 720 / 540, giving 960 x 720 with 160-pixel bands at the sides.
    const Case cases[] = {
        {720, 540, 640, 480, 1},   {720, 540, 640, 480, 0},  {720, 405, 640, 480, 1},
        {720, 405, 640, 480, 0},   {720, 540, 1280, 720, 1}, {720, 405, 1280, 720, 0},
        {720, 540, 2048, 1536, 1}, {720, 405, 320, 240, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(int(c.slideWidth)) + "x" + std::to_string(int(c.slideHeight)) + " in "
                     + std::to_string(c.width) + "x" + std::to_string(c.height) + " SharpFont "
                     + std::to_string(c.sharpFont));
        ExportRun r;
        r.engine.deck = {MakeFakeSlide("a"), MakeFakeSlide("b"), MakeFakeSlide("c")};
        r.engine.drawDisc = true;
        r.engine.slideWidth = c.slideWidth;
        r.engine.slideHeight = c.slideHeight;
        r.settings.SharpFont = c.sharpFont;
        r.settings.Width = c.width;
        r.settings.Height = c.height;
        EXPECT_TRUE(r.Export());
        // The frames are in the record; the engine's PDF is gone.
        ASSERT_EQ(r.record.frames.size(), 3u);
        EXPECT_TRUE(FilesIn(r.work()).empty());
        EXPECT_EQ(CountCalls(r.engine, "Presentation.ExportPdf"), 1);
        EXPECT_EQ(r.engine.calls.back(), "Application.Quit");
        EXPECT_EQ(r.engine.liveObjects, 0);
        EXPECT_TRUE(r.messages.shown.empty());
        // The third engine call must open the source; its other arguments are fixed by
        // ExportSlides.
        EXPECT_EQ(r.engine.calls.at(2), "Presentations.Open(" + kSource + ",1,0,0)");

        const std::string slide = r.work() + "/Slide2.jpg";
        // The frame's JPEG bytes are written out so that PictureSize and RasterImage can read them
        // as a file.
        WriteFileBytes(slide, std::string(r.record.frames[1].jpeg.begin(), r.record.frames[1].jpeg.end()));
        ASSERT_EQ(PictureSize(slide), std::make_pair(c.width, c.height));
        RasterImage picture;
        ASSERT_TRUE(picture.LoadFile(slide.c_str(), ImageFormat::Jpeg));
        // Uses the low byte as the grey level; y counts from the top and is turned into
        // ReadPixel's row order here.
        auto grey = [&](int x, int y) { return int(picture.ReadPixel(x, c.height - 1 - y) & 0xFF); };
        const PixelSize fitted = FittedSize(c.slideWidth, c.slideHeight, c.width, c.height);
        const int left = (c.width - fitted.width) / 2, top = (c.height - fitted.height) / 2;
        // The disc at the centre, the slide's white beside it, bands outside.
        EXPECT_LT(grey(c.width / 2, c.height / 2), 40);
        EXPECT_GT(grey(left + 3, c.height / 2), 215);
        EXPECT_GT(grey(c.width / 2, top + 3), 215);
        // Bands are checked only where they exist, since a frame the slide fills exactly has none.
        if (left > 2) {
            EXPECT_LT(grey(left - 3, c.height / 2), 40);
        }
        if (top > 2) {
            EXPECT_LT(grey(c.width / 2, top - 3), 40);
        }
    }
}

TEST(ExportSlides, EmptyPresentationStillSucceeds)
{
    for (int sharpFont : {1, 0}) {
        ExportRun r;
        r.settings.SharpFont = sharpFont;
        EXPECT_TRUE(r.Export());
        EXPECT_TRUE(fs::is_directory(r.work()));
        EXPECT_TRUE(FilesIn(r.work()).empty());
        EXPECT_TRUE(r.record.timings.empty());
        EXPECT_TRUE(r.record.titles.empty());
        EXPECT_EQ(r.engine.calls.back(), "Application.Quit");
    }
}

TEST(ExportSlides, TimingsAreCutTowardZeroAndZeroBecomesOne)
{
    ExportRun r;
    r.record.readTimings = 1;
    for (float t : {0.4f, 1.0f, 2.9f, 0.0f, 7.99f, 0.999f})
        r.engine.deck.push_back(MakeFakeSlide("t", {}, t));
    EXPECT_TRUE(r.Export());
    // Worked: 0.4 is cut to 0 and becomes 1, 2.9 becomes 2, 7.99 becomes 7, and 0.0 and 0.999
    // become 1.
    EXPECT_EQ(r.record.timings, (std::vector<std::int32_t>{1, 1, 2, 1, 7, 1}));

    ExportRun off;
    off.engine.deck = {MakeFakeSlide("t", {}, 5)};
    EXPECT_TRUE(off.Export());
    EXPECT_TRUE(off.record.timings.empty());
    // With readTimings left at 0, the transition is never asked for, so no timings are read.
    EXPECT_EQ(CountCalls(off.engine, "SlideShowTransition"), 0);
}

TEST(ExportSlides, TitlesAreReadAndMadeIntoNames)
{
    ExportRun r;
    r.record.readTitles = 1;
    auto noFrame = MakeFakeSlide("hidden");
    // A title shape without a text frame counts as an empty title, like a missing title (nullopt)
    // or empty text.
    noFrame->shapes[0]->hasTextFrame = false;
    r.engine.deck = {MakeFakeSlide("Intro"), MakeFakeSlide(std::nullopt), MakeFakeSlide(""), noFrame,
                     MakeFakeSlide("Intro"), MakeFakeSlide("A/B: \"x\"?")};
    EXPECT_TRUE(r.Export());
    std::vector<std::string> expected = {"Intro", "", "", "", "Intro", "A/B: \"x\"?"};
    // The expected names come from MakeNamesFromTitles itself, so this checks only that the
    // exporter passes it the raw titles in slide order.
    MakeNamesFromTitles(expected);
    EXPECT_EQ(r.record.titles, expected);

    ExportRun off;
    off.engine.deck = {MakeFakeSlide("Intro")};
    EXPECT_TRUE(off.Export());
    EXPECT_TRUE(off.record.titles.empty());
    EXPECT_EQ(CountCalls(off.engine, "Shapes.HasTitle"), 0);
}

TEST(ExportSlides, NotesSlidesFollowTheirSlide)
{
    ExportRun r;
    r.settings.Notes = 1;
    r.record.readTitles = 1;
    r.record.readTimings = 1;
    r.engine.deck = {MakeFakeSlide("one", {"notes of one"}), MakeFakeSlide("two"),
                     MakeFakeSlide("three", {"first body", "second body"})};
    EXPECT_TRUE(r.Export());
    EXPECT_EQ(r.SlideTitles(), (std::vector<std::string>{"one", "Speaker Notes", "two", "three", "Speaker Notes",
                                                         "Speaker Notes"}));
    // The second body is inserted right after its slide, in front of the first.
    EXPECT_EQ(r.engine.openCopy[1]->shapes[1]->text, "notes of one");
    EXPECT_EQ(r.engine.openCopy[4]->shapes[1]->text, "second body");
    EXPECT_EQ(r.engine.openCopy[5]->shapes[1]->text, "first body");
    // Slides.Add(2,2) puts the notes of slide 1 at position 2. Both bodies of the third slide are
    // added at position 5, so the later addition pushes the earlier one back, which is why "second
    // body" ends up in front.
    EXPECT_EQ(CountCalls(r.engine, "Slides.Add(2,2)"), 1);
    EXPECT_EQ(CountCalls(r.engine, "Slides.Add(5,2)"), 2);
    // Notes slides count as slides of their own: timings, titles and frames each hold six entries.
    EXPECT_EQ(r.record.timings.size(), 6u);
    EXPECT_EQ(r.record.titles.size(), 6u);
    EXPECT_EQ(r.record.frames.size(), 6u);
    // The script itself is never changed.
    EXPECT_EQ(r.engine.deck.size(), 3u);
}

TEST(ExportSlides, OnlyBodyPlaceholdersWithTextBecomeSlides)
{
    ExportRun r;
    r.settings.Notes = 1;
    auto slide = MakeFakeSlide("s", {"not a placeholder", "not a body", "no frame", ""});
    // Only the first notes shape stays a body placeholder with text in a frame, and that one is
    // empty, so no shape qualifies and no slide is added.
    slide->notes[1]->type = 1;
    slide->notes[2]->placeholderType = kPlaceholderTitle;
    slide->notes[3]->hasTextFrame = false;
    r.engine.deck = {slide};
    EXPECT_TRUE(r.Export());
    EXPECT_EQ(r.engine.openCopy.size(), 1u);
    EXPECT_EQ(CountCalls(r.engine, "Slides.Add"), 0);
}

TEST(ExportSlides, NotesFontIsLoweredUntilTheTextFits)
{
    struct Case {
        const char* name;
        float startSize;
        int lines;
        std::vector<std::string> sizesSet;
    };
    // The fake needs lines * size * 1.2 points of a 300-point body.
    const Case cases[] = {
        {"fits", 32, 5, {}},
        {"shrinks to fit", 32, 10, {"31", "30", "29", "28", "27", "26", "25"}},
        {"stops below six", 8, 100, {"7", "6", "5"}},
        {"stops below six with halves", 7.5f, 100, {"6.5", "5.5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ExportRun r;
        r.settings.Notes = 1;
        r.engine.addedBodyFontSize = c.startSize;
        std::string text;
        for (int i = 0; i < c.lines; ++i)
            text += (i ? "\n" : "") + std::string("line");
        r.engine.deck = {MakeFakeSlide("s", {text})};
        EXPECT_TRUE(r.Export());
        std::vector<std::string> set;
        // Font.Size= calls are the size changes; none are made when the text already fits.
        for (const auto& call : r.engine.calls) {
            if (call.rfind("Font.Size=", 0) == 0)
                set.push_back(call.substr(10));
        }
        EXPECT_EQ(set, c.sizesSet);
    }
}

TEST(ExportSlides, ProgressCallsInOrder)
{
    ExportRun r;
    r.settings.Notes = 1;
    r.settings.InsHelp = 1;
    r.settings.BlankEnd = 1;
    r.record.readTitles = 1;
    r.record.readTimings = 1;
    r.engine.deck = {MakeFakeSlide("one", {"notes"}), MakeFakeSlide("two")};
    EXPECT_TRUE(r.Export());
    const std::vector<std::string> check = {"StepIt", "Pump(1)", "IsCancelled"};
    // The notes pass sets its own ranges and checks before conversion starts. Conversion then
    // resets the position and counts 8 steps: the three slides after notes, one more step, the
    // help page, the end page, timings and titles. This matches the next test's formula, with
    // three cancellation checks.
    std::vector<std::string> expected = {"Status:Analysing Speaker Notes of File:\n" + kSource, "SetRange(0,2,1)"};
    expected.insert(expected.end(), check.begin(), check.end());
    for (int turn = 0; turn < 2; ++turn) {
        expected.push_back("SetRange(0,3,1)");
        expected.insert(expected.end(), check.begin(), check.end());
    }
    expected.push_back("Status:Converting File:\n" + kSource);
    expected.push_back("SetPos(0)");
    expected.push_back("SetRange(0,8,1)");
    for (int i = 0; i < 3; ++i)
        expected.insert(expected.end(), check.begin(), check.end());
    EXPECT_EQ(r.progress.calls, expected);
}

TEST(ExportSlides, ProgressTotalCountsTheEnabledSteps)
{
    struct Case {
        int insHelp, blankEnd, readTimings, readTitles;
        const char* range;
        int checks;
    };
    // The range is the number of slides plus one, plus one each for the help page, the end page,
    // timings and titles. There is one cancellation check, plus one each for reading timings and
    // titles.
    const Case cases[] = {
        {0, 0, 0, 0, "SetRange(0,4,1)", 1},
        {1, 1, 0, 0, "SetRange(0,6,1)", 1},
        // Only the value 1 counts for the two pages.
        {2, 2, 0, 0, "SetRange(0,4,1)", 1},
        {0, 0, 1, 0, "SetRange(0,5,1)", 2},
        {0, 0, 0, 1, "SetRange(0,5,1)", 2},
        {1, 1, 1, 1, "SetRange(0,8,1)", 3},
    };
    for (const Case& c : cases) {
        ExportRun r;
        r.settings.InsHelp = c.insHelp;
        r.settings.BlankEnd = c.blankEnd;
        r.record.readTimings = c.readTimings;
        r.record.readTitles = c.readTitles;
        r.engine.deck = {MakeFakeSlide("a"), MakeFakeSlide("b"), MakeFakeSlide("c")};
        EXPECT_TRUE(r.Export());
        ASSERT_FALSE(r.progress.calls.empty());
        // Without notes the status text and position are left alone.
        EXPECT_EQ(r.progress.calls.front(), c.range);
        EXPECT_EQ(r.progress.checks, c.checks);
    }
}

TEST(ExportSlides, CancelAtEveryCheckStopsWithoutQuitting)
{
    ExportRun full;
    full.settings.Notes = 1;
    full.record.readTitles = 1;
    full.record.readTimings = 1;
    full.engine.deck = {MakeFakeSlide("one", {"notes"}), MakeFakeSlide("two")};
    ASSERT_TRUE(full.Export());
    const int checks = full.progress.checks;
    // Six checks: three in the notes pass and three in conversion, as the progress-order test
    // shows.
    ASSERT_EQ(checks, 6);

    // Cancelling at each check in turn shows that every stop point returns false right away
    // without quitting the application, releases all engine objects, removes the work folder,
    // leaves no frames and shows no message.
    for (int k = 1; k <= checks; ++k) {
        SCOPED_TRACE("cancel at check " + std::to_string(k));
        ExportRun r;
        r.settings = full.settings;
        r.record.readTitles = 1;
        r.record.readTimings = 1;
        r.engine.deck = full.engine.deck;
        r.progress.cancelAtCheck = k;
        EXPECT_FALSE(r.Export());
        EXPECT_EQ(r.progress.checks, k);
        EXPECT_EQ(r.progress.calls.back(), "IsCancelled");
        EXPECT_EQ(CountCalls(r.engine, "Application.Quit"), 0);
        EXPECT_EQ(r.engine.liveObjects, 0);
        EXPECT_FALSE(fs::exists(r.work()));
        EXPECT_TRUE(r.record.frames.empty());
        EXPECT_TRUE(r.messages.shown.empty());
    }
}

// A signal asks the run to end while the engine writes the PDF: no page is
// drawn and nothing is reported.
TEST(ExportSlides, CancelledRunDrawsNoPictures)
{
    ExportRun r;
    r.engine.deck = {MakeFakeSlide("a"), MakeFakeSlide("b")};
    // The hook raises the cancel request while the PDF is written; RequestRunCancel takes no run
    // object, so the request is process-wide.
    r.engine.onCall = [](const std::string& member) {
        if (member == "Presentation.ExportPdf")
            RequestRunCancel(SIGINT);
    };
    EXPECT_FALSE(r.Export());
    // Clearing at once keeps the request from reaching the tests that follow in the same process.
    ClearRunCancel();
    EXPECT_EQ(FilesIn(r.work()), std::set<std::string>{});
    // Frame entries may exist, but none may hold a JPEG.
    EXPECT_TRUE(std::all_of(r.record.frames.begin(), r.record.frames.end(),
                            [](const SlideFrame& f) { return f.jpeg.empty(); }));
    EXPECT_TRUE(r.messages.shown.empty());
    EXPECT_EQ(r.engine.liveObjects, 0);
}

TEST(ExportSlides, WorkFolderThatCannotBeMade)
{
    ExportRun r;
    r.engine.deck = {MakeFakeSlide("a")};
    // An existing work folder makes creating it fail. Nothing is exported, the application is not
    // quit, and no engine object is left alive.
    fs::create_directory(r.work());
    EXPECT_FALSE(r.Export());
    EXPECT_EQ(r.messages.shown, std::vector<std::string>{"Create Temporary Failed!"});
    EXPECT_EQ(CountCalls(r.engine, "Presentation.ExportPdf"), 0);
    EXPECT_EQ(CountCalls(r.engine, "Application.Quit"), 0);
    EXPECT_EQ(r.engine.liveObjects, 0);
}

TEST(ExportSlides, EngineErrorsPassThroughAndReleaseEverything)
{
    // Each member fails on its first call; ExportSlides lets EngineError through, and liveObjects
    // at 0 shows that every engine object was released while the stack unwound.
    for (const char* member : {"Presentations.Open", "Slides.Add", "TextRange.BoundHeight",
                               "Presentation.ExportPdf", "SlideShowTransition.AdvanceTime"}) {
        SCOPED_TRACE(member);
        ExportRun r;
        r.settings.Notes = 1;
        r.record.readTimings = 1;
        r.engine.deck = {MakeFakeSlide("one", {"notes"}), MakeFakeSlide("two")};
        r.engine.failOn = member;
        r.engine.failOnCall = 1;
        EXPECT_THROW(r.Export(), EngineError);
        EXPECT_EQ(CountCalls(r.engine, "Application.Quit"), 0);
        EXPECT_EQ(r.engine.liveObjects, 0);
    }
}
