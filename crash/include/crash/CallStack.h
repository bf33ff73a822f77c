#pragma once
// The call stack part of a crash report. Safe inside a signal handler.

#include <cstddef>
#include <cstdint>
#include <ucontext.h>

namespace slidewell {

// A runaway recursion would otherwise write every one of its frames.
inline constexpr int kMaxStackFrames = 256;

// From the unwinder with symbol names when it reaches the interrupted code,
// else by saved frame pointers.
void WriteCallStack(int fd, const ucontext_t& context, const char* programPath);

using MemoryCheck = bool (*)(std::uintptr_t address, std::size_t size);

// Follows the saved frame pointer chain from (pc, frame). It ends after the
// line of a frame whose link is misaligned, not above it, or not writable.
void WriteFramePointerStack(int fd, std::uintptr_t pc, std::uintptr_t frame,
                            const char* programPath, MemoryCheck isWritable);

} // namespace slidewell
