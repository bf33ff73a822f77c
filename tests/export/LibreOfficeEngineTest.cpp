#include "export/EngineError.h"
#include "export/EngineProcess.h"
#include "export/LibreOfficeEngine.h"
#include "export/PdfPages.h"
#include "tests/export/EngineTestSupport.h"

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>
#include <thread>

using namespace slidewell;
using namespace slidewell::engine;
using namespace slidewell::test;
namespace fs = std::filesystem;

namespace {

std::string SofficeVersionLine()
{
    std::string out;
    if (std::FILE* p = ::popen("soffice --version 2>/dev/null", "r")) {
        char buffer[256];
        while (std::fgets(buffer, sizeof buffer, p))
            out += buffer;
        ::pclose(p);
    }
    return out;
}

std::unique_ptr<Shape> NotesBody(Slide& slide)
{
    auto shapes = slide.NotesPage()->Shapes();
    for (int j = 1; j <= shapes->Count(); ++j) {
        auto shape = shapes->Item(j);
        if (shape->Type() == kShapePlaceholder && shape->PlaceholderFormat()->Type() == kPlaceholderBody)
            return shape;
    }
    return nullptr;
}

bool AllStopped(const std::vector<pid_t>& pids)
{
    for (pid_t pid : pids) {
        const std::string stat = ReadFileBytes("/proc/" + std::to_string(pid) + "/stat");
        const auto close = stat.rfind(')');
        if (close == std::string::npos || close + 2 >= stat.size() || stat[close + 2] != 'T')
            return false;
    }
    return true;
}

// Points the cache folder, where the engine's profile template is kept, at
// folder for as long as it lives.
class CacheHome {
public:
    explicit CacheHome(const std::string& folder)
    {
        const char* old = std::getenv("XDG_CACHE_HOME");
        had_ = old != nullptr;
        old_ = old ? old : "";
        ::setenv("XDG_CACHE_HOME", folder.c_str(), 1);
    }
    ~CacheHome()
    {
        if (had_)
            ::setenv("XDG_CACHE_HOME", old_.c_str(), 1);
        else
            ::unsetenv("XDG_CACHE_HOME");
    }

private:
    bool had_;
    std::string old_;
};

// major.minor of a version, as the engine compares versions.
std::string MajorMinor(const std::string& version)
{
    return version.substr(0, version.find('.', version.find('.') + 1));
}

} // namespace

using LibreOfficeEngine = RealEngineTest;

TEST_F(LibreOfficeEngine, MembersTheExporterReliesOn)
{
    std::uint32_t code = 0;
    auto app = factory.CreateApplication(code);
    ASSERT_TRUE(app) << std::hex << code;
    const pid_t pid = EngineProcessId(*app);
    EXPECT_TRUE(ProcessGroupAlive(pid));

    const std::string version = app->Version();
    EXPECT_NE(version.rfind("8.", 0), 0u);
    EXPECT_NE(SofficeVersionLine().find(" " + version + " "), std::string::npos) << version;

    const std::string deck = dir / "Deck.ppt";
    WriteFileBytes(deck, ReadFileBytes(FixtureDeck("main")));
    auto presentation = app->Presentations()->Open(deck, 0, 0, 0);
    auto slides = presentation->Slides();
    ASSERT_EQ(slides->Count(), 5);
    // Nothing is written beside the presentation, not even a lock file.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()), 2);

    // Advance times in seconds with their fractions.
    const float advance[] = {0.4f, 1.0f, 2.9f};
    for (int i = 1; i <= 3; ++i)
        EXPECT_NEAR(slides->Range(i)->SlideShowTransition()->AdvanceTime(), advance[i - 1], 1e-4) << i;

    // Titles: present, empty, missing.
    {
        auto shapes = slides->Range(3)->Shapes();
        ASSERT_TRUE(shapes->HasTitle());
        EXPECT_EQ(shapes->Title()->TextFrame()->TextRange()->Text(), "Q&A: \"why\"/<how>?");
        auto empty = slides->Range(4)->Shapes();
        ASSERT_TRUE(empty->HasTitle());
        EXPECT_FALSE(empty->Title()->TextFrame()->HasText());
        EXPECT_FALSE(slides->Range(5)->Shapes()->HasTitle());
        EXPECT_THROW(slides->Range(5)->Shapes()->Title(), EngineError);
    }

    // The notes body placeholder with its text; slide 2 has none.
    {
        auto body = NotesBody(*slides->Item(1));
        ASSERT_TRUE(body);
        ASSERT_TRUE(body->HasTextFrame());
        EXPECT_TRUE(body->TextFrame()->HasText());
        EXPECT_EQ(body->TextFrame()->TextRange()->Text(), "Say hello first.");
        auto none = NotesBody(*slides->Item(2));
        EXPECT_TRUE(!none || !none->TextFrame()->HasText());
    }

    // A title-and-text slide inserted right after slide 1.
    auto added = slides->Add(2, kLayoutText);
    EXPECT_EQ(slides->Count(), 6);
    auto shapes = added->Shapes();
    ASSERT_EQ(shapes->Count(), 2);
    EXPECT_EQ(shapes->Item(1)->PlaceholderFormat()->Type(), kPlaceholderTitle);
    EXPECT_EQ(shapes->Item(2)->PlaceholderFormat()->Type(), kPlaceholderBody);
    shapes->Item(1)->TextFrame()->TextRange()->SetText("Speaker Notes");
    EXPECT_EQ(slides->Range(2)->Shapes()->Title()->TextFrame()->TextRange()->Text(), "Speaker Notes");
    EXPECT_EQ(slides->Range(3)->Shapes()->Title()->TextFrame()->TextRange()->Text(), "Intro");

    // Sizes in points: the text's height follows its font size.
    auto body = shapes->Item(2);
    auto text = body->TextFrame()->TextRange();
    text->SetText("Grüße ✓\nzwei\ndrei\nvier\nfünf\nsechs");
    EXPECT_EQ(text->Text(), "Grüße ✓\nzwei\ndrei\nvier\nfünf\nsechs");
    const float height = body->Height();
    EXPECT_GT(height, 100.0f);
    EXPECT_LT(height, 540.0f);
    text->Font()->SetSize(28);
    EXPECT_FLOAT_EQ(text->Font()->Size(), 28.0f);
    const float tall = text->BoundHeight();
    text->Font()->SetSize(9.5f);
    EXPECT_FLOAT_EQ(text->Font()->Size(), 9.5f);
    const float small = text->BoundHeight();
    EXPECT_GT(tall, small);
    EXPECT_GT(small, 6 * 9.5f);
    EXPECT_FLOAT_EQ(body->Height(), height);

    // The slides' own size: 25.4 x 19.05 cm.
    EXPECT_NEAR(presentation->PageSetup()->SlideWidth(), 720.0f, 0.1f);
    EXPECT_NEAR(presentation->PageSetup()->SlideHeight(), 540.0f, 0.1f);

    // Every slide of the open copy, the added one included, as a page of the slide's size.
    const std::string pdf = dir / "deck.pdf";
    presentation->ExportPdf(pdf);
    std::string error;
    const auto pages = PdfPages::Open(pdf, error);
    ASSERT_TRUE(pages) << error;
    EXPECT_EQ(pages->Count(), 6);

    text.reset();
    body.reset();
    shapes.reset();
    added.reset();
    slides.reset();
    presentation.reset();
    app->Quit();
    EXPECT_FALSE(ProcessGroupAlive(pid));
}

// Not a presentation, damaged, behind a password, missing: an error, never a hang.
TEST_F(LibreOfficeEngine, FilesItCannotOpenRaiseItsError)
{
    const std::string text = dir / "notes.ppt";
    WriteFileBytes(text, "Just some words, not a presentation.\n");
    const std::string damaged = dir / "damaged.ppt";
    std::string deck = ReadFileBytes(FixtureDeck("main"));
    deck.resize(deck.size() / 3);
    for (std::size_t i = 512; i < deck.size(); i += 7)
        deck[i] = char(i * 31);
    WriteFileBytes(damaged, deck);

    std::uint32_t code = 0;
    auto app = factory.CreateApplication(code);
    ASSERT_TRUE(app);
    const std::string protectedDeck = std::string(SLIDEWELL_EXPORT_FIXTURES) + "/protected.odp";
    for (const std::string& path : {text, damaged, protectedDeck, dir / "missing.ppt"}) {
        try {
            app->Presentations()->Open(path, 0, 0, 0);
            ADD_FAILURE() << path << " opened";
        } catch (const EngineError& e) {
            EXPECT_STRNE(e.what(), "") << path;
        }
    }
    // Still usable afterwards.
    EXPECT_EQ(app->Presentations()->Open(FixtureDeck("twelve"), 0, 0, 0)->Slides()->Count(), 12);
    app->Quit();
}

TEST_F(LibreOfficeEngine, HungEngineIsEndedAfterTheCallLimit)
{
    TrackingFactory slow(LibreOfficeOptions{"soffice", std::chrono::seconds(3), std::chrono::minutes(10)});
    std::uint32_t code = 0;
    auto app = slow.CreateApplication(code);
    ASSERT_TRUE(app);
    const pid_t pid = EngineProcessId(*app);
    ASSERT_EQ(::kill(-pid, SIGSTOP), 0);
    // A stop lands a moment after it is sent; wait until the engine is held.
    std::vector<pid_t> group = engine::GroupMembers(pid);
    ASSERT_FALSE(group.empty());
    group.push_back(pid);
    for (int i = 0; i < 250 && !AllStopped(group); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    ASSERT_TRUE(AllStopped(group));
    try {
        app->Version();
        ADD_FAILURE() << "a stopped engine answered";
    } catch (const EngineError& e) {
        EXPECT_EQ(std::string(e.what()), "LibreOffice did not answer for 3 seconds and was ended.");
    }
    app.reset();
    EXPECT_FALSE(ProcessGroupAlive(pid));
}

// A clean quit leaves the profile as the template that later engines start
// from; a killed engine's profile never becomes one. Every profile records
// the engine's version, so the engine's start-up self-test (which writes
// its log into the profile) never runs.
TEST_F(LibreOfficeEngine, ProfileTemplateOnlyFromACleanQuit)
{
    const CacheHome cache(dir / "cache");
    const std::string tmpl = dir / "cache/slidewell/engine-profile/user/registrymodifications.xcu";

    std::uint32_t code = 0;
    auto killed = factory.CreateApplication(code);
    ASSERT_TRUE(killed);
    // The engine dies under its launcher, as in a crash.
    for (pid_t engine : engine::GroupMembers(EngineProcessId(*killed)))
        ::kill(engine, SIGKILL);
    killed.reset();
    EXPECT_FALSE(std::filesystem::exists(tmpl));

    const auto selfTestLog = [](Application& a) { return EngineProfileFolder(a) + "/user/GraphicsRenderTests.log"; };
    auto app = factory.CreateApplication(code);
    ASSERT_TRUE(app);
    const std::string version = app->Version();
    EXPECT_FALSE(std::filesystem::exists(selfTestLog(*app)));
    app->Quit();
    ASSERT_TRUE(std::filesystem::exists(tmpl));
    // The settings every private profile begins with are kept.
    const std::string settings = ReadFileBytes(tmpl);
    EXPECT_NE(settings.find("UseDocumentOOoLockFile"), std::string::npos);
    EXPECT_NE(settings.find("\"ooSetupLastVersion\" oor:op=\"fuse\"><value>" + MajorMinor(version) + "</value>"),
              std::string::npos)
        << settings;

    // An engine started from the template works.
    auto again = factory.CreateApplication(code);
    ASSERT_TRUE(again);
    EXPECT_EQ(again->Presentations()->Open(FixtureDeck("twelve"), 0, 0, 0)->Slides()->Count(), 12);
    EXPECT_FALSE(std::filesystem::exists(selfTestLog(*again)));
    again->Quit();
}

// A template made by another version of the engine is not started from; the
// next clean quit puts one of the installed version in its place.
TEST_F(LibreOfficeEngine, ProfileTemplateOfAnotherVersionIsReplaced)
{
    const CacheHome cache(dir / "cache");
    const std::string tmpl = dir / "cache/slidewell/engine-profile";
    fs::create_directories(tmpl + "/user");
    WriteFileBytes(tmpl + "/version", "1.0");
    WriteFileBytes(tmpl + "/user/from-1.0", "");

    std::uint32_t code = 0;
    auto app = factory.CreateApplication(code);
    ASSERT_TRUE(app);
    EXPECT_FALSE(fs::exists(EngineProfileFolder(*app) + "/user/from-1.0"));
    const std::string version = MajorMinor(app->Version());
    app->Quit();

    EXPECT_EQ(ReadFileBytes(tmpl + "/version"), version);
    EXPECT_TRUE(fs::exists(tmpl + "/user/registrymodifications.xcu"));
    EXPECT_FALSE(fs::exists(tmpl + "/user/from-1.0"));
    // Neither the old template nor the new one's staging copy is left.
    EXPECT_EQ(std::distance(fs::directory_iterator(dir / "cache/slidewell"), fs::directory_iterator()), 1);
}

// One engine serves one presentation after another. One that was killed or
// hung is replaced and the next presentation opens; one that has served its
// quota is replaced by a fresh one.
TEST_F(LibreOfficeEngine, SharedEngineIsReplacedWhenKilledHungOrSpent)
{
    TrackingFactory shared(LibreOfficeOptions{"soffice", std::chrono::seconds(3), std::chrono::minutes(10), 3});
    std::uint32_t code = 0;
    const auto slidesOf = [](Application& app) {
        return app.Presentations()->Open(FixtureDeck("twelve"), 1, 0, 0)->Slides()->Count();
    };
    const auto lease = [&] {
        auto app = shared.CreateApplication(code);
        EXPECT_TRUE(app) << std::hex << code;
        return app;
    };

    auto app = lease();
    ASSERT_TRUE(app);
    const pid_t first = EngineProcessId(*app);
    EXPECT_EQ(slidesOf(*app), 12);
    app->Quit();
    app = lease();
    EXPECT_EQ(EngineProcessId(*app), first);
    EXPECT_EQ(slidesOf(*app), 12);
    for (pid_t engine : engine::GroupMembers(first))
        ::kill(engine, SIGKILL);
    EXPECT_THROW(slidesOf(*app), EngineError);
    // Released without Quit, as after an engine error.
    app.reset();

    app = lease();
    ASSERT_TRUE(app);
    const pid_t second = EngineProcessId(*app);
    EXPECT_NE(second, first);
    EXPECT_FALSE(ProcessGroupAlive(first));
    EXPECT_EQ(slidesOf(*app), 12);
    ASSERT_EQ(::kill(-second, SIGSTOP), 0);
    std::vector<pid_t> group = engine::GroupMembers(second);
    group.push_back(second);
    for (int i = 0; i < 250 && !AllStopped(group); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    try {
        slidesOf(*app);
        ADD_FAILURE() << "a stopped engine answered";
    } catch (const EngineError& e) {
        EXPECT_EQ(std::string(e.what()), "LibreOffice did not answer for 3 seconds and was ended.");
    }
    app.reset();

    std::vector<pid_t> served;
    for (int i = 0; i < 4; ++i) {
        app = lease();
        ASSERT_TRUE(app);
        served.push_back(EngineProcessId(*app));
        EXPECT_EQ(slidesOf(*app), 12);
        app->Quit();
    }
    EXPECT_FALSE(ProcessGroupAlive(second));
    EXPECT_NE(served[0], second);
    EXPECT_EQ(served[1], served[0]);
    EXPECT_EQ(served[2], served[0]);
    EXPECT_NE(served[3], served[0]);
    EXPECT_FALSE(ProcessGroupAlive(served[0]));
    app.reset();
}
