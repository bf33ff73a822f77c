#pragma once
// Whether a range of this process's memory may be written, from
// /proc/self/maps read with plain system calls (safe in a signal handler).

#include <cstddef>
#include <cstdint>

namespace slidewell {

bool IsWritableMemory(std::uintptr_t address, std::size_t size);

} // namespace slidewell
