/*
 * Turns a terminating signal into an orderly close of a window. The handler records the first
 * signal, asks the running work to cancel and writes a byte into a pipe. A socket notifier on the
 * window's thread drains that pipe and closes the window. CloseOnSignal must run before any signal
 * arrives, and ClosingSignal reports which signal began the close, or 0.
 */
#include "app/CloseOnSignal.h"

#include "base/CancelSignals.h"
#include "base/RunCancel.h"

#include <QSocketNotifier>
#include <QWidget>
#include <atomic>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>

namespace slidewell {
namespace {

// The handler wakes the window's thread through this pipe.
int wakeFds[2] = {-1, -1};
// Zero means no signal yet; the first signal number stored here is kept.
std::atomic<int> closingSignal{0};

void OnSignal(int signal)
{
    int none = 0;
    if (!closingSignal.compare_exchange_strong(none, signal)) {
        // Asked twice: stop waiting for the work to notice.
        std::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    RequestRunCancel(signal);
    const char byte = 1;
    [[maybe_unused]] const ssize_t n = ::write(wakeFds[1], &byte, 1);
}

} // namespace

void CloseOnSignal(QWidget& window)
{
    // The pipe is made once and later calls reuse it. If pipe2 fails, no handler is installed.
    if (wakeFds[0] < 0 && ::pipe2(wakeFds, O_CLOEXEC | O_NONBLOCK) != 0)
        return;
    auto* notifier = new QSocketNotifier(wakeFds[0], QSocketNotifier::Read, &window);
    QObject::connect(notifier, &QSocketNotifier::activated, &window, [&window] {
        char bytes[16];
        // The read end is non-blocking, so this loop drains every queued byte and then stops
        // instead of waiting.
        while (::read(wakeFds[0], bytes, sizeof bytes) > 0) {
        }
        window.close();
    });
    HandleCancelSignals(OnSignal);
}

int ClosingSignal()
{
    return closingSignal.load();
}

} // namespace slidewell
