#include "cli/Interrupt.h"

#include <csignal>
#include <unistd.h>

namespace slidewell::cli {
namespace {

volatile std::sig_atomic_t pending = 0;

void OnInterrupt(int)
{
    if (pending) {
        // Asked twice: stop waiting for the work to notice.
        std::signal(SIGINT, SIG_DFL);
        ::raise(SIGINT);
        return;
    }
    pending = 1;
}

} // namespace

void InstallInterruptHandler()
{
    struct sigaction sa {};
    sa.sa_handler = OnInterrupt;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    ::sigaction(SIGINT, &sa, nullptr);
}

bool TakeInterrupt()
{
    if (!pending)
        return false;
    pending = 0;
    return true;
}

} // namespace slidewell::cli
