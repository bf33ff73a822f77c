#pragma once
// A request to end the whole run, made from a signal handler and seen by
// every part of the run: the progress checks, the batch, and the engine's
// watchdog, which ends a call in hand.

namespace slidewell {

// Async-signal-safe; the first signal is kept.
void RequestRunCancel(int signal) noexcept;
bool RunCancelRequested() noexcept;
// The signal that asked, or 0.
int RunCancelSignal() noexcept;
// Withdraws the request (tests).
void ClearRunCancel() noexcept;

} // namespace slidewell
