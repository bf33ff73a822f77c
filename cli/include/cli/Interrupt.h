#pragma once
// Ctrl-C as the command line's Cancel button.

namespace slidewell::cli {

// Installs the SIGINT handler. The first Ctrl-C asks the work in hand to
// cancel; a second one before that was noticed ends the program.
void InstallInterruptHandler();

// Takes a pending Ctrl-C; true when there was one.
bool TakeInterrupt();

} // namespace slidewell::cli
