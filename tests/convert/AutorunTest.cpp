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
    const std::string inf = dir / "autorun.inf";
    ASSERT_TRUE(WriteAutorun(dir / "Deck.htm", inf, messages));
    EXPECT_EQ(ReadFileBytes(inf), "[autorun]\r\nShellExecute=\"Deck.htm\"");
    ASSERT_TRUE(WriteAutorun("Other.htm", inf, messages));
    EXPECT_EQ(ReadFileBytes(inf), "[autorun]\r\nShellExecute=\"Other.htm\"");
    EXPECT_TRUE(messages.shown.empty());
}

TEST(WriteAutorun, FailureNamesTheFile)
{
    TempDir dir;
    RecordingMessages messages;
    const std::string inf = dir / "missing/autorun.inf";
    EXPECT_FALSE(WriteAutorun(dir / "Deck.htm", inf, messages));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Exception when output autorun file " + inf + "!"});
}
