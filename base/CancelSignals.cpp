/*
 * Installs one handler for interrupt, terminate and hangup, with SA_RESTART so that interrupted
 * system calls resume instead of failing.
 */
#include "base/CancelSignals.h"

#include <csignal>
#include <initializer_list>

namespace slidewell {

void HandleCancelSignals(void (*handler)(int))
{
    struct sigaction sa {};
    sa.sa_handler = handler;
    sigemptyset(&sa.sa_mask);
    sa.sa_flags = SA_RESTART;
    for (int signal : {SIGINT, SIGTERM, SIGHUP})
        ::sigaction(signal, &sa, nullptr);
}

} // namespace slidewell
