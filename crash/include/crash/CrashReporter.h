#pragma once
// The last-chance report of a fatal fault. Constructed first thing in main:
// until it is destroyed, a fatal signal appends a report to the program's path
// + ".RPT" (or the user's state folder, see ReportPlace.h), says on standard
// error where it went, and then goes on to whatever handled it before (normally the
// system's default action, so a core dump or termination still happens).

#include "crash/ReportPlace.h"

#include <climits>
#include <csignal>

namespace slidewell {

class CrashReporter {
public:
    CrashReporter();
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Empty when no place for a report was found.
    const char* ReportPath() const { return place.path; }

private:
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
    static constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

    static void OnFatalSignal(int signo, siginfo_t* info, void* context);
    void Report(const siginfo_t& info, const void* context);
    void PassOn(int signo, const siginfo_t& info);

    bool installed = false;
    char programPath[PATH_MAX] = {};
    ReportPlace place;
    struct sigaction previousActions[kSignalCount] = {};
    stack_t previousStack = {};
    void* alternateStack = nullptr;
};

} // namespace slidewell
