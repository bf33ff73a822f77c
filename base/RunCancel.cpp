/*
 * Keeps a cancel reason in a run token; a process-wide token is current unless a ScopedRunCancel
 * swaps in another, and the free functions all act on whichever token is current.
 */
#include "base/RunCancel.h"

namespace slidewell {

namespace {

RunCancelToken processToken;
std::atomic<RunCancelToken*> current{&processToken};
// Signal handlers read the current pointer, so it must never need a lock.
static_assert(std::atomic<RunCancelToken*>::is_always_lock_free, "used from signal handlers");

} // namespace

void RunCancelToken::Request(int reason) noexcept
{
    int seen = 0;
    // A presentation cancel can be replaced by any other reason, but any other reason, once set,
    // is never overwritten; e.g. a signal after kCancelPresentation replaces it.
    while (!reason_.compare_exchange_strong(seen, reason)) {
        if (seen != kCancelPresentation || reason == kCancelPresentation)
            return;
    }
}

void RunCancelToken::EndPresentationCancel() noexcept
{
    int presentation = kCancelPresentation;
    // Clears only a presentation cancel, so a run-wide reason survives.
    reason_.compare_exchange_strong(presentation, 0);
}

ScopedRunCancel::ScopedRunCancel(RunCancelToken& token) noexcept : previous_(current.exchange(&token)) {}

ScopedRunCancel::~ScopedRunCancel()
{
    current.store(previous_);
}

RunCancelToken& CurrentRunCancel() noexcept
{
    return *current.load();
}

void RequestRunCancel(int signal) noexcept
{
    CurrentRunCancel().Request(signal);
}

bool RunCancelRequested() noexcept
{
    return CurrentRunCancel().Requested();
}

int RunCancelSignal() noexcept
{
    const int reason = CurrentRunCancel().Reason();
    // Only positive reasons are reported as signals; any other reason gives 0.
    return reason > 0 ? reason : 0;
}

void EndPresentationCancel() noexcept
{
    CurrentRunCancel().EndPresentationCancel();
}

void ClearRunCancel() noexcept
{
    CurrentRunCancel().Clear();
}

} // namespace slidewell
