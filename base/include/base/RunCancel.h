#pragma once
// A request to end the run in hand, seen by every part of it: the progress
// checks, the batch, the engine's watchdog, which ends a call in hand, and
// the drawing threads. Each run may have a token of its own; the free
// functions act on the one the process's run reads now.

#include <atomic>

namespace slidewell {

// Why a run was asked to stop: the number of a signal, or one of these.
// Only the presentation in hand (the desktop program's Cancel).
inline constexpr int kCancelPresentation = -1;
// The whole run, without a signal (the desktop program's window closed).
inline constexpr int kCancelRun = -2;

class RunCancelToken {
public:
    // Async-signal-safe. The first request is kept, except that one for the
    // whole run replaces one for the presentation in hand.
    void Request(int reason) noexcept;
    bool Requested() const noexcept { return reason_.load() != 0; }
    int Reason() const noexcept { return reason_.load(); }
    // A cancel of the presentation in hand is over once it has ended.
    void EndPresentationCancel() noexcept;
    void Clear() noexcept { reason_.store(0); }

private:
    std::atomic<int> reason_{0};
    static_assert(std::atomic<int>::is_always_lock_free, "used from signal handlers");
};

// Makes a run's token the one the process reads while this object lives.
// One run at a time; the token must outlive every thread of the run.
class ScopedRunCancel {
public:
    explicit ScopedRunCancel(RunCancelToken& token) noexcept;
    ~ScopedRunCancel();
    ScopedRunCancel(const ScopedRunCancel&) = delete;
    ScopedRunCancel& operator=(const ScopedRunCancel&) = delete;

private:
    RunCancelToken* previous_;
};

// The token of the run in hand: the process's own unless a run made its own current.
RunCancelToken& CurrentRunCancel() noexcept;

// Async-signal-safe; the first signal is kept.
void RequestRunCancel(int signal) noexcept;
bool RunCancelRequested() noexcept;
// The signal that asked, or 0.
int RunCancelSignal() noexcept;
// Ends a cancel of the presentation in hand, so that the batch goes on.
void EndPresentationCancel() noexcept;
// Withdraws the request (tests).
void ClearRunCancel() noexcept;

} // namespace slidewell
