#include "convert/Autorun.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace slidewell;
using slidewell::test::ReadFileBytes;
using slidewell::test::RecordingMessages;
using slidewell::test::TempDir;

TEST(WriteAutorun, ExactBytesAndRewrite)
{
    TempDir dir;
    RecordingMessages messages;
    // WriteAutorun takes the page's path but writes only its file name into the entry, so a page
    // at dir/Deck.htm becomes ShellExecute="Deck.htm" with CRLF after the section line and no line
    // end at the close.
    const std::string inf = dir / "autorun.inf";
    ASSERT_TRUE(WriteAutorun(dir / "Deck.htm", inf, messages));
    EXPECT_EQ(ReadFileBytes(inf), "[autorun]\r\nShellExecute=\"Deck.htm\"");
    // A bare file name works as well, and a second call replaces the whole file.
    ASSERT_TRUE(WriteAutorun("Other.htm", inf, messages));
    EXPECT_EQ(ReadFileBytes(inf), "[autorun]\r\nShellExecute=\"Other.htm\"");
    EXPECT_TRUE(messages.shown.empty());
}

TEST(WriteAutorun, FailureNamesTheFile)
{
    TempDir dir;
    RecordingMessages messages;
    const std::string inf = dir / "missing/autorun.inf";
    // The folder that should hold the file does not exist, so the write fails, returns false and
    // shows exactly one message carrying the path and the system's error text.
    EXPECT_FALSE(WriteAutorun(dir / "Deck.htm", inf, messages));
    EXPECT_EQ(messages.shown,
              std::vector<std::string>{"Exception when output autorun file " + inf + " (No such file or directory)!"});
}

TEST(WriteAutorun, PageNamesAsTheyAreUnlessTheyWouldBreakTheEntry)
{
    TempDir dir;
    const std::string inf = dir / "autorun.inf";
    // Written byte for byte, as the file system names the page.
    for (const std::string name : {"Q&A #1.htm", "100% sure.htm", "Präsentation.htm", "caf\xE9.htm"}) {
        RecordingMessages messages;
        ASSERT_TRUE(WriteAutorun(dir / name, inf, messages)) << name;
        EXPECT_EQ(ReadFileBytes(inf), "[autorun]\r\nShellExecute=\"" + name + "\"");
    }
    // The entry has no escapes: these are refused, and the old file stays.
    for (const std::string name : {"say \"hi\".htm", "two\nlines.htm", "cr\r.htm"}) {
        RecordingMessages messages;
        EXPECT_FALSE(WriteAutorun(dir / name, inf, messages));
        EXPECT_EQ(messages.shown, std::vector<std::string>{"Exception when output autorun file " + inf +
                                                           " (the page name " + name +
                                                           " holds a double quote or a control character)!"});
        // The last name the first loop accepted was café, so its entry must still stand after
        // every refused name.
        EXPECT_EQ(ReadFileBytes(inf), "[autorun]\r\nShellExecute=\"caf\xE9.htm\"");
    }
}
