#include "base/RunCancel.h"
#include "cli/Interrupt.h"
#include "cli/TerminalProgress.h"

#include <csignal>
#include <cstdio>
#include <gtest/gtest.h>

using namespace slidewell::cli;

namespace {

// Runs f with a progress writing into a memory stream; returns what it wrote.
template <class F>
std::string Captured(F f)
{
    char* buf = nullptr;
    std::size_t size = 0;
    std::FILE* out = ::open_memstream(&buf, &size);
    {
        TerminalProgress p("Progress", out);
        f(p);
    }
    std::fclose(out);
    std::string text(buf, size);
    std::free(buf);
    return text;
}

} // namespace

TEST(TerminalProgress, CaptionsFollowThePercentage)
{
    EXPECT_EQ(Captured([](TerminalProgress& p) {
                  p.SetRange(0, 3, 1);
                  EXPECT_EQ(p.StepIt(), 0);
                  EXPECT_EQ(p.StepIt(), 1);
                  EXPECT_EQ(p.SetPos(3), 2);
              }),
              "Progress [33%]\nProgress [67%]\nProgress [100%]\n");
    // An empty range never changes the percentage, so nothing is printed.
    EXPECT_EQ(Captured([](TerminalProgress& p) {
                  p.SetRange(0, 0, 1);
                  p.SetPos(0);
              }),
              "");
}

TEST(TerminalProgress, StatusTextOnItsOwnLine)
{
    EXPECT_EQ(Captured([](TerminalProgress& p) { p.SetStatusText("Loading File:\n/t/Deck.ppt"); }),
              "Loading File: /t/Deck.ppt\nProgress\n");
}

TEST(TerminalProgress, InterruptCancelsOnlyWhenPumped)
{
    InstallInterruptHandler();
    Captured([](TerminalProgress& p) {
        std::raise(SIGINT);
        EXPECT_FALSE(p.IsCancelled());
        p.PumpMessages(false);
        EXPECT_FALSE(p.IsCancelled());
        p.PumpMessages(true);
        EXPECT_TRUE(p.IsCancelled());
        // After a cancel nothing moves.
        p.SetRange(0, 10, 1);
        EXPECT_EQ(p.SetPos(5), 0);
        EXPECT_EQ(p.StepIt(), 0);
    });
    // The interrupt cancels the whole run: the next piece of work too.
    Captured([](TerminalProgress& p) {
        p.PumpMessages(true);
        EXPECT_TRUE(p.IsCancelled());
    });
    slidewell::ClearRunCancel();
}
