#pragma once
// Fatal signals expressed as the exception codes and names a crash report shows.

#include <cstdint>

namespace slidewell {

inline constexpr std::uint32_t kAccessViolation = 0xC0000005;
inline constexpr std::uint32_t kStackOverflow = 0xC00000FD;
inline constexpr std::uint32_t kIntDivideByZero = 0xC0000094;
// abort() has no fault of its own; it is reported under the status a
// fatal application exit carries, with a name of its own.
inline constexpr std::uint32_t kAbort = 0x40000015;

// The code for a signal with its siginfo code, the address it names and the
// stack pointer of the interrupted code; 0 for a signal that has none.
std::uint32_t ExceptionCodeFor(int signo, int siCode, std::uintptr_t faultAddress,
                               std::uintptr_t stackPointer);

// The name of a code, or nullptr when the table does not name it.
const char* ExceptionName(std::uint32_t code);

} // namespace slidewell
