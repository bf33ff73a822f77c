// `slidewell convert --jobs`: presentations converted side by side give the
// outputs of one at a time, byte for byte, and whole lines on the terminal.
#include "tests/cli/RunSlidewell.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <algorithm>
#include <map>
#include <regex>
#include <sstream>

using namespace slidewell::test;
namespace fs = std::filesystem;

namespace {

std::map<std::string, std::string> FolderBytes(const std::string& folder)
{
    std::map<std::string, std::string> files;
    for (const auto& e : fs::directory_iterator(folder))
        files[e.path().filename().string()] = ReadFileBytes(e.path().string());
    return files;
}

} // namespace

TEST(ConvertJobs, SideBySideGivesTheOutputsOfOneAtATime)
{
    TempDir dir;
    const std::string fixtures = SLIDEWELL_EXPORT_FIXTURES;
    std::string list;
    for (auto [name, deck] : {std::pair{"first", "main"}, {"second", "twelve"}, {"third", "main"}, {"fourth", "twelve"}}) {
        WriteFileBytes(dir / (std::string(name) + ".ppt"), ReadFileBytes(fixtures + "/" + deck + ".ppt"));
        list += std::string(" ") + name + ".ppt";
    }
    const std::string options = " --set OpenDest=0 --set GenAutorun=1 --notes";
    ASSERT_EQ(RunSlidewell(dir, "convert --jobs 1 -o one" + options + list), 0) << ReadFileBytes(dir / "err.txt");
    ASSERT_EQ(RunSlidewell(dir, "convert --jobs 2 -o two" + options + list), 0) << ReadFileBytes(dir / "err.txt");
    const auto one = FolderBytes(dir / "one");
    EXPECT_EQ(one.size(), 9u);
    EXPECT_TRUE(one == FolderBytes(dir / "two"));
    // As one at a time leaves it: the page of the list's first presentation.
    EXPECT_EQ(ReadFileBytes(dir / "two/autorun.inf"), "[autorun]\r\nShellExecute=\"first.htm\"");

    // Every line of the side-by-side run is one whole line of its own, and
    // each presentation has one line as it ends, numbered in the order they end.
    std::istringstream err(ReadFileBytes(dir / "err.txt"));
    const std::regex ended(R"(\[([1-4])/4\] (\w+)\.ppt: [1-9][0-9]* slides in [0-9.]+s -> two/\2\.swf, two/\2\.htm)");
    int loading = 0;
    std::vector<std::string> endedDecks;
    for (std::string line; std::getline(err, line);) {
        std::smatch end;
        if (std::regex_match(line, end, ended)) {
            EXPECT_EQ(end[1], std::to_string(endedDecks.size() + 1)) << line;
            endedDecks.push_back(end[2]);
            continue;
        }
        const bool known = line.rfind("Loading File: ", 0) == 0 || line.rfind("Analysing Speaker Notes of File: ", 0) == 0
                           || line.rfind("Converting File: ", 0) == 0
                           || line == "4 of 4 presentation(s) converted into two";
        EXPECT_TRUE(known) << line;
        loading += line.rfind("Loading File: ", 0) == 0;
    }
    EXPECT_EQ(loading, 4);
    std::sort(endedDecks.begin(), endedDecks.end());
    EXPECT_EQ(endedDecks, (std::vector<std::string>{"first", "fourth", "second", "third"}));
}

// --quiet: a presentation that failed, with its reason, and the summary.
TEST(ConvertJobs, QuietKeepsOnlyFailuresAndTheSummary)
{
    TempDir dir;
    WriteFileBytes(dir / "Empty.ppt", "");
    EXPECT_EQ(RunSlidewell(dir, "convert --quiet -o out Empty.ppt"), 1);
    const std::string err = ReadFileBytes(dir / "err.txt");
    EXPECT_TRUE(std::regex_match(err, std::regex(R"(slidewell: PPT file: Empty\.ppt was empty!
\[1/1\] Empty\.ppt: FAILED after [0-9.]+s: PPT file: Empty\.ppt was empty!
Not converted:
  Empty\.ppt
0 of 1 presentation\(s\) converted into out
)"))) << err;
}

// Pages with the web player from two workers, and two runs at once on one
// output folder, as the pods of the cluster Job do: every run converts all.
TEST(ConvertJobs, PagesWithTheWebPlayerFromRunsAtOnceOnOneFolder)
{
    TempDir dir;
    const std::string fixtures = SLIDEWELL_EXPORT_FIXTURES;
    std::string list;
    for (const char* name : {"a", "b"}) {
        WriteFileBytes(dir / (std::string(name) + ".ppt"), ReadFileBytes(fixtures + "/main.ppt"));
        list += std::string(" ") + name + ".ppt";
    }
    const std::string run = "XDG_CONFIG_HOME=config '" + std::string(std::getenv("SLIDEWELL_BINARY_DIR")) +
                            "/cli/slidewell' convert --jobs 2 --set OpenDest=0 --set WebPlayer=1 -o out" + list;
    // Either run failing fails the round.
    const std::string both = "cd '" + dir.path() + "' && (" + run + " 2>err1.txt & first=$!; " + run +
                             " 2>err2.txt; second=$?; wait $first; exit $(($? | second)))";
    for (int round = 0; round < 2; ++round) {
        std::filesystem::remove_all(dir / "out");
        EXPECT_EQ(std::system(both.c_str()), 0)
            << "round " << round << ": " << ReadFileBytes(dir / "err1.txt") << ReadFileBytes(dir / "err2.txt");
        for (const char* name : {"a.htm", "b.htm", "ruffle/ruffle.js"})
            EXPECT_TRUE(std::filesystem::exists(dir / (std::string("out/") + name))) << name;
    }
}
