/*
 * Writes the body of one crash report from inside a fatal-signal handler. It writes a separator,
 * an exception code and name derived from the signal, and the faulting address with its module's
 * section and offset. Then come the x86-64 registers from the signal context, and finally the call
 * stack. Each line is built in a ReportLine and written straight to the file descriptor, in this
 * fixed order.
 */
#include "crash/CrashReport.h"

#include "crash/AddressLookup.h"
#include "crash/CallStack.h"
#include "crash/ExceptionCodes.h"
#include "crash/ReportLine.h"

#include <cstdint>
#include <cstring>

#if !defined(__x86_64__)
#error "The crash report reads the x86-64 registers of the signal context"
#endif

namespace slidewell {

namespace {

std::uint16_t SegmentField(std::uint64_t packed, int index)
{
    // Field 0 is CS, 1 GS, 2 FS and 3 SS; shifting by 16 * index and truncating to 16 bits picks
    // one, so index 2 takes bits 32 to 47.
    return static_cast<std::uint16_t>(packed >> (16 * index));
}

// DS and ES are not saved in a 64-bit signal frame; user code never changes
// them, so their values now are their values at the fault.
std::uint16_t CurrentDs()
{
    std::uint16_t value;
    asm volatile("mov %%ds, %0" : "=r"(value));
    return value;
}

std::uint16_t CurrentEs()
{
    std::uint16_t value;
    asm volatile("mov %%es, %0" : "=r"(value));
    return value;
}

std::uint16_t CurrentSs()
{
    std::uint16_t value;
    asm volatile("mov %%ss, %0" : "=r"(value));
    return value;
}

// Set by kernels that save SS in the last field of cs/gs/fs.
constexpr unsigned long kContextHasSs = 0x2;

} // namespace

void WriteCrashReport(int fd, const siginfo_t& info, const ucontext_t& context,
                      const char* programPath)
{
    const greg_t* r = context.uc_mcontext.gregs;
    auto reg = [r](int index) { return static_cast<std::uint64_t>(r[index]); };
    const std::uint64_t pc = reg(REG_RIP);

    ReportLine().Text("//=====================================================\n").WriteTo(fd);

    // The stack pointer is passed so that a SIGSEGV near it is reported as a stack overflow rather
    // than an access violation.
    std::uint32_t code = ExceptionCodeFor(info.si_signo, info.si_code,
                                          reinterpret_cast<std::uintptr_t>(info.si_addr),
                                          reg(REG_RSP));
    const char* name = ExceptionName(code);
    if (!name)
        name = sigdescr_np(info.si_signo);
    ReportLine().Text("Exception code: ").Hex(code, 8).Text(" ").Text(name).Text("\n").WriteTo(fd);

    LogicalAddress where = FindLogicalAddress(pc, programPath);
    ReportLine()
        .Text("Fault address:  ").Hex(pc, 16).Text(" ")
        .Hex(where.section, 2).Text(":").Hex(where.offset, 8).Text(" ")
        .Text(where.module).Text("\n")
        .WriteTo(fd);

    ReportLine().Text("\nRegisters:\n").WriteTo(fd);
    ReportLine()
        .Text("RAX:").Hex(reg(REG_RAX), 16).Text("\nRBX:").Hex(reg(REG_RBX), 16)
        .Text("\nRCX:").Hex(reg(REG_RCX), 16).Text("\nRDX:").Hex(reg(REG_RDX), 16)
        .Text("\nRSI:").Hex(reg(REG_RSI), 16).Text("\nRDI:").Hex(reg(REG_RDI), 16)
        .Text("\n")
        .WriteTo(fd);
    ReportLine()
        .Text("R8:").Hex(reg(REG_R8), 16).Text("\nR9:").Hex(reg(REG_R9), 16)
        .Text("\nR10:").Hex(reg(REG_R10), 16).Text("\nR11:").Hex(reg(REG_R11), 16)
        .Text("\nR12:").Hex(reg(REG_R12), 16).Text("\nR13:").Hex(reg(REG_R13), 16)
        .Text("\nR14:").Hex(reg(REG_R14), 16).Text("\nR15:").Hex(reg(REG_R15), 16)
        .Text("\n")
        .WriteTo(fd);

    // cs, gs, fs and (on newer kernels) ss, 16 bits each.
    const std::uint64_t segments = reg(REG_CSGSFS);
    // Without the flag the fourth field is not SS, so the live SS register is read instead.
    const std::uint16_t ss = (context.uc_flags & kContextHasSs) ? SegmentField(segments, 3)
                                                                 : CurrentSs();
    ReportLine().Text("CS:RIP:").Hex(SegmentField(segments, 0), 4).Text(":").Hex(pc, 16)
        .Text("\n").WriteTo(fd);
    ReportLine().Text("SS:RSP:").Hex(ss, 4).Text(":").Hex(reg(REG_RSP), 16)
        .Text("  RBP:").Hex(reg(REG_RBP), 16).Text("\n").WriteTo(fd);
    ReportLine()
        .Text("DS:").Hex(CurrentDs(), 4).Text("  ES:").Hex(CurrentEs(), 4)
        .Text("  FS:").Hex(SegmentField(segments, 2), 4)
        .Text("  GS:").Hex(SegmentField(segments, 1), 4).Text("\n")
        .WriteTo(fd);
    ReportLine().Text("Flags:").Hex(reg(REG_EFL), 8).Text("\n").WriteTo(fd);

    // Written last, so the registers above are already in the file should the stack walk fail.
    WriteCallStack(fd, context, programPath);
}

} // namespace slidewell
