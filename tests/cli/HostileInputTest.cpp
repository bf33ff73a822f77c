// The command line under hostile or unlucky input: each case must end with
// the right exit status and message, before the engine is ever started,
// and must leave every file it was given as it was.
#include "tests/cli/RunSlidewell.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>

using namespace slidewell;
using namespace slidewell::test;
namespace fs = std::filesystem;

TEST(HostileInput, RefusedWithTheRightStatusAndMessage)
{
    TempDir dir;
    // A real picture, so the pictures cases reach their name checks with a valid file.
    ASSERT_TRUE(WriteSolidPicture(dir / "a.bmp", 32, 24, 0xFF0000, ImageFormat::Bmp));
    // Kept to check after every case that the picture's bytes are unchanged.
    const std::string picture = ReadFileBytes(dir / "a.bmp");
    fs::create_directories(dir / "sub");
    // A relative link in the same folder, so "-o link.bmp" resolves to the picture itself.
    fs::create_symlink("a.bmp", dir / "link.bmp");
    // Never opened: every case below ends before the engine starts.
    WriteFileBytes(dir / "hostile-deck-7f3a.ppt", "not a presentation");
    // Shell-special characters in a name, so every case must quote paths correctly.
    WriteFileBytes(dir / "Q&A #1 100%.ppt", "not a presentation");
    WriteFileBytes(dir / "zero.ppt", "");
    WriteFileBytes(dir / "afile", "x");
    // A FIFO would block a reader, so it must be refused by its file type without being opened.
    ASSERT_EQ(::mkfifo((dir / "pipe.ppt").c_str(), 0600), 0);
    // A folder where the movie for hostile-deck-7f3a.ppt would go, so writing it must fail.
    fs::create_directories(dir / "out/hostile-deck-7f3a.swf");

    struct Case {
        const char* name;
        std::string args;
        int status;
        std::string error; // part of standard error
    };
    // 2 is a usage error, 1 a per-file failure. An unset variable expands to the same empty folder
    // as ''. Paths are compared after resolution, so "sub/../a.bmp" and "./a.bmp" are the same
    // picture.
    const Case cases[] = {
        // Names
        {"empty output folder", "convert -o '' hostile-deck-7f3a.ppt", 2, "the output folder given with -o is empty"},
        {"unset variable as output", "convert -o \"$NO_SUCH_VARIABLE\" hostile-deck-7f3a.ppt", 2,
         "the output folder given with -o is empty"},
        {"not a presentation", "convert -o out afile", 2,
         "afile is not a presentation; the formats are .ppt .pps .pptx .ppsx .pptm .odp .otp .fodp"},
        {"picture as presentation", "convert -o out a.bmp", 2, "a.bmp is not a presentation"},
        {"movie over its picture", "pictures -o a.bmp a.bmp", 2,
         "the movie a.bmp would replace the picture a.bmp; choose another name"},
        {"same picture, other spelling", "pictures -o sub/../a.bmp ./a.bmp", 2,
         "the movie sub/../a.bmp would replace the picture ./a.bmp"},
        {"link to the picture", "pictures -o link.bmp a.bmp", 2, "would replace the picture a.bmp"},
        {"empty movie name", "pictures -o '' a.bmp", 2, "-o needs the movie's file name"},
        {"missing, with hostile characters", "convert -o out 'Q&A #2 \"x\".ppt'", 1,
         "Source file Q&A #2 \"x\".ppt was not found, will be skipped!"},
        {"option-like name after --", "convert -o out -- -x.ppt", 1, "Source file -x.ppt was not found"},
        // Options
        {"delay too long", "convert -o out --delay 10000 hostile-deck-7f3a.ppt", 2,
         "the autoplay interval must be 0 to 9999 seconds, not 10000"},
        {"pixel ratio too large", "convert -o out --pixel-ratio 3 hostile-deck-7f3a.ppt", 2,
         "the pixel ratio must be 1 or 2, not 3"},
        {"negative delay", "pictures -o m.swf --set Delay=-1 a.bmp", 2, "--set Delay needs 0 to 9999, not '-1'"},
        {"number too big", "convert --set Width=99999999999 hostile-deck-7f3a.ppt", 2,
         "--set Width needs 16 to 2048, not '99999999999'"},
        {"unknown stored option", "convert --set Colour=1 hostile-deck-7f3a.ppt", 2,
         "--set needs NAME=VALUE with NAME one of the stored options"},
        {"unknown flag", "convert --frobnicate hostile-deck-7f3a.ppt", 2, "unknown option '--frobnicate'"},
        {"option without its value", "convert hostile-deck-7f3a.ppt -o", 2, "-o needs a value"},
        // Files
        {"zero-byte presentation", "convert -o out zero.ppt", 1, "PPT file: zero.ppt was empty!"},
        {"pipe as presentation", "convert -o out pipe.ppt", 1, "Source file pipe.ppt is not a file, will be skipped!"},
        {"output folder is a file", "convert -o afile hostile-deck-7f3a.ppt", 1,
         "The output folder afile cannot be written (Not a directory)!"},
        {"folder named like the movie", "convert -o out hostile-deck-7f3a.ppt", 1,
         "Exception when output flash file out/hostile-deck-7f3a.swf (Is a directory)!"},
    };
    for (const Case& c : cases) {
        // Each run rewrites err.txt, so it is read fresh for every case.
        EXPECT_EQ(RunSlidewell(dir, c.args), c.status) << c.name;
        const std::string err = ReadFileBytes(dir / "err.txt");
        EXPECT_NE(err.find(c.error), std::string::npos) << c.name << ": " << err;
        // The engine's name never appears, which shows no case got as far as the engine.
        EXPECT_EQ(err.find("LibreOffice"), std::string::npos) << c.name << ": " << err;
        EXPECT_EQ(ReadFileBytes(dir / "a.bmp"), picture) << c.name;
        EXPECT_TRUE(fs::is_regular_file(dir / "afile")) << c.name;
        // An absolute path: an empty output folder must not become the root.
        EXPECT_FALSE(fs::exists("/hostile-deck-7f3a.swf")) << c.name << ": written into the root";
        // The empty presentation is refused, so no movie of it is written.
        EXPECT_FALSE(fs::exists(dir / "out/zero.swf")) << c.name;
    }
}
