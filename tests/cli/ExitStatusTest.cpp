// The exit statuses an orchestrator acts on: 1 is not worth retrying (the
// presentation itself), 3 is (the engine), 2 is a usage error.
#include "tests/cli/RunSlidewell.h"
#include "tests/support/TempDir.h"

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
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RunSlidewell(dir, c.args, c.env), c.status) << c.name << ": " << ReadFileBytes(dir / "err.txt");
    }
}
