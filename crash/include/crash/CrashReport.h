#pragma once
// The text of one crash report: the fault, the registers and the call stack.
// Written line by line from fixed buffers; safe inside a signal handler.

#include <csignal>
#include <ucontext.h>

namespace slidewell {

void WriteCrashReport(int fd, const siginfo_t& info, const ucontext_t& context,
                      const char* programPath);

} // namespace slidewell
