#include "cli/Interrupt.h"

#include "base/CancelSignals.h"
#include "base/RunCancel.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <unistd.h>

namespace slidewell::cli {
namespace {

void OnSignal(int signal)
{
    if (RunCancelRequested()) {
        // Asked twice: stop waiting for the work to notice.
        std::signal(signal, SIG_DFL);
        ::raise(signal);
        return;
    }
    RequestRunCancel(signal);
}

} // namespace

void InstallInterruptHandler()
{
    HandleCancelSignals(OnSignal);
}

bool Interrupted()
{
    return RunCancelRequested();
}

void ExitCancelled()
{
    std::fputs("Cancelled.\n", stderr);
    std::fflush(stderr);
    const int signal = RunCancelSignal();
    if (signal != 0 && signal != SIGINT) {
        // Whoever sent it (a service manager, timeout) sees it in the status.
        std::signal(signal, SIG_DFL);
        ::raise(signal);
    }
    std::exit(1);
}

} // namespace slidewell::cli
