#include "crash/CrashReporter.h"

#include "crash/AddressLookup.h"
#include "crash/CrashReport.h"
#include "crash/ReportLine.h"

#include <atomic>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <unwind.h>

namespace slidewell {

namespace {

std::atomic<CrashReporter*> activeReporter{nullptr};

// Room for the handler, the unwinder and the ELF lookups when the thread's own
// stack is exhausted.
constexpr std::size_t kAlternateStackSize = 128 * 1024;

_Unwind_Reason_Code StopAtOnce(_Unwind_Context*, void*)
{
    return _URC_END_OF_STACK;
}

// Lazy symbol binding and the unwinder's first-use set-up happen now, not in
// the handler.
void WarmUp(const char* programPath)
{
    _Unwind_Backtrace(StopAtOnce, nullptr);
    char name[64];
    std::uint64_t displacement;
    FindSymbol(reinterpret_cast<std::uintptr_t>(&WarmUp), programPath, name, sizeof name,
               displacement);
}

} // namespace

CrashReporter::CrashReporter()
{
    CrashReporter* none = nullptr;
    if (!activeReporter.compare_exchange_strong(none, this))
        return;  // one reporter per process

    ssize_t length = ::readlink("/proc/self/exe", programPath, sizeof programPath - 1);
    programPath[length > 0 ? length : 0] = '\0';
    place = ChooseReportPlace(programPath, std::getenv("XDG_STATE_HOME"), std::getenv("HOME"));
    WarmUp(programPath);

    void* stack = ::mmap(nullptr, kAlternateStackSize, PROT_READ | PROT_WRITE,
                         MAP_PRIVATE | MAP_ANONYMOUS | MAP_STACK, -1, 0);
    if (stack != MAP_FAILED) {
        stack_t ours = {};
        ours.ss_sp = stack;
        ours.ss_size = kAlternateStackSize;
        if (::sigaltstack(&ours, &previousStack) == 0)
            alternateStack = stack;
        else
            ::munmap(stack, kAlternateStackSize);
    }

    struct sigaction action = {};
    action.sa_sigaction = OnFatalSignal;
    action.sa_flags = SA_SIGINFO | SA_ONSTACK;
    // A second fault while reporting ends the process at once.
    sigemptyset(&action.sa_mask);
    for (int signo : kSignals)
        sigaddset(&action.sa_mask, signo);
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &action, &previousActions[i]);
    installed = true;
}

CrashReporter::~CrashReporter()
{
    if (!installed)
        return;
    for (int i = 0; i < kSignalCount; ++i)
        ::sigaction(kSignals[i], &previousActions[i], nullptr);
    if (alternateStack) {
        ::sigaltstack(&previousStack, nullptr);
        ::munmap(alternateStack, kAlternateStackSize);
    }
    activeReporter.store(nullptr);
}

void CrashReporter::OnFatalSignal(int signo, siginfo_t* info, void* context)
{
    int savedErrno = errno;
    CrashReporter* reporter = activeReporter.load();
    if (reporter) {
        reporter->Report(*info, context);
        reporter->PassOn(signo, *info);
    } else {
        ::signal(signo, SIG_DFL);
        ::raise(signo);
    }
    errno = savedErrno;
}

void CrashReporter::Report(const siginfo_t& info, const void* context)
{
    if (!place.path[0] || (place.folder[0] && !MakeReportFolder(place.folder)))
        return;
    // Appended, never overwritten; O_SYNC so that each line is on disk before
    // the process dies.
    int reportFile = ::open(place.path, O_WRONLY | O_CREAT | O_APPEND | O_SYNC | O_CLOEXEC, 0666);
    if (reportFile < 0)
        return;
    WriteCrashReport(reportFile, info, *static_cast<const ucontext_t*>(context), programPath);
    ::close(reportFile);
    // The user learns where it went; a report in the state folder is not
    // where anyone would look.
    ReportLine().Text("Crash report written to ").Text(place.path).Text("\n").WriteTo(STDERR_FILENO);
}

void CrashReporter::PassOn(int signo, const siginfo_t& info)
{
    for (int i = 0; i < kSignalCount; ++i)
        if (kSignals[i] == signo)
            ::sigaction(signo, &previousActions[i], nullptr);
    // A fault raised by an instruction comes back when the handler returns and
    // the instruction runs again, now meeting the previous handler. A sent
    // signal (abort, kill) and a trap, which resumes after the instruction,
    // must be raised again; it arrives as soon as this handler returns.
    bool repeats = info.si_code > 0 && signo != SIGTRAP;
    if (!repeats)
        ::raise(signo);
}

} // namespace slidewell
