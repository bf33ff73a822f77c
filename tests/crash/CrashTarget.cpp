// A program that installs the crash reporter and then fails as its argument
// says. The crash tests run copies of it and read the reports they leave.
#include "base/SignalStack.h"
#include "crash/CrashReporter.h"

#include <csignal>
#include <cstdlib>
#include <cstring>
#include <thread>
#include <unistd.h>

namespace {

[[gnu::noinline]] void CrashByNullWrite()
{
    volatile int* volatile target = nullptr;
    *target = 1;
}

[[gnu::noinline]] int CrashByDivideByZero()
{
    // Both volatile, or 1 / x is worked out without a division.
    volatile int one = 1, zero = 0;
    return one / zero;
}

[[gnu::noinline]] int CrashByStackOverflow(int depth)
{
    volatile char frame[512];
    frame[0] = static_cast<char>(depth);
    // Using the result after the call keeps the recursion from becoming a loop.
    return CrashByStackOverflow(depth + 1) + frame[0];
}

[[gnu::noinline]] void CrashByAbort()
{
    std::abort();
}

[[gnu::noinline]] void CrashByBreakpoint()
{
    asm volatile("int3");
}

[[gnu::noinline]] void CrashByIllegalInstruction()
{
    __builtin_trap();
}

void ExitFromHandler(int)
{
    _exit(42);
}

} // namespace

int main(int argc, char** argv)
{
    const char* mode = argc == 2 ? argv[1] : "";
    if (std::strcmp(mode, "after-reporter") == 0) {
        { slidewell::CrashReporter reporter; }
        CrashByNullWrite();
    }
    if (std::strcmp(mode, "previous-handler") == 0)
        std::signal(SIGSEGV, ExitFromHandler);

    slidewell::CrashReporter reporter;
    if (std::strcmp(mode, "null-write") == 0 || std::strcmp(mode, "previous-handler") == 0)
        CrashByNullWrite();
    else if (std::strcmp(mode, "divide-by-zero") == 0)
        return CrashByDivideByZero();
    else if (std::strcmp(mode, "stack-overflow") == 0)
        return CrashByStackOverflow(0);
    else if (std::strcmp(mode, "thread-stack-overflow") == 0)
        std::thread([] {
            slidewell::EnableSignalStackForThisThread();
            CrashByStackOverflow(0);
        }).join();
    else if (std::strcmp(mode, "abort") == 0)
        CrashByAbort();
    else if (std::strcmp(mode, "breakpoint") == 0)
        CrashByBreakpoint();
    else if (std::strcmp(mode, "illegal-instruction") == 0)
        CrashByIllegalInstruction();
    return 3;
}
