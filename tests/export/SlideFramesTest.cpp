// The threads that draw a presentation's pages: a page that throws fails its
// presentation with the reason, and threads that cannot start leave their
// pages to the others.
#include "export/PdfPages.h"
#include "export/SlideFrames.h"
#include "tests/support/NoNewThreads.h"

#include <gtest/gtest.h>
#include <ostream>

#include <cstring>
#include <new>
#include <stdexcept>

namespace slidewell {
namespace {

// White pages of any size; page `throwing` (from 0) throws what `fault` does.
class ScriptedPages : public PdfPages {
public:
    ScriptedPages(int count, int throwing, void (*fault)()) : count_(count), throwing_(throwing), fault_(fault) {}
    // A reopened copy keeps the same page count, throwing page and fault, so every copy fails on
    // the same page as the original.
    std::unique_ptr<PdfPages> Reopen(std::string&) const override
    {
        return std::make_unique<ScriptedPages>(count_, throwing_, fault_);
    }
    int Count() const override { return count_; }
    bool Draw(int index, int width, int height, DrawnPage& page, std::string&) const override
    {
        // A throwing index of -1 matches no page, which is why the second test can pass a null
        // fault.
        if (index == throwing_)
            fault_();
        page.width = width;
        page.height = height;
        // Four bytes a pixel with no padding: a 64-pixel-wide page gets a stride of 256 bytes.
        page.stride = std::size_t(width) * 4;
        page.pixels.reset(new std::uint8_t[page.stride * std::size_t(height)]);
        // Every byte set to 0xFF makes the page white.
        std::memset(page.pixels.get(), 0xFF, page.stride * std::size_t(height));
        return true;
    }

private:
    int count_, throwing_;
    void (*fault_)();
};

constexpr FrameFormat kFrame{64, 48, 80};

struct Fault {
    const char* what;
    void (*fault)();
    const char* message;
};

// GoogleTest prints a parameter through this overload, so failures name the fault by its label
// rather than dumping its bytes.
void PrintTo(const Fault& c, std::ostream* os)
{
    *os << c.what;
}

class ThrowingPage : public ::testing::TestWithParam<Fault> {};

TEST_P(ThrowingPage, FailsThePresentationWithTheReason)
{
    // One thread and four both have to report the failure; the count is streamed into each message
    // to tell the two runs apart.
    for (int threads : {1, 4}) {
        // Page 5 counted from 0 throws, which the expected messages call slide 6.
        const ScriptedPages pages(8, 5, GetParam().fault);
        std::vector<SlideFrame> frames;
        std::string error;
        EXPECT_FALSE(DrawSlideFrames(pages, 64, 48, kFrame, threads, frames, error)) << threads;
        EXPECT_EQ(error, GetParam().message) << threads;
    }
}

// An int carries no what() text, so its expected message leaves out the reason in parentheses;
// each label also becomes the test's name.
INSTANTIATE_TEST_SUITE_P(
    Faults, ThrowingPage,
    ::testing::Values(
        Fault{"OutOfMemory", [] { throw std::bad_alloc(); },
              "The picture of slide 6 could not be made (std::bad_alloc)."},
        Fault{"LibraryError", [] { throw std::runtime_error("bad glyph"); },
              "The picture of slide 6 could not be made (bad glyph)."},
        Fault{"NotAnException", [] { throw 6; }, "The picture of slide 6 could not be made."}),
    [](const auto& info) { return std::string(info.param.what); });

TEST(SlideFrames, PagesOfThreadsThatCannotStartAreDrawnByTheOthers)
{
    const ScriptedPages pages(8, -1, nullptr);
    std::vector<SlideFrame> frames;
    std::string error;
    bool drawn = false;
    {
        // The guard lives only through the draw call, which asks for four threads yet must still
        // bring back all eight frames.
        test::NoNewThreads guard;
        drawn = DrawSlideFrames(pages, 64, 48, kFrame, 4, frames, error);
    }
    EXPECT_TRUE(drawn) << error;
    ASSERT_EQ(frames.size(), 8u);
    // More than 100 bytes of JPEG per frame rules out frames that were left empty.
    for (const SlideFrame& frame : frames)
        EXPECT_GT(frame.jpeg.size(), 100u);
}

} // namespace
} // namespace slidewell
