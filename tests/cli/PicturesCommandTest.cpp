/*
 * Runs the pictures command on solid-colour BMP and JPEG files and checks each case's exit status,
 * whether m.swf exists, and a part of standard error. Status 0 writes the movie, 2 marks a usage
 * error and 1 a picture or output that fails. Each case starts with m.swf removed, so finding it
 * proves that case wrote it.
 */
#include "tests/cli/RunSlidewell.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace slidewell;
using namespace slidewell::test;

TEST(PicturesCommand, ExitStatusTellsWhetherTheMovieWasWritten)
{
    TempDir dir;
    ASSERT_TRUE(WriteSolidPicture(dir / "a.bmp", 96, 72, 0xFF0000, ImageFormat::Bmp));
    ASSERT_TRUE(WriteSolidPicture(dir / "b.jpg", 80, 60, 0x00FF00, ImageFormat::Jpeg));
    ASSERT_TRUE(WriteSolidPicture(dir / "c.jpeg", 80, 60, 0x0000FF, ImageFormat::Jpeg));
    struct Case {
        const char* name;
        std::string args;
        int status;
        bool movie;
        std::string error; // part of standard error
    };
    // An empty expected error matches any output, since find("") is 0. err.txt, left by the
    // previous run, serves as the file that is not a picture, and a height of 8 falls below the 16
    // minimum.
    const Case cases[] = {
        {"two pictures", "pictures -o m.swf a.bmp b.jpg --set JpgQlt=75 --no-nav", 0, true, ""},
        {"the long JPEG name", "pictures -o m.swf c.jpeg", 0, true, ""},
        {"no pictures", "pictures -o m.swf", 2, false, "no pictures given"},
        {"no output", "pictures a.bmp", 2, false, "-o MOVIE.swf is missing"},
        {"frame too wide", "pictures -o m.swf --set Width=4096 a.bmp", 2, false, "16 to 2048"},
        {"frame too small", "pictures -o m.swf --height 8 a.bmp", 2, false, "16 to 2048"},
        {"missing picture", "pictures -o m.swf a.bmp gone.bmp", 1, false, "Can't load image file gone.bmp!"},
        {"not a picture", "pictures -o m.swf a.bmp err.txt", 1, false, "Unknown picture file type"},
        {"unwritable folder", "pictures -o nowhere/m.swf a.bmp", 1, false,
         "Exception when output flash file nowhere/m.swf (No such file or directory)!"},
    };
    for (const Case& c : cases) {
        // Clears the previous case's movie so existence is checked per case.
        std::filesystem::remove(dir / "m.swf");
        EXPECT_EQ(RunSlidewell(dir, c.args), c.status) << c.name;
        EXPECT_EQ(std::filesystem::exists(dir / "m.swf"), c.movie) << c.name;
        EXPECT_NE(ReadFileBytes(dir / "err.txt").find(c.error), std::string::npos)
            << c.name << ": " << ReadFileBytes(dir / "err.txt");
    }
    // A run never writes the store.
    EXPECT_FALSE(std::filesystem::exists(dir / "config/Norvane/Slidewell.ini"));
}
