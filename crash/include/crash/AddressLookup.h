#pragma once
// What a code address is: its module, the ELF section and offset in it, and
// the function symbol that holds it. Safe to use inside a signal handler.

#include <cstddef>
#include <cstdint>

namespace slidewell {

struct LogicalAddress {
    unsigned section = 0;      // index in the module's section table, 0 = none
    std::uint64_t offset = 0;  // offset in that section
    const char* module = "";   // module path; empty when the address is in none
};

// programPath names the program itself, which the loader keeps nameless.
LogicalAddress FindLogicalAddress(std::uintptr_t address, const char* programPath);

bool FindSymbol(std::uintptr_t address, const char* programPath, char* name,
                std::size_t nameSize, std::uint64_t& displacement);

} // namespace slidewell
