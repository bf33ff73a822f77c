// The exit statuses an orchestrator acts on: 1 is not worth retrying (the
// presentation itself), 3 is (the engine), 2 is a usage error.
#include "tests/cli/RunSlidewell.h"
#include "tests/support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

using namespace slidewell::test;

TEST(ExitStatus, TellsWhoseFaultAFailureWas)
{
    TempDir dir;
    const std::string fixtures = SLIDEWELL_EXPORT_FIXTURES;
    WriteFileBytes(dir / "good.ppt", ReadFileBytes(fixtures + "/main.ppt"));
    // Bytes of a presentation's first block, then nothing a reader can use.
    WriteFileBytes(dir / "damaged.ppt", std::string("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8) + std::string(600, 'x'));

    struct Case {
        const char* name;
        std::string env;
        std::string args;
        int status;
    };
    const Case cases[] = {
        {"converted", "", "convert -o out good.ppt", 0},
        {"usage", "", "convert -o out", 2},
        {"damaged deck", "", "convert -o out damaged.ppt", 1},
        {"damaged deck beside a good one", "", "convert -o out good.ppt damaged.ppt", 1},
        {"no engine on the path", "PATH= ", "convert -o out good.ppt", 3},
        // A file where the pages' player folder goes: no presentation's fault.
        {"web player that cannot be copied", "", "convert --set WebPlayer=1 -o blocked good.ppt", 3},
    };
    std::filesystem::create_directories(dir / "blocked");
    WriteFileBytes(dir / "blocked/ruffle", "");
    for (const Case& c : cases) {
        EXPECT_EQ(RunSlidewell(dir, c.args, c.env), c.status) << c.name << ": " << ReadFileBytes(dir / "err.txt");
    }
    EXPECT_FALSE(std::filesystem::exists(dir / "blocked/good.swf")) << "refused before any engine starts";
}

// A copy of the program with no web player installed beside it refuses a run
// whose pages would load one before any engine starts (none is on the path).
TEST(ExitStatus, WebPlayerThatIsNotInstalledIsAnOptionError)
{
    TempDir dir;
    const std::string program = dir / "bin/slidewell";
    std::filesystem::create_directories(dir / "bin");
    std::filesystem::copy_file(std::string(std::getenv("SLIDEWELL_BINARY_DIR")) + "/cli/slidewell", program);
    WriteFileBytes(dir / "deck.ppt", "deck");
    EXPECT_EQ(RunSlidewell(dir, "convert --set WebPlayer=1 -o out deck.ppt", "PATH= ", program), 2);
    const std::string player = std::filesystem::canonical(dir.path()).string() + "/share/slidewell/ruffle";
    EXPECT_EQ(ReadFileBytes(dir / "err.txt").rfind("slidewell: The web player is missing from " + player + "!\n", 0),
              0u)
        << ReadFileBytes(dir / "err.txt");
    EXPECT_FALSE(std::filesystem::exists(dir / "out"));
}
