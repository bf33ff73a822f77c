/*
 * Checks that AddExtraPages puts a help page before a presentation's frames and a blank end page
 * after them, both at the movie's size. These pages are added only when the presentation is not
 * split. Slide frames are compared by their bytes, and added pages are decoded through a temporary
 * file by LookOf.
 */
#include "export/ExtraPages.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

using namespace slidewell;
using slidewell::test::RecordingMessages;

namespace {

// The frame's pixels: its size and its grey at the centre.
struct Look {
    int width = 0, height = 0, centre = 0;
};

// Only the centre pixel's low byte is read, which is enough to tell a black page from a lit one.
Look LookOf(const SlideFrame& frame)
{
    test::TempDir dir;
    const std::string path = dir / "frame.jpg";
    test::WriteFileBytes(path, std::string(frame.jpeg.begin(), frame.jpeg.end()));
    RasterImage picture;
    EXPECT_TRUE(picture.LoadFile(path.c_str(), ImageFormat::Jpeg));
    return {picture.Width(), picture.Height(),
            int(picture.ReadPixel(picture.Width() / 2, picture.Height() / 2) & 0xFF)};
}

} // namespace

TEST(AddExtraPages, HelpInFrontAndEndBehindOnlyForASingleMovie)
{
    struct Case {
        int split, insHelp, blankEnd;
        bool help, end;
    };
    // Each case reads split, help, end, then the expected help and end pages. For example, {0,1,1}
    // gives four frames with the slides at 1 and 2, while {1,1,1} adds none.
    const Case cases[] = {
        {0, 0, 0, false, false}, {0, 1, 0, true, false}, {0, 0, 1, false, true},
        {0, 1, 1, true, true},   {1, 1, 1, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.split) + std::to_string(c.insHelp) + std::to_string(c.blankEnd));
        ConversionSettings settings;
        settings.SplitPPT = c.split;
        settings.InsHelp = c.insHelp;
        settings.BlankEnd = c.blankEnd;
        settings.Width = 320;
        settings.Height = 200;
        const std::vector<SlideFrame> slides = {{{1, 2, 3}}, {{4, 5, 6}}};
        std::vector<SlideFrame> frames = slides;
        RecordingMessages messages;
        ASSERT_TRUE(AddExtraPages(settings, frames, messages));
        EXPECT_TRUE(messages.shown.empty());
        ASSERT_EQ(frames.size(), 2u + c.help + c.end);
        EXPECT_EQ(frames[c.help].jpeg, slides[0].jpeg);
        EXPECT_EQ(frames[c.help + 1].jpeg, slides[1].jpeg);
        // Both pages are drawn into the frame; the end page is blank (black).
        if (c.help) {
            const Look help = LookOf(frames.front());
            EXPECT_EQ(help.width, 320);
            EXPECT_EQ(help.height, 200);
        }
        if (c.end) {
            const Look end = LookOf(frames.back());
            EXPECT_EQ(end.width, 320);
            EXPECT_EQ(end.height, 200);
            EXPECT_LT(end.centre, 16);
        }
    }
}

TEST(AddExtraPages, EmptyPresentationGetsItsEndPage)
{
    ConversionSettings settings;
    settings.BlankEnd = 1;
    std::vector<SlideFrame> frames;
    RecordingMessages messages;
    // An empty frame list still gets exactly one page, and the call succeeds.
    EXPECT_TRUE(AddExtraPages(settings, frames, messages));
    EXPECT_EQ(frames.size(), 1u);
}
