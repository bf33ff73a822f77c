// Where reports go: beside the program when its folder takes them, else the
// user's state folder.
#include "crash/ReportPlace.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace slidewell {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

struct PlaceCase {
    const char* name;
    bool besideWritable;  // the program lies in an existing folder, else in a missing one
    const char* stateHome;
    const char* home;
    const char* path;    // expected; "BESIDE" for the program's path + ".RPT"
    const char* folder;  // expected folder to make
};

void PrintTo(const PlaceCase& c, std::ostream* out)
{
    *out << c.name;
}

class ReportPlaceTest : public ::testing::TestWithParam<PlaceCase> {};

TEST_P(ReportPlaceTest, ChoosesTheFirstPlaceThatTakesTheReport)
{
    const PlaceCase& c = GetParam();
    TempDir dir;
    // Even root cannot write into a folder that is not there.
    const std::string program = c.besideWritable ? dir / "Quillant" : dir / "missing/Quillant";
    const ReportPlace place = ChooseReportPlace(program.c_str(), c.stateHome, c.home);
    EXPECT_EQ(std::string(c.path) == "BESIDE" ? program + ".RPT" : std::string(c.path), place.path);
    EXPECT_STREQ(c.folder, place.folder);
}

INSTANTIATE_TEST_SUITE_P(
    Places, ReportPlaceTest,
    ::testing::Values(
        PlaceCase{"Beside", true, "/state", "/home/u", "BESIDE", ""},
        PlaceCase{"StateHome", false, "/state", "/home/u", "/state/slidewell/Quillant.RPT", "/state/slidewell"},
        PlaceCase{"HomeDefault", false, nullptr, "/home/u", "/home/u/.local/state/slidewell/Quillant.RPT",
                  "/home/u/.local/state/slidewell"},
        // Relative values are to be ignored.
        PlaceCase{"RelativeStateHome", false, "state", "/home/u", "/home/u/.local/state/slidewell/Quillant.RPT",
                  "/home/u/.local/state/slidewell"},
        PlaceCase{"Nowhere", false, "", "home", "", ""}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(ReportPlace, FolderIsMadeWithItsParents)
{
    TempDir dir;
    const std::string folder = dir / "a/b/slidewell";
    ASSERT_TRUE(MakeReportFolder(folder.c_str()));
    EXPECT_TRUE(fs::is_directory(folder));
    EXPECT_TRUE(MakeReportFolder(folder.c_str())) << "an existing folder is fine";
    EXPECT_EQ(fs::perms::owner_all, fs::status(folder).permissions() & fs::perms::all);
}

} // namespace
} // namespace slidewell
