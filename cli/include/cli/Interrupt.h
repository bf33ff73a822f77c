#pragma once
// Ctrl-C, SIGTERM and SIGHUP as the command line's Cancel: the whole run
// ends, the engine's call in hand included.

namespace slidewell::cli {

// Installs the handlers. The first signal asks the run to cancel; a second
// one before the run has ended ends the program at once (the engine's guard
// ends the engine, the next run removes what is left).
void InstallInterruptHandler();

// True once the run was asked to cancel.
bool Interrupted();

// Ends the program the way the cancelling signal would have, now that
// everything is cleaned up: Ctrl-C with status 1, others by that signal.
[[noreturn]] void ExitCancelled();

} // namespace slidewell::cli
