/*
 * Writes the call stack of a thread stopped by a signal to a report file. The unwinder walks
 * outwards from the handler. Frames before the faulting pc are skipped, and each later one is
 * printed as a function name plus displacement, or as section:offset and module when no symbol
 * holds it. When the unwinder yields no frame from the fault onwards, the stack is walked through
 * the saved frame-pointer chain instead.
 */
#include "crash/CallStack.h"

#include "crash/AddressLookup.h"
#include "crash/ReportLine.h"
#include "crash/WritableMemory.h"

#include <unwind.h>

namespace slidewell {

namespace {

struct Frame {
    std::uintptr_t pc;
    std::uintptr_t frame;
    bool exact;  // pc is the faulting instruction, not a return address
};

struct Unwound {
    std::uintptr_t faultPc = 0;
    // Set once the signal frame at faultPc has been met; frames are kept only from then on.
    bool reached = false;
    int count = 0;
    Frame frames[kMaxStackFrames];
};

_Unwind_Reason_Code CollectFrame(_Unwind_Context* context, void* arg)
{
    auto& state = *static_cast<Unwound*>(arg);
    int exact = 0;
    auto pc = static_cast<std::uintptr_t>(_Unwind_GetIPInfo(context, &exact));
    if (!state.reached) {
        // Frames of the handler itself and the signal trampoline come first;
        // the interrupted code is the signal frame at the faulting pc.
        if (!exact || pc != state.faultPc)
            return _URC_NO_REASON;
        state.reached = true;
    }
    if (pc == 0)
        return _URC_END_OF_STACK;
    state.frames[state.count++] = {pc, static_cast<std::uintptr_t>(_Unwind_GetCFA(context)),
                                   exact != 0};
    // Ending the walk when the array is full keeps count within kMaxStackFrames.
    return state.count == kMaxStackFrames ? _URC_END_OF_STACK : _URC_NO_REASON;
}

void WriteLogical(ReportLine& line, std::uintptr_t pc, const char* programPath)
{
    LogicalAddress where = FindLogicalAddress(pc, programPath);
    // The section is written as 4 hex digits and the offset as 8.
    line.Hex(where.section, 4).Text(":").Hex(where.offset, 8).Text(" ").Text(where.module);
}

void WriteUnwound(int fd, const Unwound& stack, const char* programPath)
{
    ReportLine().Text("\nCall stack:\n").WriteTo(fd);
    ReportLine().Text("Address           Frame\n").WriteTo(fd);
    for (int i = 0; i < stack.count; ++i) {
        const Frame& f = stack.frames[i];
        ReportLine line;
        line.Hex(f.pc, 16).Text("  ").Hex(f.frame, 16).Text("  ");
        // A return address may already lie past the end of its caller (after a
        // call that never returns), so the call itself is looked up.
        std::uintptr_t lookup = f.exact ? f.pc : f.pc - 1;
        char name[512];
        std::uint64_t displacement = 0;
        if (FindSymbol(lookup, programPath, name, sizeof name, displacement))
            line.Text(name).Text("+").Hex(displacement + (f.pc - lookup), 1);
        else
            WriteLogical(line, f.pc, programPath);
        line.Text("\n").WriteTo(fd);
    }
    ReportLine().Text("\n").WriteTo(fd);
}

} // namespace

void WriteCallStack(int fd, const ucontext_t& context, const char* programPath)
{
    Unwound stack;
    // The unwinder skips frames until it meets this pc, which marks where the handler's own frames
    // end.
    stack.faultPc = static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RIP]);
    _Unwind_Backtrace(CollectFrame, &stack);
    if (stack.count > 0) {
        WriteUnwound(fd, stack, programPath);
        return;
    }
    // When no frame was collected from the fault onwards, the chain of saved RBP values is
    // followed from the fault instead.
    WriteFramePointerStack(fd, stack.faultPc,
                           static_cast<std::uintptr_t>(context.uc_mcontext.gregs[REG_RBP]),
                           programPath, IsWritableMemory);
}

void WriteFramePointerStack(int fd, std::uintptr_t pc, std::uintptr_t frame,
                            const char* programPath, MemoryCheck isWritable)
{
    ReportLine().Text("\nCall stack:\n").WriteTo(fd);
    ReportLine().Text("Address           Frame             Logical addr  Module\n").WriteTo(fd);
    // A frame holds the caller's frame pointer, then the return address.
    constexpr std::size_t kLink = 2 * sizeof(std::uintptr_t);
    // The check comes before each read, so an unreadable frame still prints its pc and then ends
    // the walk.
    bool readable = isWritable(frame, kLink);
    for (int i = 0; i < kMaxStackFrames; ++i) {
        ReportLine line;
        line.Hex(pc, 16).Text("  ").Hex(frame, 16).Text("  ");
        WriteLogical(line, pc, programPath);
        line.Text("\n").WriteTo(fd);
        if (!readable)
            break;
        const auto* words = reinterpret_cast<const std::uintptr_t*>(frame);
        std::uintptr_t next = words[0];
        pc = words[1];
        // The next frame must be aligned, strictly higher and readable; this stops at the stack's
        // end and keeps a cycle in the chain from looping forever.
        if (next % sizeof(std::uintptr_t) != 0 || next <= frame || !isWritable(next, kLink))
            break;
        frame = next;
    }
}

} // namespace slidewell
