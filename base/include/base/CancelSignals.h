#pragma once
// The signals a user or a service manager ends a run with: SIGINT (Ctrl-C),
// SIGTERM and SIGHUP.

namespace slidewell {

// Sends them to handler, with interrupted system calls restarted.
void HandleCancelSignals(void (*handler)(int));

} // namespace slidewell
