/*
 * Checks how a signal number, its si_code, the fault address and the stack pointer become an
 * exception code, and how that code becomes a name. ExceptionCodeFor takes all four values, and
 * ExceptionName turns its result into a string. Every case passes the same stack pointer, kSp, so
 * fault addresses can be given relative to it. The parameterised suite covers each named mapping,
 * and a separate test checks that an unmapped signal gives 0 and an unmapped code gives no name.
 */
#include "crash/ExceptionCodes.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>

namespace slidewell {
namespace {

// Shared stack pointer for all cases: a fault 8 bytes below or 4096 bytes above it counts as stack
// overflow, but one 0x100000 bytes below does not.
constexpr std::uintptr_t kSp = 0x7ffd00100000;

struct SignalCase {
    int signo;
    int siCode;
    std::uintptr_t address;
    const char* name;
};

// Lets gtest name a failing case by signal abbreviation, code and expected name instead of dumping
// the struct's bytes.
void PrintTo(const SignalCase& c, std::ostream* out)
{
    *out << sigabbrev_np(c.signo) << " code " << c.siCode << " -> " << c.name;
}

class ExceptionCodes : public ::testing::TestWithParam<SignalCase> {};

TEST_P(ExceptionCodes, MapsSignalToName)
{
    const SignalCase& c = GetParam();
    const char* name = ExceptionName(ExceptionCodeFor(c.signo, c.siCode, c.address, kSp));
    ASSERT_NE(nullptr, name);
    EXPECT_STREQ(c.name, name);
}

INSTANTIATE_TEST_SUITE_P(
    Signals, ExceptionCodes,
    ::testing::Values(
        SignalCase{SIGSEGV, SEGV_MAPERR, 0, "ACCESS_VIOLATION"},
        SignalCase{SIGSEGV, SEGV_MAPERR, kSp - 8, "STACK_OVERFLOW"},      // a call's push
        SignalCase{SIGSEGV, SEGV_ACCERR, kSp + 4096, "STACK_OVERFLOW"},   // inside a large frame
        SignalCase{SIGSEGV, SEGV_MAPERR, kSp - 0x100000, "ACCESS_VIOLATION"},
        SignalCase{SIGSEGV, SI_USER, kSp, "ACCESS_VIOLATION"},            // sent, not a fault
        SignalCase{SIGBUS, BUS_ADRALN, 0, "DATATYPE_MISALIGNMENT"},
        SignalCase{SIGBUS, BUS_ADRERR, 0, "IN_PAGE_ERROR"},
        SignalCase{SIGILL, ILL_ILLOPN, 0, "ILLEGAL_INSTRUCTION"},
        SignalCase{SIGILL, ILL_PRVOPC, 0, "PRIV_INSTRUCTION"},
        SignalCase{SIGFPE, FPE_INTDIV, 0, "INT_DIVIDE_BY_ZERO"},
        SignalCase{SIGFPE, FPE_INTOVF, 0, "INT_OVERFLOW"},
        SignalCase{SIGFPE, FPE_FLTDIV, 0, "FLT_DIVIDE_BY_ZERO"},
        SignalCase{SIGFPE, FPE_FLTOVF, 0, "FLT_OVERFLOW"},
        SignalCase{SIGFPE, FPE_FLTUND, 0, "FLT_UNDERFLOW"},
        SignalCase{SIGFPE, FPE_FLTRES, 0, "FLT_INEXACT_RESULT"},
        SignalCase{SIGFPE, FPE_FLTINV, 0, "FLT_INVALID_OPERATION"},
        SignalCase{SIGFPE, FPE_FLTSUB, 0, "ARRAY_BOUNDS_EXCEEDED"},
        SignalCase{SIGTRAP, SI_KERNEL, 0, "BREAKPOINT"},                  // int3
        SignalCase{SIGTRAP, TRAP_BRKPT, 0, "BREAKPOINT"},
        SignalCase{SIGTRAP, TRAP_TRACE, 0, "SINGLE_STEP"},
        SignalCase{SIGABRT, SI_TKILL, 0, "ABORT"}));

TEST(ExceptionCodes, OtherSignalsAndCodesHaveNoName)
{
    EXPECT_EQ(0u, ExceptionCodeFor(SIGTERM, SI_USER, 0, kSp));
    // An arbitrary code outside the mapping yields nullptr, which is why MapsSignalToName asserts
    // non-null before comparing strings.
    EXPECT_EQ(nullptr, ExceptionName(0xC0000017));
}

} // namespace
} // namespace slidewell
