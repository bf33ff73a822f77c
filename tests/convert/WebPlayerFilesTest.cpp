#include "convert/HtmlPage.h"
#include "convert/WebPlayerFiles.h"
#include "settings/ConversionSettings.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <atomic>
#include <chrono>
#include <set>
#include <thread>
#include <vector>
#include <filesystem>
#include <gtest/gtest.h>

using namespace slidewell;
using slidewell::test::ReadFileBytes;
using slidewell::test::RecordingMessages;
using slidewell::test::TempDir;
using slidewell::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

class WebPlayerFilesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        WriteFileBytes(program / "ruffle.js", "loader");
        WriteFileBytes(program / "core.wasm", "core");
        WriteFileBytes(program / "LICENSE_MIT", "licence");
    }
    std::string Copied(const std::string& name) { return ReadFileBytes(output / ("ruffle/" + name)); }
    void Age(const std::string& path, int hours)
    {
        fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(hours));
    }

    TempDir program, output;
    RecordingMessages messages;
};

} // namespace

TEST_F(WebPlayerFilesTest, CopiesEveryFileOnce)
{
    ASSERT_TRUE(CopyWebPlayer(program.path(), output.path(), messages));
    EXPECT_EQ(Copied("ruffle.js"), "loader");
    EXPECT_EQ(Copied("core.wasm"), "core");
    EXPECT_EQ(Copied("LICENSE_MIT"), "licence");
    EXPECT_FALSE(fs::exists(output / "ruffle/core.wasm.part"));
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(WebPlayerFilesTest, ReplacesOnlyMissingOlderOrResizedFiles)
{
    ASSERT_TRUE(CopyWebPlayer(program.path(), output.path(), messages));
    // A copy newer than the program's and of the same size stays, even if edited.
    WriteFileBytes(output / "ruffle/ruffle.js", "LOADER");
    // An older copy is replaced; so is one of another size (npm dates every file alike).
    WriteFileBytes(output / "ruffle/core.wasm", "old!");
    Age(output / "ruffle/core.wasm", 2);
    WriteFileBytes(output / "ruffle/LICENSE_MIT", "lic");
    ASSERT_TRUE(CopyWebPlayer(program.path(), output.path(), messages));
    EXPECT_EQ(Copied("ruffle.js"), "LOADER");
    EXPECT_EQ(Copied("core.wasm"), "core");
    EXPECT_EQ(Copied("LICENSE_MIT"), "licence");
}

TEST_F(WebPlayerFilesTest, FailuresAreShown)
{
    TempDir empty;
    EXPECT_FALSE(CopyWebPlayer(empty.path(), output.path(), messages));
    // A file where the folder should be.
    WriteFileBytes(output / "ruffle", "");
    EXPECT_FALSE(CopyWebPlayer(program.path(), output.path(), messages));
    ASSERT_EQ(messages.shown.size(), 2u);
    EXPECT_EQ(messages.shown[0], "The web player is missing from " + empty.path() + "!");
    EXPECT_EQ(messages.shown[1], "Can't copy the web player to " + output.path() + "/ruffle!");
}

// Workers of one run, and other runs or machines on a shared output folder,
// copy at the same moment into one fresh folder; every copy succeeds and
// leaves only the player's files.
TEST_F(WebPlayerFilesTest, CopiesMadeAtOnceNeverMeet)
{
    // Large enough that the copies overlap.
    WriteFileBytes(program / "core.wasm", std::string(1 << 20, 'c'));
    int failures = 0;
    for (int round = 0; round < 20; ++round) {
        const std::string folder = output / std::to_string(round);
        std::atomic<int> failed{0};
        std::vector<std::thread> copies;
        for (int t = 0; t < 4; ++t)
            copies.emplace_back([&] {
                RecordingMessages own;
                failed += !CopyWebPlayer(program.path(), folder, own);
            });
        for (std::thread& copy : copies)
            copy.join();
        failures += failed;
        std::set<std::string> left;
        for (const auto& e : fs::directory_iterator(folder + "/ruffle"))
            left.insert(e.path().filename().string());
        EXPECT_EQ(left, (std::set<std::string>{"ruffle.js", "core.wasm", "LICENSE_MIT"})) << "round " << round;
    }
    EXPECT_EQ(failures, 0);
}

// The test program has no player installed beside it: the page is not
// written without the player it would load.
TEST_F(WebPlayerFilesTest, PageWithoutItsPlayerFails)
{
    ConversionSettings settings;
    settings.WebPlayer = 1;
    EXPECT_FALSE(WriteHtmlPage("Deck.swf", output / "Deck.htm", settings, "", "", messages));
    EXPECT_FALSE(fs::exists(output / "Deck.htm"));
    ASSERT_EQ(messages.shown.size(), 1u);
    EXPECT_EQ(messages.shown[0], "The web player is missing from " + InstalledWebPlayerFolder() + "!");
}
