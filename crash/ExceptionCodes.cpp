#include "crash/ExceptionCodes.h"

#include <csignal>

namespace slidewell {

namespace {

struct NamedCode {
    std::uint32_t code;
    const char* name;
};

constexpr NamedCode kNames[] = {
    {0x80000001, "GUARD_PAGE"},
    {0x80000002, "DATATYPE_MISALIGNMENT"},
    {0x80000003, "BREAKPOINT"},
    {0x80000004, "SINGLE_STEP"},
    {0xC0000005, "ACCESS_VIOLATION"},
    {0xC0000006, "IN_PAGE_ERROR"},
    {0xC0000008, "INVALID_HANDLE"},
    {0xC000001D, "ILLEGAL_INSTRUCTION"},
    {0xC0000025, "NONCONTINUABLE_EXCEPTION"},
    {0xC0000026, "INVALID_DISPOSITION"},
    {0xC000008C, "ARRAY_BOUNDS_EXCEEDED"},
    {0xC000008D, "FLT_DENORMAL_OPERAND"},
    {0xC000008E, "FLT_DIVIDE_BY_ZERO"},
    {0xC000008F, "FLT_INEXACT_RESULT"},
    {0xC0000090, "FLT_INVALID_OPERATION"},
    {0xC0000091, "FLT_OVERFLOW"},
    {0xC0000092, "FLT_STACK_CHECK"},
    {0xC0000093, "FLT_UNDERFLOW"},
    {0xC0000094, "INT_DIVIDE_BY_ZERO"},
    {0xC0000095, "INT_OVERFLOW"},
    {0xC0000096, "PRIV_INSTRUCTION"},
    {0xC00000FD, "STACK_OVERFLOW"},
    {kAbort, "ABORT"},
};

// A fault this close to the stack pointer is the stack running out: a push or
// call lands just below it (leaf code may use 128 bytes below it), a large
// frame's first store lands above it.
constexpr std::uintptr_t kBelowStackPointer = 256;
constexpr std::uintptr_t kAboveStackPointer = 64 * 1024;

bool IsStackOverflow(std::uintptr_t faultAddress, std::uintptr_t stackPointer)
{
    return faultAddress + kBelowStackPointer >= stackPointer
        && faultAddress < stackPointer + kAboveStackPointer;
}

} // namespace

std::uint32_t ExceptionCodeFor(int signo, int siCode, std::uintptr_t faultAddress,
                               std::uintptr_t stackPointer)
{
    // siCode > 0 means the kernel raised the signal for a fault; sent signals
    // (kill, raise) have codes of zero or below.
    switch (signo) {
    case SIGSEGV:
        if (siCode > 0 && siCode != SI_KERNEL && IsStackOverflow(faultAddress, stackPointer))
            return kStackOverflow;
        return kAccessViolation;
    case SIGBUS:
        return siCode == BUS_ADRALN ? 0x80000002 : 0xC0000006;
    case SIGILL:
        return siCode == ILL_PRVOPC || siCode == ILL_PRVREG ? 0xC0000096 : 0xC000001D;
    case SIGFPE:
        switch (siCode) {
        case FPE_INTDIV: return 0xC0000094;
        case FPE_INTOVF: return 0xC0000095;
        case FPE_FLTDIV: return 0xC000008E;
        case FPE_FLTOVF: return 0xC0000091;
        case FPE_FLTUND: return 0xC0000093;
        case FPE_FLTRES: return 0xC000008F;
        case FPE_FLTSUB: return 0xC000008C;
        default: return 0xC0000090;
        }
    case SIGTRAP:
        return siCode == TRAP_TRACE ? 0x80000004 : 0x80000003;
    case SIGABRT:
        return kAbort;
    default:
        return 0;
    }
}

const char* ExceptionName(std::uint32_t code)
{
    for (const NamedCode& n : kNames)
        if (n.code == code)
            return n.name;
    return nullptr;
}

} // namespace slidewell
