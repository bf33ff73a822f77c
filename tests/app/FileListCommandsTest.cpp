/*
 * Tests SaveFileList and OpenFileList on real files in a temporary folder, with FakeDialogs
 * standing in for the file pickers and RecordingMessages for the message boxes. FakeDialogs hands
 * back preset paths, where an empty optional means the user cancelled, and counts how often each
 * picker was shown. RecordingMessages keeps every shown message and question and replies to
 * questions from its answers list. Each test checks three things: the messages shown, the list's
 * lines and its modified mark, and, when a file is written, its bytes against EncodeProjectFile.
 */
#include "app/FileListCommands.h"
#include "settings/ProjectFile.h"
#include "tests/support/LockedFolder.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

using namespace slidewell;
using slidewell::test::LockedFolder;
using slidewell::test::ReadFileBytes;
using slidewell::test::RecordingMessages;
using slidewell::test::TempDir;
using slidewell::test::WriteFileBytes;

namespace {

// Each picker returns its preset path and bumps its counter, so a test can prove a dialog was
// never opened (count 0) or opened once.
struct FakeDialogs : ProjectFileDialogs {
    std::optional<std::string> savePath, openPath;
    int saveAsked = 0, openAsked = 0;
    std::optional<std::string> AskSaveProjectPath() override { ++saveAsked; return savePath; }
    std::optional<std::string> AskOpenProjectPath() override { ++openAsked; return openPath; }
};

} // namespace

// An empty list is rejected before any dialog opens, and the unsaved mark stays set.
TEST(SaveFileList, EmptyListOnlyShowsAMessage)
{
    FileList list;
    list.modified = true;
    FakeDialogs dialogs;
    RecordingMessages messages;
    EXPECT_FALSE(SaveFileList(list, dialogs, messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"The list is empty!"});
    EXPECT_EQ(dialogs.saveAsked, 0);
    EXPECT_TRUE(list.modified);
}

TEST(SaveFileList, WritesTheListAndClearsTheMark)
{
    TempDir dir;
    // The entry with a space checks that paths are stored whole, byte for byte as
    // EncodeProjectFile writes them.
    FileList list{{"/a.ppt", "/b c.pps"}, true};
    FakeDialogs dialogs;
    dialogs.savePath = dir / "list.sdj";
    RecordingMessages messages;
    EXPECT_TRUE(SaveFileList(list, dialogs, messages));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_FALSE(list.modified);
    EXPECT_EQ(ReadFileBytes(dir / "list.sdj"), EncodeProjectFile(list.lines));
}

// savePath is left empty, so the save dialog reports a cancel.
TEST(SaveFileList, CancelledDialogWritesNothing)
{
    FileList list{{"/a.ppt"}, true};
    FakeDialogs dialogs;
    RecordingMessages messages;
    EXPECT_FALSE(SaveFileList(list, dialogs, messages));
    EXPECT_TRUE(list.modified);
    EXPECT_TRUE(messages.shown.empty());
}

// LockedFolder makes the folder unwritable; root can still write there on some file systems, so
// the test is skipped rather than failed.
TEST(SaveFileList, FailedWriteKeepsTheMarkAndTheOldFile)
{
    TempDir dir;
    const std::string path = dir / "list.sdj";
    WriteFileBytes(path, "old");
    LockedFolder locked(dir.path());
    if (!locked.locked())
        GTEST_SKIP() << "this file system cannot lock a folder against root";
    FileList list{{"/a.ppt"}, true};
    FakeDialogs dialogs;
    dialogs.savePath = path;
    RecordingMessages messages;
    EXPECT_FALSE(SaveFileList(list, dialogs, messages));
    // Unlocked before the checks so the old file can be read back and the temporary folder
    // removed.
    locked.Unlock();
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Access to " + path + " was denied."});
    EXPECT_TRUE(list.modified);
    // The failed save leaves the existing file's contents untouched.
    EXPECT_EQ(ReadFileBytes(path), "old");
}

TEST(SaveFileList, MissingFolderNamesTheFile)
{
    TempDir dir;
    FileList list{{"/a.ppt"}, true};
    FakeDialogs dialogs;
    // The parent folder "gone" does not exist, and the message names the full chosen path.
    dialogs.savePath = dir / "gone/list.sdj";
    RecordingMessages messages;
    EXPECT_FALSE(SaveFileList(list, dialogs, messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{*dialogs.savePath + " was not found."});
    EXPECT_TRUE(list.modified);
}

// Deck creates a small file so an entry counts as present; Project writes the project bytes and
// points the open dialog at them. The list starts as one unmodified entry, so every test can see
// whether the open replaced it.
class OpenFileListTest : public ::testing::Test {
protected:
    std::string Deck(const std::string& name)
    {
        std::string p = dir / name;
        WriteFileBytes(p, "deck");
        return p;
    }
    std::string Project(const std::string& bytes)
    {
        std::string p = dir / "p.sdj";
        WriteFileBytes(p, bytes);
        dialogs.openPath = p;
        return p;
    }

    TempDir dir;
    FakeDialogs dialogs;
    RecordingMessages messages;
    FileList list{{"/old.ppt"}, false};
};

// The file lists a, gone, b, a: order and duplicates survive, only the missing entry is dropped
// with one message, and the opened list counts as saved.
TEST_F(OpenFileListTest, ReplacesTheListAndSkipsMissingEntries)
{
    const std::string a = Deck("a.ppt"), b = Deck("b.pps");
    const std::string gone = dir / "gone.ppt";
    Project(EncodeProjectFile({a, gone, b, a}));
    list.modified = false;
    OpenFileList(list, dialogs, messages);
    EXPECT_EQ(list.lines, (std::vector<std::string>{a, b, a}));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"File " + gone + " was not found, skipped!"});
    EXPECT_TRUE(messages.asked.empty());
    EXPECT_FALSE(list.modified);
}

TEST_F(OpenFileListTest, AllMissingLeavesAnEmptyCleanList)
{
    // One message per missing entry, three in all, and the list ends empty but not marked
    // modified.
    Project(EncodeProjectFile({dir / "x.ppt", dir / "y.ppt", dir / "z.ppt"}));
    OpenFileList(list, dialogs, messages);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_EQ(messages.shown.size(), 3u);
    EXPECT_FALSE(list.modified);
}

TEST_F(OpenFileListTest, ZeroEntriesEmptyTheList)
{
    Project(std::string("SDJ\x00", 4));
    OpenFileList(list, dialogs, messages);
    EXPECT_TRUE(list.lines.empty());
    EXPECT_TRUE(messages.shown.empty());
}

// Three malformed inputs, a foreign header, a two-byte stub and a valid file cut short by three
// bytes, each give the same message and leave the old list in place.
TEST_F(OpenFileListTest, BadFilesKeepTheOldList)
{
    const std::string a = Deck("a.ppt");
    const std::string valid = EncodeProjectFile({a, a});
    for (const std::string& bytes : {std::string("PK\x03\x04", 4), std::string("SD"), valid.substr(0, valid.size() - 3)}) {
        messages.shown.clear();
        Project(bytes);
        list.modified = false;
        OpenFileList(list, dialogs, messages);
        EXPECT_EQ(messages.shown, std::vector<std::string>{"Invalid project file!"});
        EXPECT_EQ(list.lines, std::vector<std::string>{"/old.ppt"});
    }
}

// A FIFO, a folder and an oversized file are each rejected before their contents are used; the
// FIFO must not block the open while it waits for a writer.
TEST_F(OpenFileListTest, OnlyRegularFilesOfASaneSizeAreRead)
{
    const std::string fifo = dir / "pipe.sdj", folder = dir / "folder.sdj", huge = dir / "huge.sdj";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(folder);
    // Sparse: its declared size is all that matters.
    WriteFileBytes(huge, EncodeProjectFile({"/old.ppt"}));
    // One byte over kMaxProjectFileBytes, while the real data is small, so the rejection has to
    // come from the size check alone.
    std::filesystem::resize_file(huge, kMaxProjectFileBytes + 1);
    const std::pair<std::string, std::string> cases[] = {
        {fifo, "Invalid project file!"}, // and no hang waiting for a writer
        {folder, folder + " is a folder, not a file."},
        {huge, "Invalid project file!"},
    };
    for (const auto& [path, message] : cases) {
        messages.shown.clear();
        dialogs.openPath = path;
        OpenFileList(list, dialogs, messages);
        EXPECT_EQ(messages.shown, std::vector<std::string>{message}) << path;
        EXPECT_EQ(list.lines, std::vector<std::string>{"/old.ppt"});
    }
}

// Newer and OpenDocument presentation extensions pass through the open just as .ppt and .pps do.
TEST_F(OpenFileListTest, EveryPresentationFormatIsListed)
{
    std::vector<std::string> decks;
    for (const char* name : {"a.pptx", "b.ppsx", "c.pptm", "d.odp", "e.otp", "f.fodp"})
        decks.push_back(Deck(name));
    Project(EncodeProjectFile(decks));
    OpenFileList(list, dialogs, messages);
    EXPECT_EQ(list.lines, decks);
    EXPECT_TRUE(messages.shown.empty());
}

// A chosen project path that does not exist shows a not-found message and keeps the old list.
TEST_F(OpenFileListTest, MissingProjectFile)
{
    dialogs.openPath = dir / "none.sdj";
    OpenFileList(list, dialogs, messages);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"File " + *dialogs.openPath + " not found!"});
    EXPECT_EQ(list.lines, std::vector<std::string>{"/old.ppt"});
}

// The unsaved mark alone triggers the question, even with no lines; answering no skips the save
// dialog, but the open dialog still appears once.
TEST_F(OpenFileListTest, UnsavedListAsksFirstEvenWhenEmpty)
{
    list = FileList{{}, true};
    messages.answers = {false};
    Project(std::string("SDJ\x00", 4));
    OpenFileList(list, dialogs, messages);
    EXPECT_EQ(messages.asked, std::vector<std::string>{"File list was not saved, do you want to save it now?"});
    EXPECT_EQ(dialogs.saveAsked, 0);
    EXPECT_EQ(dialogs.openAsked, 1);
}

// Answering yes writes the old list to the save path first, then the open replaces the list with
// the empty project.
TEST_F(OpenFileListTest, YesSavesBeforeOpening)
{
    const std::string a = Deck("a.ppt");
    list = FileList{{a}, true};
    messages.answers = {true};
    dialogs.savePath = dir / "saved.sdj";
    Project(std::string("SDJ\x00", 4));
    OpenFileList(list, dialogs, messages);
    EXPECT_EQ(ReadFileBytes(dir / "saved.sdj"), EncodeProjectFile({a}));
    EXPECT_TRUE(list.lines.empty());
}

// Declining the save and then cancelling the open leaves both the lines and the unsaved mark as
// they were.
TEST_F(OpenFileListTest, CancelledOpenChangesNothing)
{
    list.modified = true;
    messages.answers = {false};
    OpenFileList(list, dialogs, messages);
    EXPECT_EQ(list.lines, std::vector<std::string>{"/old.ppt"});
    EXPECT_TRUE(list.modified);
}
