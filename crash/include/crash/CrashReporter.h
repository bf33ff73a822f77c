#pragma once
// The last-chance report of a fatal fault. Constructed first thing in main:
// until it is destroyed, a fatal signal appends a report to the program's path
// + ".RPT" and then goes on to whatever handled it before (normally the
// system's default action, so a core dump or termination still happens).

#include <climits>
#include <csignal>

namespace slidewell {

class CrashReporter {
public:
    CrashReporter();
    ~CrashReporter();
    CrashReporter(const CrashReporter&) = delete;
    CrashReporter& operator=(const CrashReporter&) = delete;

    // Empty when the program's own path could not be found.
    const char* ReportPath() const { return reportPath; }

private:
    static constexpr int kSignals[] = {SIGSEGV, SIGBUS, SIGILL, SIGFPE, SIGABRT, SIGTRAP};
    static constexpr int kSignalCount = sizeof kSignals / sizeof kSignals[0];

    static void OnFatalSignal(int signo, siginfo_t* info, void* context);
    void Report(const siginfo_t& info, const void* context);
    void PassOn(int signo, const siginfo_t& info);

    bool installed = false;
    char programPath[PATH_MAX] = {};
    char reportPath[PATH_MAX] = {};
    struct sigaction previousActions[kSignalCount] = {};
    stack_t previousStack = {};
    void* alternateStack = nullptr;
};

} // namespace slidewell
