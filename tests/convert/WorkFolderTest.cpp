/*
 * Checks how a source file's temporary work folder is named and how it is removed. WorkFolderPath
 * is expected to join TempPath, the source stem and a fixed "_zzz_" suffix. RemoveWorkFolder must
 * delete the whole tree without following links, and report any failure as a single message.
 */
#include "convert/WorkFolder.h"
#include "settings/ConversionSettings.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace slidewell;
using slidewell::test::LockedFolder;
using slidewell::test::RecordingMessages;
using slidewell::test::TempDir;
using slidewell::test::WriteFileBytes;
namespace fs = std::filesystem;

// Only the source's file name counts, so the same name in two folders gives the same work folder.
// A recognized presentation extension is dropped, while any other extension, such as .äöü, stays
// part of the stem.
TEST(WorkFolderPath, Cases)
{
    ConversionSettings s;
    s.TempPath = "/tmp/";
    const std::pair<const char*, const char*> cases[] = {
        {"/home/u/Talks/Deck.ppt", "/tmp/Deck_zzz_"},
        {"/home/u/Other/Deck.pps", "/tmp/Deck_zzz_"},
        {"/home/u/Talks/Readme", "/tmp/Readme_zzz_"},
        {"Deck.ppt", "/tmp/Deck_zzz_"},
        {"/x/Deck.pptx", "/tmp/Deck_zzz_"},
        {"/x/Präsentation.ppt", "/tmp/Präsentation_zzz_"},
        {"/x/Vortrag.äöü", "/tmp/Vortrag.äöü_zzz_"},
    };
    for (const auto& [source, expected] : cases)
        EXPECT_EQ(WorkFolderPath(s, source), expected) << source;
    // The longest name a source can have still gives a folder name that fits.
    const std::string longest = std::string(251, 'd') + ".ppt";
    // The 251-letter stem is cut to 250 so that stem plus "_zzz_" is exactly 255 bytes.
    EXPECT_EQ(WorkFolderPath(s, "/x/" + longest), "/tmp/" + std::string(250, 'd') + "_zzz_");
}

// A folder that does not exist counts as removed, and no message is recorded.
TEST(RemoveWorkFolder, NothingThereIsSuccess)
{
    TempDir dir;
    RecordingMessages messages;
    EXPECT_TRUE(RemoveWorkFolder(dir / "none_zzz_", messages));
    EXPECT_TRUE(messages.shown.empty());
}

// Files and folders at every depth go, and so does the work folder itself.
TEST(RemoveWorkFolder, RemovesAllLevels)
{
    TempDir dir;
    const std::string work = dir / "Deck_zzz_";
    fs::create_directories(work + "/a/b/c");
    WriteFileBytes(work + "/Slide1.BMP", "x");
    WriteFileBytes(work + "/a/b/c/deep", "x");
    RecordingMessages messages;
    EXPECT_TRUE(RemoveWorkFolder(work, messages));
    EXPECT_FALSE(fs::exists(work));
    EXPECT_TRUE(messages.shown.empty());
}

// A link inside the work folder is removed as a link, so the file in its target survives.
TEST(RemoveWorkFolder, LinksAreRemovedNotFollowed)
{
    TempDir dir;
    const std::string keep = dir / "keep";
    fs::create_directories(keep);
    WriteFileBytes(keep + "/precious", "x");
    const std::string work = dir / "Deck_zzz_";
    fs::create_directories(work);
    fs::create_directory_symlink(keep, work + "/link");
    RecordingMessages messages;
    EXPECT_TRUE(RemoveWorkFolder(work, messages));
    EXPECT_TRUE(fs::exists(keep + "/precious"));

    // A link planted in place of the work folder itself is refused.
    fs::create_directory_symlink(keep, work);
    // When the work folder path is itself a link, removal returns false and its target is left
    // untouched.
    EXPECT_FALSE(RemoveWorkFolder(work, messages));
    EXPECT_TRUE(fs::exists(keep + "/precious"));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't remove tempary files"});
}

// A plain file at the path is not a work folder: removal fails and the file is kept.
TEST(RemoveWorkFolder, PlainFileAtThePathFails)
{
    TempDir dir;
    const std::string work = dir / "Deck_zzz_";
    WriteFileBytes(work, "not a folder");
    RecordingMessages messages;
    EXPECT_FALSE(RemoveWorkFolder(work, messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't remove tempary files"});
    EXPECT_TRUE(fs::exists(work));
}

// The locked subfolder cannot be emptied, so removal stops, returns false and leaves the file. The
// test is skipped where the folder cannot be locked.
TEST(RemoveWorkFolder, UndeletableEntryStopsAndReports)
{
    TempDir dir;
    const std::string work = dir / "Deck_zzz_";
    fs::create_directories(work + "/locked");
    WriteFileBytes(work + "/locked/file", "x");
    LockedFolder locked(work + "/locked");
    if (!locked.locked())
        GTEST_SKIP() << "this file system cannot lock a folder against root";
    RecordingMessages messages;
    EXPECT_FALSE(RemoveWorkFolder(work, messages));
    // Unlocking before the checks lets the temporary folder be cleaned up even if an expectation
    // fails.
    locked.Unlock();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't remove tempary files"});
    EXPECT_TRUE(fs::exists(work + "/locked/file"));
}
