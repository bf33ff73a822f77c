/*
 * Tests the cancellation token. The first whole-run reason, a signal or kCancelRun, is kept for
 * good. kCancelPresentation lasts only until EndPresentationCancel and gives way to any later
 * whole-run request. ScopedRunCancel makes a run's own token the one that the process-wide request
 * and query functions act on while it is in scope.
 */
#include "base/RunCancel.h"

#include <gtest/gtest.h>

#include <csignal>
#include <vector>

using namespace slidewell;

// Requests in turn and what the token holds after them.
TEST(RunCancel, WholeRunRequestsOutrankThePresentationInHand)
{
    struct Case {
        const char* name;
        std::vector<int> requests;
        int reason;
        int afterPresentationEnds;
    };
    const Case cases[] = {
        {"Cancel ends only the presentation", {kCancelPresentation}, kCancelPresentation, 0},
        {"a signal after Cancel ends the run", {kCancelPresentation, SIGTERM}, SIGTERM, SIGTERM},
        {"closing after Cancel ends the run", {kCancelPresentation, kCancelRun}, kCancelRun, kCancelRun},
        {"the first signal is kept", {SIGINT, SIGTERM}, SIGINT, SIGINT},
        {"Cancel after a signal changes nothing", {SIGHUP, kCancelPresentation}, SIGHUP, SIGHUP},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        RunCancelToken token;
        for (int r : c.requests)
            token.Request(r);
        EXPECT_EQ(token.Reason(), c.reason);
        // This clears only a presentation-level reason. For example, {kCancelPresentation} ends at
        // 0, while {SIGHUP, kCancelPresentation} stays at SIGHUP.
        token.EndPresentationCancel();
        EXPECT_EQ(token.Reason(), c.afterPresentationEnds);
    }
}

TEST(RunCancel, ARunsOwnTokenIsTheOneEveryPartReads)
{
    // The process token is cleared first, so earlier state cannot decide the final check.
    ClearRunCancel();
    {
        RunCancelToken run;
        const ScopedRunCancel current(run);
        RequestRunCancel(SIGTERM);
        EXPECT_TRUE(run.Requested());
        EXPECT_EQ(RunCancelSignal(), SIGTERM);
        run.Clear();
        run.Request(kCancelRun);
        // Requested, but by no signal.
        EXPECT_TRUE(RunCancelRequested());
        // RunCancelSignal reports 0 when the reason is kCancelRun rather than a signal.
        EXPECT_EQ(RunCancelSignal(), 0);
    }
    // The process's own token saw none of it.
    EXPECT_FALSE(RunCancelRequested());
}
