/*
 * Tests BuildPictureList and WriteResourceToFile. BuildPictureList fills a SlideExportRecord's
 * picture list with the files in a folder that carry a given extension, in slide order. It adds a
 * help page in front and an end page at the back, both written from BIN resources 215 and 214.
 * Because those resources may be absent from a build, the tests look them up with FindResource and
 * expect either the pages or the "Can't locate the resource" message. Every test uses its own
 * TempDir, so no files are shared.
 */
#include "export/PictureList.h"
#include "resources/ResourceTable.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>

using namespace slidewell;
using slidewell::test::ReadFileBytes;
using slidewell::test::RecordingMessages;
using slidewell::test::TempDir;
using slidewell::test::WriteFileBytes;
namespace fs = std::filesystem;

namespace {

// Joins each name onto folder, giving paths in the form the record stores them.
std::vector<std::string> Paths(const std::string& folder, std::initializer_list<std::string> names)
{
    std::vector<std::string> out;
    for (const auto& n : names)
        out.push_back(folder + "/" + n);
    return out;
}

// Writes Slide1.ext to Slide{count}.ext; the single byte of content is never read, because only
// the names matter to the list.
void MakeSlides(const std::string& folder, int count, const std::string& ext)
{
    for (int i = 1; i <= count; ++i)
        WriteFileBytes(folder + "/Slide" + std::to_string(i) + "." + ext, "x");
}

// Returns an empty string when the resource is missing, so callers compare only after checking
// that the resource exists.
std::string ResourceText(int number)
{
    auto bytes = FindResource("BIN", number);
    return bytes ? std::string(bytes->begin(), bytes->end()) : std::string();
}

} // namespace

// Shows the matching rules: the extension match ignores case (Slide4.BMP is kept, with its own
// spelling), a longer extension such as .bmpx is not a match, other files are skipped, and a
// directory named folder.bmp is skipped. Nothing here is a reason to show a message.
TEST(BuildPictureList, ListsMatchingFilesInNameOrder)
{
    TempDir dir;
    MakeSlides(dir.path(), 3, "bmp");
    WriteFileBytes(dir / "Slide4.BMP", "x");
    WriteFileBytes(dir / "notes.txt", "x");
    WriteFileBytes(dir / "Slide9.bmpx", "x");
    fs::create_directory(dir / "folder.bmp");
    ConversionSettings settings;
    SlideExportRecord record;
    RecordingMessages messages;
    EXPECT_TRUE(BuildPictureList(dir.path(), settings, record, "bmp", messages));
    EXPECT_EQ(record.pictures, Paths(dir.path(), {"Slide1.bmp", "Slide2.bmp", "Slide3.bmp", "Slide4.BMP"}));
    EXPECT_TRUE(messages.shown.empty());
}

// With ten or more slides, the order is numeric, so Slide10 follows Slide9; a plain text sort
// would put it after Slide1. The last case finds upper-case .BMP files when asked for "bmp".
TEST(BuildPictureList, MoreThanNinePicturesGoInSlideOrder)
{
    struct Case {
        int count;
        const char* fileExt;
        const char* pictureExt;
    };
    for (const Case& c : {Case{12, "jpg", "jpg"}, Case{10, "bmp", "bmp"}, Case{12, "BMP", "bmp"}}) {
        SCOPED_TRACE(std::to_string(c.count) + " " + c.fileExt);
        TempDir dir;
        MakeSlides(dir.path(), c.count, c.fileExt);
        ConversionSettings settings;
        SlideExportRecord record;
        RecordingMessages messages;
        EXPECT_TRUE(BuildPictureList(dir.path(), settings, record, c.pictureExt, messages));
        ASSERT_EQ(record.pictures.size(), std::size_t(c.count));
        for (int i = 0; i < c.count; ++i) {
            EXPECT_EQ(record.pictures[i], dir / ("Slide" + std::to_string(i + 1) + "." + c.fileExt));
            EXPECT_TRUE(fs::exists(record.pictures[i]));
        }
    }
}

TEST(BuildPictureList, ExtraPagesOnlyForASingleMovie)
{
    // Both pages are looked up together, because a case may ask for either one.
    const bool havePages = FindResource("BIN", 215) && FindResource("BIN", 214);
    struct Case {
        int split, insHelp, blankEnd;
        bool help, end;
    };
    // Fields are SplitPPT, InsHelp, BlankEnd, and then whether a help page and an end page are
    // expected; with SplitPPT set, neither page is added, even when both are asked for.
    const Case cases[] = {
        {0, 0, 0, false, false}, {0, 1, 0, true, false}, {0, 0, 1, false, true},
        {0, 1, 1, true, true},   {1, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.split) + std::to_string(c.insHelp) + std::to_string(c.blankEnd));
        TempDir dir;
        MakeSlides(dir.path(), 2, "jpg");
        ConversionSettings settings;
        settings.SplitPPT = c.split;
        settings.InsHelp = c.insHelp;
        settings.BlankEnd = c.blankEnd;
        SlideExportRecord record;
        RecordingMessages messages;
        const bool ok = BuildPictureList(dir.path(), settings, record, "jpg", messages);
        // When a needed resource is missing, the whole call fails with exactly one message and no
        // picture list is checked.
        if (!havePages && (c.help || c.end)) {
            EXPECT_FALSE(ok);
            EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't locate the resource"});
            continue;
        }
        EXPECT_TRUE(ok);
        std::vector<std::string> expected = Paths(dir.path(), {"Slide1.jpg", "Slide2.jpg"});
        // The help page goes in front of the slides and the end page after them, and each is
        // written into the same folder.
        if (c.help)
            expected.insert(expected.begin(), dir / "slide_hlp.wmf");
        if (c.end)
            expected.push_back(dir / "slide_end.wmf");
        EXPECT_EQ(record.pictures, expected);
        EXPECT_EQ(fs::exists(dir / "slide_hlp.wmf"), c.help);
        EXPECT_EQ(fs::exists(dir / "slide_end.wmf"), c.end);
        if (c.help) {
            EXPECT_EQ(ReadFileBytes(dir / "slide_hlp.wmf"), ResourceText(215));
        }
        if (c.end) {
            EXPECT_EQ(ReadFileBytes(dir / "slide_end.wmf"), ResourceText(214));
        }
    }
}

// With no slides the list holds only the end page, or stays empty when that page cannot be
// written.
TEST(BuildPictureList, EmptyFolderWithEndPage)
{
    TempDir dir;
    ConversionSettings settings;
    settings.BlankEnd = 1;
    SlideExportRecord record;
    RecordingMessages messages;
    const bool ok = BuildPictureList(dir.path(), settings, record, "bmp", messages);
    if (FindResource("BIN", 214)) {
        EXPECT_TRUE(ok);
        EXPECT_EQ(record.pictures, std::vector<std::string>{dir / "slide_end.wmf"});
    } else {
        EXPECT_FALSE(ok);
        EXPECT_TRUE(record.pictures.empty());
    }
}

TEST(WriteResourceToFile, WritesTheWholeResourceOverAnOldFile)
{
    TempDir dir;
    RecordingMessages messages;
    const std::string path = dir / "page.html";
    // The old file is far larger than either resource, so an equal read-back shows that the write
    // replaced the whole file rather than writing over its start.
    WriteFileBytes(path, std::string(100000, 'x'));
    // HTML 216 is always there; BIN pages come and go with their folder.
    for (int number : {214, 215}) {
        auto bytes = FindResource("BIN", number);
        // Each number gets its own RecordingMessages, so that messages collects only the message
        // from the 9999 call.
        RecordingMessages m;
        const bool ok = WriteResourceToFile(path, number, m);
        EXPECT_EQ(ok, bytes.has_value());
        if (bytes) {
            EXPECT_EQ(ReadFileBytes(path), ResourceText(number));
        } else {
            EXPECT_EQ(m.shown, std::vector<std::string>{"Can't locate the resource"});
        }
    }
    EXPECT_FALSE(WriteResourceToFile(path, 9999, messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't locate the resource"});
}

TEST(WriteResourceToFile, FileThatCannotBeCreated)
{
    // Without resource 214 the call would fail at the lookup, not at the file, so the test would
    // not show what it is meant to.
    if (!FindResource("BIN", 214))
        GTEST_SKIP() << "no end page in this build";
    TempDir dir;
    RecordingMessages messages;
    // The parent folder "missing" is never created, so the file cannot be opened.
    EXPECT_FALSE(WriteResourceToFile(dir / "missing/slide_end.wmf", 214, messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't create image file!"});
}
