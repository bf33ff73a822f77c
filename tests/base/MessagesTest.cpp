#include "base/Messages.h"

#include <cerrno>
#include <gtest/gtest.h>

using namespace slidewell;

// The composed texts, byte for byte: the path and reason land where users
// and their scripts expect them.
TEST(Messages, ComposedTextsKeepTheirWording)
{
    const std::pair<std::string, std::string> cases[] = {
        {OutputFileFailure("flash", "out/a.swf", EISDIR),
         "Exception when output flash file out/a.swf (Is a directory)!"},
        {OutputFileFailure("autorun", "/o/autorun.inf", "the page name a\"b.htm holds a double quote"),
         "Exception when output autorun file /o/autorun.inf (the page name a\"b.htm holds a double quote)!"},
        {ImageLoadFailure("gone.bmp"), "Can't load image file gone.bmp!"},
        {EmptyPresentationMessage("zero.ppt"), "PPT file: zero.ppt was empty!"},
    };
    for (const auto& [got, expected] : cases)
        EXPECT_EQ(got, expected);
}
