#include "convert/BatchDriver.h"
#include "convert/BatchUi.h"
#include "tests/support/FakeEngine.h"
#include "tests/support/FakeProgress.h"
#include "tests/support/MemorySettingsStore.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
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
        EXPECT_EQ(title, "Progress");
        auto p = std::make_unique<Progress>(*this);
        ++created;
        // Escape pressed at the first pump of the chosen presentation.
        if (created == cancelPresentation)
            p->cancelAtPump = 1;
        return p;
    }
    void OpenFolder(const std::string& path) override { opened.push_back(path); }

    // Keeps every status text of every presentation, in order.
    struct Progress : FakeProgress {
        explicit Progress(FakeUi& ui) : ui(ui) {}
        ~Progress() override { ui.statusTexts.insert(ui.statusTexts.end(), statusTexts.begin(), statusTexts.end()); }
        FakeUi& ui;
    };

    RecordingMessages messages;
    std::vector<std::string> opened;
    std::vector<std::string> statusTexts;
    int created = 0;
    int cancelPresentation = 0;
};

class BatchDriverTest : public ::testing::Test {
protected:
    BatchDriverTest()
    {
        fs::create_directories(dir / "tmp");
        ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
        engine.deck = {MakeFakeSlide("Intro", {}, 2.9f), MakeFakeSlide("", {}, 0.4f), MakeFakeSlide("intro", {}, 1.0f)};
        store.values["OpenDest"] = "0";
    }
    ~BatchDriverTest() override { ::unsetenv("TMPDIR"); }

    std::string Source(const std::string& name)
    {
        fs::create_directories(dir / "talks");
        const std::string path = dir / ("talks/" + name);
        WriteFileBytes(path, "deck");
        return path;
    }
    BatchOutcome Convert(const std::vector<std::string>& list) { return OnConvert(list, out(), store, ui, engine); }
    std::string out() const { return dir / "out"; }
    std::set<std::string> Outputs() const
    {
        std::set<std::string> names;
        if (fs::exists(out()))
            for (const auto& e : fs::directory_iterator(out()))
                names.insert(e.path().filename().string());
        return names;
    }
    std::vector<std::string> Opened() const
    {
        std::vector<std::string> files;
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
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Deck.swf", "Deck.htm", "autorun.inf"}));
    EXPECT_EQ(ReadFileBytes(out() + "/autorun.inf"), "[autorun]\r\nShellExecute=\"Deck.htm\"");
    EXPECT_NE(ReadFileBytes(out() + "/Deck.htm").find("VALUE=\"Deck.swf\""), std::string::npos);
    EXPECT_FALSE(fs::exists(dir / "tmp/Deck_zzz_")) << "work folder removed";
    EXPECT_EQ(ui.opened, std::vector<std::string>{out()});
    EXPECT_EQ(ui.statusTexts.front(), "Loading File:\n" + deck);
}

TEST_F(BatchDriverTest, SplitWithTitlesNamesMoviesAndPagesAfterSlides)
{
    store.values["SplitPPT"] = "1";
    store.values["GenAutorun"] = "1";
    EXPECT_EQ(Convert({Source("Deck.ppt")}).converted, 1);
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Intro_1.swf", "(untitled_1).swf", "intro_2.swf", "Intro_1.htm",
                                                "(untitled_1).htm", "intro_2.htm"}));
}

TEST_F(BatchDriverTest, SplitByNumber)
{
    store.values["SplitPPT"] = "1";
    store.values["UseTitle"] = "0";
    store.values["GenHTML"] = "0";
    EXPECT_EQ(Convert({Source("Deck.pps")}).converted, 1);
    EXPECT_EQ(Outputs(), (std::set<std::string>{"Deck_1.swf", "Deck_2.swf", "Deck_3.swf"}));
}

TEST_F(BatchDriverTest, ListRunsBottomToTopAndSkipsMissingEntries)
{
    const std::string a = Source("A.ppt"), c = Source("C.ppt");
    const std::string missing = dir / "talks/B.ppt";
    const BatchOutcome o = Convert({a, missing, c});
    EXPECT_EQ(Opened(), (std::vector<std::string>{"C.ppt", "A.ppt"}));
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"Source file " + missing + " was not found, will be skipped!"});
    EXPECT_EQ(o.converted, 2);
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(Outputs(), (std::set<std::string>{"A.swf", "A.htm", "C.swf", "C.htm"}));
}

TEST_F(BatchDriverTest, CancelEndsOnlyThePresentationInHand)
{
    store.values["OpenDest"] = "1";
    ui.cancelPresentation = 2;
    const BatchOutcome o = Convert({Source("A.ppt"), Source("B.ppt"), Source("C.ppt")});
    EXPECT_EQ(Opened(), (std::vector<std::string>{"C.ppt", "B.ppt", "A.ppt"}));
    EXPECT_EQ(Outputs(), (std::set<std::string>{"A.swf", "A.htm", "C.swf", "C.htm"}));
    EXPECT_EQ(o.converted, 2);
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(ui.opened.size(), 1u);
}

TEST_F(BatchDriverTest, EngineErrorStopsTheWholeBatch)
{
    store.values["OpenDest"] = "1";
    engine.failOn = "Presentations.Open";
    engine.failOnCall = 2;
    const BatchOutcome o = Convert({Source("A.ppt"), Source("B.ppt"), Source("C.ppt")});
    EXPECT_TRUE(o.stopped);
    EXPECT_EQ(o.converted, 1);
    EXPECT_EQ(o.notConverted, 2);
    EXPECT_EQ(Outputs(), (std::set<std::string>{"C.swf", "C.htm"}));
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"Scripted failure in Presentations.Open."});
    EXPECT_TRUE(ui.opened.empty());
    EXPECT_EQ(engine.liveObjects, 0);
}

TEST_F(BatchDriverTest, EmptyPresentationWritesNothing)
{
    engine.deck.clear();
    const std::string deck = Source("Empty.ppt");
    const BatchOutcome o = Convert({deck});
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(ui.messages.shown, std::vector<std::string>{"PPT file: " + deck + " was empty!"});
    EXPECT_TRUE(Outputs().empty());
}

TEST_F(BatchDriverTest, OutputFolderThatCannotBeMadeFailsWithTheFileMessages)
{
    WriteFileBytes(dir / "blocked", "a file where the output folder would go");
    const std::string deck = Source("Deck.ppt");
    const std::string folder = dir / "blocked/out";
    const BatchOutcome o = OnConvert({deck}, folder, store, ui, engine);
    EXPECT_EQ(o.notConverted, 1);
    EXPECT_EQ(ui.messages.shown, (std::vector<std::string>{"Exception when output flash file " + folder + "/Deck.swf!",
                                                            "Exception when output html file " + folder + "/Deck.htm!"}));
    EXPECT_TRUE(fs::exists(dir / "tmp/Deck_zzz_")) << "a failed presentation keeps its work folder";
}
