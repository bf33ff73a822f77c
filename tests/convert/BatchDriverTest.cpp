/*
 * Drives OnConvert and OnConvertInParallel against a scripted fake engine, an in-memory settings
 * store and a recording user interface. Each test checks what a batch writes to the output folder,
 * what it leaves in the temporary folder, what it shows the user and the counts in its outcome.
 * The fixture gives every test a fresh folder whose tmp subfolder is set as TMPDIR, a three-slide
 * deck for the engine, and OpenDest switched off. Tests change store.values before calling
 * Convert, and a test can script engine failures, cancels and a nested run through hooks on the
 * fakes.
 */
#include "convert/BatchDriver.h"
#include "convert/BatchUi.h"
#include "convert/WebPlayerFiles.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/FakeProgress.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/NoNewThreads.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <map>
#include <mutex>
#include <filesystem>
#include <set>

using namespace slidewell;
using namespace slidewell::test;
using slidewell::engine::FakeEngine;
using slidewell::engine::MakeFakeSlide;
namespace fs = std::filesystem;

namespace {

class FakeUi : public BatchUi {
public:
    MessageSink& Messages() override { return messages; }
    std::unique_ptr<ProgressSink> CreateProgress(const std::string& title) override
    {
        // Each presentation's progress window must carry the title "Progress".
        EXPECT_EQ(title, "Progress");
        // Progress windows are counted in the order they are made, and the one whose number equals
        // cancelPresentation cancels at its first pump; since created is incremented first, the
        // default of 0 cancels nothing.
        auto p = std::make_unique<Progress>(*this);
        ++created;
        // Escape pressed at the first pump of the chosen presentation.
        if (created == cancelPresentation)
            p->cancelAtPump = 1;
        return p;
    }
    // Records each folder the batch asks to open, so tests can check OpenDest.
    void OpenFolder(const std::string& path) override { opened.push_back(path); }
    void PresentationEnded(const PresentationReport& report) override { ended.push_back(report); }

    // Keeps every status text of every presentation, in order.
    struct Progress : FakeProgress {
        explicit Progress(FakeUi& ui) : ui(ui) {}
        // On destruction each window appends its texts to the UI's list, which gathers the status
        // texts of all presentations one after another.
        ~Progress() override { ui.statusTexts.insert(ui.statusTexts.end(), statusTexts.begin(), statusTexts.end()); }
        FakeUi& ui;
    };

    RecordingMessages messages;
    std::vector<std::string> opened;
    std::vector<std::string> statusTexts;
    std::vector<PresentationReport> ended;
    int created = 0;
    int cancelPresentation = 0;
};

class BatchDriverTest : public ::testing::Test {
protected:
    BatchDriverTest()
    {
        // TMPDIR points into the test folder, so work folders and leftovers land where TempLeft
        // looks.
        fs::create_directories(dir / "tmp");
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        // The titles "Intro", an empty title and "intro" exercise naming by title, including an
        // untitled slide and two titles that differ only in letter case.
        engine.deck = {MakeFakeSlide("Intro", {}, 2.9f), MakeFakeSlide("", {}, 0.4f), MakeFakeSlide("intro", {}, 1.0f)};
        store.values["OpenDest"] = "0";
    }
    // TMPDIR is unset so that no later test inherits a folder that is about to be removed.
    ~BatchDriverTest() override { ::unsetenv("TMPDIR"); }

    std::string Source(const std::string& name)
    {
        fs::create_directories(dir / "talks");
        const std::string path = dir / ("talks/" + name);
        // The content is non-empty, because an empty source file is refused as an empty
        // presentation.
        WriteFileBytes(path, "deck");
        return path;
    }
    BatchOutcome Convert(const std::vector<std::string>& list) { return OnConvert(list, out(), store, ui, engine); }
    std::string out() const { return dir / "out"; }
    std::set<std::string> Outputs() const
    {
        std::set<std::string> names;
        // When nothing was written, the out folder may be missing, and the set stays empty.
        if (fs::exists(out()))
            for (const auto& e : fs::directory_iterator(out()))
                names.insert(e.path().filename().string());
        return names;
    }
    // Whatever the run left in the temporary folder.
    std::set<std::string> TempLeft() const
    {
        std::set<std::string> names;
        for (const auto& e : fs::directory_iterator(dir / "tmp"))
            names.insert(e.path().filename().string());
        return names;
    }
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> files;
        // Keeps the file name of the first argument of each Presentations.Open call record, the
        // text between the first '(' and the first ','; a record of
        // Presentations.Open(/x/talks/C.ppt,...) gives C.ppt.
        for (const std::string& c : engine.calls)
            if (c.rfind("Presentations.Open", 0) == 0)
                files.push_back(fs::path(c.substr(c.find('(') + 1, c.find(',') - c.find('(') - 1)).filename().string());
        return files;
    }

    TempDir dir;
    FakeEngine engine;
    MemorySettingsStore store;
    FakeUi ui;
};

} // namespace

TEST_F(BatchDriverTest, EmptyListOnlyShowsAMessage)
{
    const BatchOutcome o = Convert({});
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"The list is empty, please click the Add button to add file(s)."});
    // An empty list shows its message before any presentation starts, so no progress window is
    // made.
    EXPECT_EQ(ui.created, 0);
    EXPECT_EQ(o.converted, 0);
}

TEST_F(BatchDriverTest, SingleMovieWithPageAndAutorun)
{
    store.values["GenAutorun"] = "1";
    store.values["OpenDest"] = "1";
    const std::string deck = Source("Deck.ppt");
    const BatchOutcome o = Convert({deck});
    EXPECT_EQ(o.converted, 1);
    EXPECT_TRUE(ui.messages.shown.empty()) << ui.messages.shown[0];
    // With pages and autorun switched on, one deck yields its movie, a page that loads that movie
    // by name, and autorun.inf.
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Deck.swf", "Deck.htm", "autorun.inf"}));
    EXPECT_EQ(ReadFileBytes(out() + "/autorun.inf"), "[autorun]\r\nShellExecute=\"Deck.htm\"");
    EXPECT_NE(ReadFileBytes(out() + "/Deck.htm").find("VALUE=\"Deck.swf\""), std::string::npos);
    EXPECT_TRUE(TempLeft().empty()) << "work folder removed";
    // With OpenDest set, the output folder is opened once at the end.
    EXPECT_EQ(ui.opened, std::vector<std::string>{out()});
    EXPECT_EQ(ui.statusTexts.front(), "Loading File:\n" + deck);
}

TEST_F(BatchDriverTest, SplitWithTitlesNamesMoviesAndPagesAfterSlides)
{
    store.values["SplitPPT"] = "1";
    store.values["GenAutorun"] = "1";
    EXPECT_EQ(Convert({Source("Deck.ppt")}).converted, 1);
    // The names follow the slide titles, each with a number after it; the empty title becomes
    // (untitled_1), and "intro" gets _2 after "Intro" took _1, so numbering ignores letter case
    // while each name keeps its own.
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Intro_1.swf", "(untitled_1).swf", "intro_2.swf", "Intro_1.htm",
                                                "(untitled_1).htm", "intro_2.htm"}));
}

TEST_F(BatchDriverTest, SplitByNumber)
{
    store.values["SplitPPT"] = "1";
    store.values["UseTitle"] = "0";
    store.values["GenHTML"] = "0";
    EXPECT_EQ(Convert({Source("Deck.pps")}).converted, 1);
    // With UseTitle off, the movies are numbered after the deck's name, and GenHTML off writes no
    // pages.
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Deck_1.swf", "Deck_2.swf", "Deck_3.swf"}));
}

TEST_F(BatchDriverTest, ListRunsBottomToTopAndSkipsMissingEntries)
{
    const std::string a = Source("A.ppt"), c = Source("C.ppt");
    const std::string missing = dir / "talks/B.ppt";
    const BatchOutcome o = Convert({a, missing, c});
    // The list is worked from its last entry to its first: C opens before A, and the missing B in
    // between is reported and skipped without stopping the batch.
    EXPECT_EQ(Opened(), (std::vector<std::string>{"C.ppt", "A.ppt"}));
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"Source file " + missing + " was not found, will be skipped!"});
    EXPECT_EQ(o.converted, 2);
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(o.notConvertedFiles, std::vector<std::string>{missing});
    EXPECT_EQ(Outputs(), (std::set<std::string>{"A.swf", "A.htm", "C.swf", "C.htm"}));
}

TEST_F(BatchDriverTest, CancelEndsOnlyThePresentationInHand)
{
    store.values["OpenDest"] = "1";
    // With the list worked bottom to top, C makes window 1 and B makes window 2, so B is the one
    // cancelled.
    ui.cancelPresentation = 2;
    const BatchOutcome o = Convert({Source("A.ppt"), Source("B.ppt"), Source("C.ppt")});
    EXPECT_EQ(Opened(), (std::vector<std::string>{"C.ppt", "B.ppt", "A.ppt"}));
    EXPECT_EQ(Outputs(), (std::set<std::string>{"A.swf", "A.htm", "C.swf", "C.htm"}));
    EXPECT_EQ(o.converted, 2);
    EXPECT_EQ(o.notConverted, 1);
    // A cancel does not stop the batch from opening the output folder once at the end.
    EXPECT_EQ(ui.opened.size(), 1u);
    EXPECT_TRUE(TempLeft().empty()) << *TempLeft().begin();
}

// A presentation the engine fails on is reported with its name; the batch
// goes on with the next one.
TEST_F(BatchDriverTest, EngineErrorEndsOnlyThatPresentation)
{
    store.values["OpenDest"] = "1";
    engine.failOn = "Presentations.Open";
    // The second Open call fails; C opens first, so the failure falls on B.
    engine.failOnCall = 2;
    const std::string b = Source("B.ppt");
    const BatchOutcome o = Convert({Source("A.ppt"), b, Source("C.ppt")});
    EXPECT_EQ(Opened(), (std::vector<std::string>{"C.ppt", "B.ppt", "A.ppt"}));
    EXPECT_EQ(o.converted, 2);
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(o.notConvertedFiles, std::vector<std::string>{b});
    EXPECT_EQ(Outputs(), (std::set<std::string>{"A.swf", "A.htm", "C.swf", "C.htm"}));
    EXPECT_EQ(ui.messages.shown,
              std::vector<std::string>{b + " could not be converted:\nScripted failure in Presentations.Open."});
    EXPECT_EQ(ui.opened, std::vector<std::string>{out()});
    // Every engine object has to be released, even for the presentation whose open failed.
    EXPECT_EQ(engine.liveObjects, 0);
    EXPECT_TRUE(TempLeft().empty()) << *TempLeft().begin();
}

TEST_F(BatchDriverTest, EmptyPresentationWritesNothing)
{
    engine.deck.clear();
    const std::string deck = Source("Empty.ppt");
    const BatchOutcome o = Convert({deck});
    EXPECT_EQ(o.notConverted, 1);
    // A deck with no slides shows one message and counts as not converted.
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"PPT file: " + deck + " was empty!"});
    EXPECT_TRUE(Outputs().empty());
    EXPECT_TRUE(TempLeft().empty()) << *TempLeft().begin();
}

// A second run on a deck of the same name, sharing the temporary folder,
// starts and ends while the first holds its exported pictures.
TEST_F(BatchDriverTest, RunsSharingTheTemporaryFolderNeverMeet)
{
    fs::create_directories(dir / "other");
    const std::string second = dir / "other/Deck.ppt";
    WriteFileBytes(second, "deck");
    FakeEngine otherEngine;
    otherEngine.deck = engine.deck;
    FakeUi otherUi;
    BatchOutcome inner;
    // The hook fires when the outer run reaches Application.Quit and starts a second batch there
    // on another deck named Deck, using its own engine and UI but the same TMPDIR; the check on
    // inner.converted lets it run only once.
    engine.onCall = [&](const std::string& member) {
        if (member == "Application.Quit" && inner.converted == 0)
            inner = OnConvert({second}, dir / "out2", store, otherUi, otherEngine);
    };
    const BatchOutcome outer = Convert({Source("Deck.ppt")});
    EXPECT_EQ(inner.converted, 1);
    EXPECT_EQ(outer.converted, 1);
    EXPECT_TRUE(ui.messages.shown.empty()) << ui.messages.shown[0];
    EXPECT_TRUE(otherUi.messages.shown.empty()) << otherUi.messages.shown[0];
    EXPECT_TRUE(fs::exists(dir / "out2/Deck.swf"));
    // Both runs succeed and leave tmp empty, so each run's work folder is its own and removing one
    // never touches the other.
    EXPECT_TRUE(TempLeft().empty()) << *TempLeft().begin();
}

// What a killed run left is removed; what a live run holds is not, and a
// live process of the id a folder names is no proof of either.
TEST_F(BatchDriverTest, LeftoversOfEndedRunsAreRemoved)
{
    // A process id that is certainly over: a child already reaped.
    const pid_t gone = ::fork();
    if (gone == 0)
        ::_exit(0);
    ::waitpid(gone, nullptr, 0);
    const std::string dead = dir / ("tmp/slidewell-" + std::to_string(gone) + "-abcdef");
    // This folder is named after this test program's parent process, a live process that is not a
    // run; both other folders are named after the reaped child.
    const std::string reused = dir / ("tmp/slidewell-" + std::to_string(::getppid()) + "-abcdef");
    const std::string live = dir / ("tmp/slidewell-" + std::to_string(gone) + "-ghijkl");
    for (const std::string& f : {dead, reused, live}) {
        fs::create_directories(f + "/Deck_zzz_");
        WriteFileBytes(f + "/Deck_zzz_/Slide1.BMP", "x");
    }
    // Only the live folder's .owner carries an exclusive lock. The expected result shows that
    // removal follows the lock and not the liveness of the named id: the dead and reused folders
    // go, and the locked one stays.
    const int lock = ::open((live + "/.owner").c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0600);
    // LOCK_NB makes this assertion fail at once instead of blocking if the lock were already held.
    ASSERT_EQ(::flock(lock, LOCK_EX | LOCK_NB), 0);
    EXPECT_EQ(Convert({Source("Deck.ppt")}).converted, 1);
    EXPECT_EQ(TempLeft(), (std::set<std::string>{fs::path(live).filename().string()}));
    ::close(lock);
}

TEST_F(BatchDriverTest, OutputFolderThatCannotBeMadeFailsWithTheFileMessages)
{
    // A plain file stands where the output folder's parent should be, so making the folder fails
    // with ENOTDIR.
    WriteFileBytes(dir / "blocked", "a file where the output folder would go");
    const std::string deck = Source("Deck.ppt");
    const std::string folder = dir / "blocked/out";
    const BatchOutcome o = OnConvert({deck}, folder, store, ui, engine);
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(ui.messages.shown,
              std::vector<std::string>{"The output folder " + folder + " cannot be written (Not a directory)!"});
    // The folder is checked before the engine is touched, so the engine sees no call at all.
    EXPECT_TRUE(engine.calls.empty()) << "found before the export";
}

TEST_F(BatchDriverTest, OutputFolderIsCheckedBeforeTheExport)
{
    const std::string deck = Source("Deck.ppt");
    fs::create_directories(out());
    LockedFolder lock(out());
    // Root can write to a locked folder, so the test is skipped where the lock does not take.
    if (!lock.locked())
        GTEST_SKIP() << "this file system cannot lock a folder against root";
    const BatchOutcome o = Convert({deck, deck});
    EXPECT_EQ(o.notConverted, 2);
    // Both entries count as not converted, but the folder error is shown only once; the message is
    // matched by prefix because the system's error text can vary.
    ASSERT_EQ(ui.messages.shown.size(), 1u);
    EXPECT_EQ(ui.messages.shown[0].rfind("The output folder " + out() + " cannot be written (", 0), 0u)
        << ui.messages.shown[0];
    EXPECT_TRUE(engine.calls.empty());
}

TEST_F(BatchDriverTest, EmptyOutputFolderNeverMeansTheRoot)
{
    // An empty output folder is refused before any work, rather than being resolved to some other
    // folder.
    const BatchOutcome o = OnConvert({Source("Deck.ppt")}, "", store, ui, engine);
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"No output folder is set, please choose one."});
    EXPECT_TRUE(engine.calls.empty());
}

// The test program has no web player installed beside it: pages that would
// load one stop the batch before any export; without pages it is not needed.
TEST_F(BatchDriverTest, WebPlayerThatIsNotInstalledIsToldBeforeTheExport)
{
    ASSERT_FALSE(fs::exists(InstalledWebPlayerFolder()));
    store.values["WebPlayer"] = "1";
    const std::string deck = Source("Deck.ppt");
    const BatchOutcome o = Convert({deck});
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(ui.messages.shown,
              std::vector<std::string>{"The web player is missing from " + InstalledWebPlayerFolder() + "!"});
    EXPECT_TRUE(engine.calls.empty());
    // The missing player is found before any presentation starts, so no progress window is made.
    EXPECT_EQ(ui.created, 0);
    EXPECT_TRUE(Outputs().empty());

    store.values["GenHTML"] = "0";
    ui.messages.shown.clear();
    // Without pages the player is never needed, and the same deck converts to its movie alone.
    EXPECT_EQ(Convert({deck}).converted, 1);
    EXPECT_TRUE(ui.messages.shown.empty()) << ui.messages.shown[0];
    EXPECT_EQ(Outputs(), std::set<std::string>{"Deck.swf"});
}

TEST_F(BatchDriverTest, SameOutputNamesAreRefusedBeforeAnythingIsWritten)
{
    struct Case {
        const char* name;
        std::map<std::string, std::string> stored;
        std::vector<std::string> sources; // in list order; the last is converted first
        std::set<std::string> outputs;
        std::vector<std::string> refused; // later presentation, name, earlier presentation
    };
    const Case cases[] = {
        {"same name, other folder", {}, {"a/Deck.ppt", "b/Deck.ppt"}, {"Deck.swf", "Deck.htm"},
         {"a/Deck.ppt", "Deck.swf", "b/Deck.ppt"}},
        {"same name, other format", {}, {"a/Deck.ppt", "a/Deck.pptx"}, {"Deck.swf", "Deck.htm"},
         {"a/Deck.ppt", "Deck.swf", "a/Deck.pptx"}},
        {"numbered movies", {{"SplitPPT", "1"}, {"UseTitle", "0"}, {"GenHTML", "0"}}, {"a/Deck.pps", "b/Deck.odp"},
         {"Deck_1.swf", "Deck_2.swf", "Deck_3.swf"}, {"a/Deck.pps", "Deck_1.swf", "b/Deck.odp"}},
        // Both decks have a slide "Intro": the titles meet only after the export.
        {"slide titles", {{"SplitPPT", "1"}, {"GenHTML", "0"}}, {"One.ppt", "Two.ppt"},
         {"Intro_1.swf", "(untitled_1).swf", "intro_2.swf"}, {"One.ppt", "Intro_1.swf", "Two.ppt"}},
        {"different letter case is another name", {}, {"deck.ppt", "Deck.ppt"},
         {"deck.swf", "deck.htm", "Deck.swf", "Deck.htm"}, {}},
        {"the same presentation twice", {}, {"Deck.ppt", "Deck.ppt"}, {"Deck.swf", "Deck.htm"}, {}},
    };
    for (const Case& c : cases) {
        // Every case starts from an empty out folder and no messages; assigning c.stored replaces
        // all settings, so OpenDest has to be switched off again after it.
        fs::remove_all(out());
        ui.messages.shown.clear();
        store.values = c.stored;
        store.values["OpenDest"] = "0";
        std::vector<std::string> list;
        for (const std::string& s : c.sources) {
            list.push_back(dir / ("talks/" + s));
            // Sources may lie in subfolders of talks, which are created as needed.
            fs::create_directories(fs::path(list.back()).parent_path());
            WriteFileBytes(list.back(), "deck");
        }
        const BatchOutcome o = Convert(list);
        EXPECT_EQ(Outputs(), c.outputs) << c.name;
        if (c.refused.empty()) {
            EXPECT_EQ(o.converted, 2) << c.name;
            EXPECT_TRUE(ui.messages.shown.empty()) << c.name;
            continue;
        }
        EXPECT_EQ(o.converted, 1) << c.name;
        EXPECT_EQ(o.notConverted, 1) << c.name;
        const std::string talks = dir / "talks/";
        // The refusal names the skipped source, the output name it would overwrite and the source
        // that already wrote it, for example talks/a/Deck.ppt, Deck.swf and talks/b/Deck.ppt.
        EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"Source file " + talks + c.refused[0] + " would overwrite " +
                                                              c.refused[1] + " of " + talks + c.refused[2] +
                                                              ", will be skipped!"})
            << c.name;
    }
}

TEST_F(BatchDriverTest, SourcesThatAreNoPresentationFilesAreSkipped)
{
    const std::string empty = dir / "talks/Empty.ppt";
    const std::string folder = dir / "talks/Folder.ppt";
    fs::create_directories(folder);
    WriteFileBytes(empty, "");
    const std::string good = Source("Good.ppt");
    // Worked bottom to top, the folder is reported before the empty file, and only Good.ppt ever
    // reaches the engine.
    const BatchOutcome o = Convert({good, empty, folder});
    EXPECT_EQ(o.converted, 1);
    EXPECT_EQ(o.notConverted, 2);
    EXPECT_EQ(ui.messages.shown, (std::vector<std::string>{"Source file " + folder + " is not a file, will be skipped!",
                                                            "PPT file: " + empty + " was empty!"}));
    EXPECT_EQ(Opened(), std::vector<std::string>{"Good.ppt"});
}

TEST_F(BatchDriverTest, FolderNamedLikeAnOutputIsAnErrorBeforeTheExport)
{
    for (const char* blocked : {"Deck.swf", "Deck.htm"}) {
        fs::remove_all(out());
        // A folder already holds one output's name; the fixture's engine persists across
        // iterations, so its call log is cleared each time.
        fs::create_directories(out() + "/" + blocked);
        ui.messages.shown.clear();
        engine.calls.clear();
        // The message names the kind of output: flash for the movie and html for the page.
        const std::string kind = std::string(blocked) == "Deck.swf" ? "flash" : "html";
        EXPECT_EQ(Convert({Source("Deck.ppt")}).notConverted, 1);
        EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"Exception when output " + kind + " file " + out() + "/" +
                                                              blocked + " (Is a directory)!"});
        EXPECT_EQ(Outputs(), std::set<std::string>{blocked});
        // The clash is found before the export, so the engine is never called and only the
        // blocking folder remains.
        EXPECT_TRUE(engine.calls.empty());
    }
}

TEST_F(BatchDriverTest, NoPageForAMovieThatFailed)
{
    // Split by title: the second slide's movie name is taken by a folder.
    store.values["SplitPPT"] = "1";
    fs::create_directories(out() + "/(untitled_1).swf");
    EXPECT_EQ(Convert({Source("Deck.ppt")}).notConverted, 1);
    // Once one movie fails, no page is written at all, not even for the two movies that were
    // written.
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Intro_1.swf", "(untitled_1).swf", "intro_2.swf"}));
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"Exception when output flash file " + out() +
                                                          "/(untitled_1).swf (Is a directory)!"});
}

TEST_F(BatchDriverTest, HostileNamesInPagesAndAutorun)
{
    store.values["GenAutorun"] = "1";
    // The deck's name mixes &, #, %, spaces and a two-byte UTF-8 letter.
    const std::string deck = Source("Q&A #1 100% \xC3\x9C" "ber.pptx");
    EXPECT_EQ(Convert({deck}).converted, 1);
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Q&A #1 100% \xC3\x9C" "ber.swf", "Q&A #1 100% \xC3\x9C" "ber.htm",
                                                "autorun.inf"}));
    const std::string page = ReadFileBytes(out() + "/Q&A #1 100% \xC3\x9C" "ber.htm");
    // The page refers to the movie with every one of these bytes percent-encoded, for example & as
    // %26, a space as %20 and the bytes C3 9C as %C3%9C, while autorun.inf keeps the raw bytes.
    EXPECT_NE(page.find("VALUE=\"Q%26A%20%231%20100%25%20%C3%9Cber.swf\""), std::string::npos);
    EXPECT_NE(page.find("src=\"Q%26A%20%231%20100%25%20%C3%9Cber.swf\""), std::string::npos);
    EXPECT_EQ(ReadFileBytes(out() + "/autorun.inf"), "[autorun]\r\nShellExecute=\"Q&A #1 100% \xC3\x9C" "ber.htm\"");

    // A quote cannot stand in the autorun file: movie and page are written,
    // the autorun file keeps the page before, and the run says so.
    const std::string quoted = Source("Say \"hi\".ppt");
    // The movie and page are still written, but the refused autorun entry makes this deck count as
    // not converted and shows exactly one message.
    EXPECT_EQ(Convert({quoted}).notConverted, 1);
    EXPECT_TRUE(fs::exists(out() + "/Say \"hi\".swf"));
    EXPECT_NE(ReadFileBytes(out() + "/Say \"hi\".htm").find("VALUE=\"Say%20%22hi%22.swf\""), std::string::npos);
    EXPECT_EQ(ReadFileBytes(out() + "/autorun.inf"), "[autorun]\r\nShellExecute=\"Q&A #1 100% \xC3\x9C" "ber.htm\"");
    EXPECT_EQ(ui.messages.shown.size(), 1u);
}

TEST_F(BatchDriverTest, StoredDelayOutOfRangeIsTold)
{
    store.values["Delay"] = "10000";
    EXPECT_EQ(Convert({Source("Deck.ppt")}).converted, 1);
    // A stored Delay outside 0 to 9999 is reported, 3 seconds are used instead, and the conversion
    // still succeeds.
    EXPECT_EQ(ui.messages.shown,
              std::vector<std::string>{"The stored Delay 10000 is outside 0 to 9999 seconds; 3 seconds are used."});
}

// The program hears of each presentation as it ends, with what the
// conversion wrote or why it did not.
TEST_F(BatchDriverTest, EachPresentationIsToldAsItEnds)
{
    store.values["GenAutorun"] = "1";
    engine.failOn = "Presentations.Open";
    engine.failOnCall = 2;
    ui.cancelPresentation = 3;
    const std::string a = Source("A.ppt"), b = Source("B.ppt"), c = Source("C.ppt");
    const std::string missing = dir / "talks/Gone.ppt";
    fs::create_directories(dir / "talks/other");
    const std::string sameName = dir / "talks/other/C.ppt";
    WriteFileBytes(sameName, "deck");
    // This is worked in the order C, B, Gone, A and then other/C. C's Open comes first, so the
    // failing second Open is B's; the cancel on window 3 hits A, which shows that the missing
    // entry made no progress window; other/C is refused because C already wrote C.swf.
    Convert({sameName, a, missing, b, c});

    struct Told {
        std::string path;
        bool converted;
        int slides;
        std::vector<std::string> outputs;
        std::string reason;
    };
    // Reports arrive in the order the batch works, each with its own reason; only C has slides and
    // outputs, with its autorun file listed last.
    const Told told[] = {
        {c, true, 3, {out() + "/C.swf", out() + "/C.htm", out() + "/autorun.inf"}, ""},
        {b, false, 0, {}, b + " could not be converted:\nScripted failure in Presentations.Open."},
        {missing, false, 0, {}, "Source file " + missing + " was not found, will be skipped!"},
        {a, false, 0, {}, "cancelled"},
        {sameName, false, 0, {}, "its outputs would overwrite another presentation's"},
    };
    ASSERT_EQ(ui.ended.size(), std::size(told));
    for (std::size_t i = 0; i < std::size(told); ++i) {
        const PresentationReport& r = ui.ended[i];
        EXPECT_EQ(r.path, told[i].path);
        EXPECT_EQ(r.converted, told[i].converted) << r.path;
        EXPECT_EQ(r.slides, told[i].slides) << r.path;
        EXPECT_EQ(r.outputs, told[i].outputs) << r.path;
        EXPECT_EQ(r.reason, told[i].reason) << r.path;
        EXPECT_GE(r.seconds, 0.0) << r.path;
    }

    // Split by title: every movie, then every page, as written.
    ui.ended.clear();
    store.values["SplitPPT"] = "1";
    fs::remove_all(out());
    Convert({Source("Deck.ppt")});
    ASSERT_EQ(ui.ended.size(), 1u);
    std::vector<std::string> outputs;
    for (const char* ext : {".swf", ".htm"})
        for (const char* name : {"Intro_1", "(untitled_1)", "intro_2"})
            outputs.push_back(out() + "/" + name + ext);
    // With split by title, the report lists every movie first and then every page, each group in
    // slide order.
    EXPECT_EQ(ui.ended[0].outputs, outputs);
    EXPECT_EQ(ui.ended[0].slides, 3);
}

// Each worker of a side-by-side batch has an engine of its own; messages
// and progress windows come from several threads.
class ParallelBatchTest : public BatchDriverTest {
protected:
    struct NotAnException {};
    // Several workers share this UI, so ShowMessage appends under a mutex; AskYesNo always answers
    // no.
    class SharedUi : public BatchUi, public MessageSink {
    public:
        MessageSink& Messages() override { return *this; }
        std::unique_ptr<ProgressSink> CreateProgress(const std::string&) override
        {
            return std::make_unique<FakeProgress>();
        }
        void OpenFolder(const std::string&) override {}
        void ShowMessage(const std::string& text) override
        {
            std::lock_guard lock(mutex);
            shown.push_back(text);
        }
        bool AskYesNo(const std::string&) override { return false; }
        std::mutex mutex;
        std::vector<std::string> shown;
    };

    BatchOutcome ConvertInParallel(const std::vector<std::string>& list, int workers)
    {
        const EngineMaker maker = [&] {
            // Each call of the maker builds a new engine with the fixture's deck and keeps it in
            // engines.
            auto made = std::make_shared<FakeEngine>();
            made->deck = engine.deck;
            made->onCall = [this, own = made.get()](const std::string& member) {
                // The match on failOpening followed by a comma picks out only the Open record of
                // that one source, and the hook then throws a type that is not a std::exception.
                if (!failOpening.empty() && member == "Presentations.Open"
                    && own->calls.back().find(failOpening + ",") != std::string::npos)
                    throw NotAnException{};
            };
            engines.push_back(made);
            return made;
        };
        return OnConvertInParallel(list, out(), store, sharedUi, maker, workers);
    }
    SharedUi sharedUi;
    std::string failOpening;
    std::vector<std::shared_ptr<FakeEngine>> engines;
};

// Not what the engine raises but anything at all, from any worker.
TEST_F(ParallelBatchTest, AnyErrorInAWorkerEndsOnlyThatPresentation)
{
    failOpening = Source("B.ppt");
    const BatchOutcome o = ConvertInParallel({Source("A.ppt"), failOpening, Source("C.ppt")}, 2);
    EXPECT_EQ(o.converted, 2);
    EXPECT_EQ(o.notConvertedFiles, std::vector<std::string>{failOpening});
    EXPECT_EQ(Outputs(), (std::set<std::string>{"A.swf", "A.htm", "C.swf", "C.htm"}));
    EXPECT_EQ(sharedUi.shown,
              std::vector<std::string>{failOpening + " could not be converted:\nAn unknown error occurred."});
}

TEST_F(ParallelBatchTest, WorkersThatCannotStartLeaveTheirShareToTheOthers)
{
    BatchOutcome o;
    {
        // While the guard is in place, no new thread can be started; all three presentations must
        // still be converted, without any message.
        NoNewThreads guard;
        o = ConvertInParallel({Source("A.ppt"), Source("B.ppt"), Source("C.ppt")}, 3);
    }
    EXPECT_EQ(o.converted, 3);
    EXPECT_EQ(Outputs(), (std::set<std::string>{"A.swf", "A.htm", "B.swf", "B.htm", "C.swf", "C.htm"}));
    EXPECT_TRUE(sharedUi.shown.empty()) << sharedUi.shown[0];
}
