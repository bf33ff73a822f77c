// The batch on the command line: a line per presentation as it ends and, on
// a terminal, the live status line below them.
#include "cli/BatchStatus.h"
#include "cli/TerminalLines.h"
#include "convert/PresentationReport.h"

#include <cstdio>
#include <cstdlib>
#include <gtest/gtest.h>

using namespace slidewell;
using namespace slidewell::cli;

namespace {

// Lines into memory, on a "terminal" of a chosen width or not, with a clock
// the test moves.
class Screen {
public:
    // buffer_ and size_ are declared before out_, so their initialisers run before open_memstream
    // fills them. The width callback always reports the chosen columns.
    Screen(bool terminal, int columns)
        : out_(::open_memstream(&buffer_, &size_)), lines(out_, terminal, [columns] { return columns; })
    {
    }
    // The stream owns buffer_ until it is closed, so fclose comes before free.
    ~Screen()
    {
        std::fclose(out_);
        std::free(buffer_);
    }
    std::string Text()
    {
        // fflush brings buffer_ and size_ up to date with what has been written so far.
        std::fflush(out_);
        return std::string(buffer_, size_);
    }

private:
    char* buffer_ = nullptr;
    std::size_t size_ = 0;
    std::FILE* out_;

public:
    TerminalLines lines;
    double now = 100;
    // The clock returns now, so a test moves time by changing that field.
    SecondsClock clock = [this] { return now; };
};

PresentationReport Converted()
{
    // An 8.3 s conversion of 12 slides with two outputs.
    return {"talks/Deck.ppt", true, 12, {"out/Deck.swf", "out/Deck.htm"}, 8.3, ""};
}

PresentationReport Failed()
{
    // A failure reason containing a newline, which the end line joins with a space.
    return {"talks/Bad.ppt", false, 0, {}, 0.5, "talks/Bad.ppt could not be converted:\nThe engine died."};
}

// Three presentations: one converts, a message, one fails.
void SmallBatch(Screen& screen, bool quiet)
{
    // now starts at 100, so Deck ends 8 s in and Bad ends 10 s in.
    BatchStatus status(screen.lines, 3, quiet, screen.clock);
    screen.now += 8;
    status.Ended(Converted());
    screen.lines.PrintLine("slidewell: a message");
    screen.now += 2;
    status.Ended(Failed());
    status.Finish();
}

// Carriage return then erase-to-end-of-line, written before each redraw of the status line.
constexpr const char* kErase = "\r\x1b[K";

} // namespace

TEST(BatchStatus, OnATerminalTheStatusLineStaysBelowFinishedLines)
{
    Screen screen(true, 80);
    SmallBatch(screen, false);
    const std::string deck = "[1/3] talks/Deck.ppt: 12 slides in 8.3s -> out/Deck.swf, out/Deck.htm\n";
    const std::string bad =
        "[2/3] talks/Bad.ppt: FAILED after 0.5s: talks/Bad.ppt could not be converted: The engine died.\n";
    const std::string first = "[1/3] 0 failed, 1.5 slides/s, 16.0s left";
    // After Deck, 12 slides in 8 s is 1.5 slides/s, and 2 decks left at 8 s each is 16.0 s. The
    // message erases the status and redraws it below. After Bad, 12/10 is 1.2 slides/s, and 1 deck
    // left at 5 s each is 5.0 s.
    EXPECT_EQ(screen.Text(), std::string(kErase) + "[0/3] 0 failed, -- slides/s, -- left" + kErase + deck + kErase +
                                 first + kErase + "slidewell: a message\n" + kErase + first + kErase + bad + kErase +
                                 "[2/3] 1 failed, 1.2 slides/s, 5.0s left" + kErase);
}

TEST(BatchStatus, TheStatusLineFitsTheTerminal)
{
    Screen screen(true, 20);
    BatchStatus status(screen.lines, 3, false, screen.clock);
    // One column is left free; the bar after the status is cut with it.
    screen.lines.SetDetail("[####......] 40%");
    // Width 20 leaves 19 columns, and "[0/3] 0 failed, -- " is exactly 19 characters. SetDetail
    // redraws the line, and the detail falls in the cut.
    EXPECT_EQ(screen.Text(), std::string(kErase) + "[0/3] 0 failed, -- " + kErase + "[0/3] 0 failed, -- ");
}

TEST(BatchStatus, OffATerminalOnlyPlainLines)
{
    Screen screen(false, 80);
    SmallBatch(screen, false);
    // Without a terminal there are no erase codes and no status line, only finished lines and
    // messages.
    EXPECT_EQ(screen.Text(), "[1/3] talks/Deck.ppt: 12 slides in 8.3s -> out/Deck.swf, out/Deck.htm\n"
                             "slidewell: a message\n"
                             "[2/3] talks/Bad.ppt: FAILED after 0.5s: talks/Bad.ppt could not be converted: "
                             "The engine died.\n");
}

TEST(BatchStatus, QuietKeepsOnlyFailures)
{
    for (bool terminal : {true, false}) {
        Screen screen(terminal, 80);
        SmallBatch(screen, true);
        // Quiet drops successful end lines and the status line but keeps messages and failures, in
        // both modes.
        EXPECT_EQ(screen.Text(), "slidewell: a message\n"
                                 "[2/3] talks/Bad.ppt: FAILED after 0.5s: talks/Bad.ppt could not be converted: "
                                 "The engine died.\n")
            << terminal;
    }
}

TEST(BatchStatus, EndLines)
{
    PresentationReport one = {"One.ppt", true, 1, {"o/One.swf"}, 61.4, ""};
    // 61.4 s is shown as 1m01s, and a single slide is "slide".
    EXPECT_EQ(EndLine(one, 1, 1), "[1/1] One.ppt: 1 slide in 1m01s -> o/One.swf");
    // A split presentation names a few of its files.
    PresentationReport split = {"S.ppt", true, 3, {"a.swf", "b.swf", "c.swf", "a.htm", "b.htm", "c.htm"}, 2, ""};
    // With more than four outputs, the first three are listed and the rest counted; at exactly
    // four, all are listed.
    EXPECT_EQ(EndLine(split, 2, 5), "[2/5] S.ppt: 3 slides in 2.0s -> a.swf, b.swf, c.swf and 3 more");
    split.outputs.resize(4);
    EXPECT_EQ(EndLine(split, 2, 5), "[2/5] S.ppt: 3 slides in 2.0s -> a.swf, b.swf, c.swf, a.htm");
}

TEST(BatchStatus, RateAndTimeLeftAtTheEdges)
{
    struct Case {
        const char* name;
        int done, total, failed, slides;
        double elapsed;
        const char* line;
    };
    // "long batch": 199 decks left at 40 s each is 7960 s, shown as 2h12m. With no elapsed time or
    // no slides there is no rate, but time left still comes from decks done, e.g. 2 failures in 10
    // s leave 10.0 s.
    const Case cases[] = {
        {"nothing ended yet", 0, 4, 0, 0, 30, "[0/4] 0 failed, -- slides/s, -- left"},
        {"no time yet", 1, 4, 0, 10, 0, "[1/4] 0 failed, -- slides/s, 0.0s left"},
        {"failures only, no slides", 2, 4, 2, 0, 10, "[2/4] 2 failed, -- slides/s, 10.0s left"},
        {"half way", 2, 4, 0, 30, 10, "[2/4] 0 failed, 3.0 slides/s, 10.0s left"},
        {"all done", 4, 4, 1, 45, 90, "[4/4] 1 failed, 0.5 slides/s, 0.0s left"},
        {"long batch", 1, 200, 0, 20, 40, "[1/200] 0 failed, 0.5 slides/s, 2h12m left"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(StatusLine(c.done, c.total, c.failed, c.slides, c.elapsed), c.line) << c.name;
    // No rate without slides, no estimate before any deck ends, and zero once all are done.
    EXPECT_FALSE(SlidesPerSecond(0, 10));
    EXPECT_FALSE(SecondsLeft(0, 3, 10));
    EXPECT_EQ(SecondsLeft(3, 3, 0), 0.0);
    EXPECT_EQ(FormatSeconds(59.9), "59.9s");
    // 59.96 rounds to 60.0, so it moves up to minutes; 3599.6 likewise moves up to hours.
    EXPECT_EQ(FormatSeconds(59.96), "1m00s");
    EXPECT_EQ(FormatSeconds(3599.6), "1h00m");
}
