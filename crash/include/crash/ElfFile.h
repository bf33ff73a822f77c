#pragma once
// Section and symbol lookup in an ELF file with open/pread alone and fixed
// buffers, so that it can run inside a signal handler.

#include <cstddef>
#include <cstdint>
#include <elf.h>

namespace slidewell {

class ElfFile {
public:
    explicit ElfFile(const char* path);
    ~ElfFile();
    ElfFile(const ElfFile&) = delete;
    ElfFile& operator=(const ElfFile&) = delete;

    bool IsOpen() const { return fd >= 0; }

    // The loaded section whose addresses hold rva (an address less the
    // module's load bias): its index in the section table and rva's offset in it.
    bool FindSection(std::uint64_t rva, unsigned& index, std::uint64_t& offset) const;

    // The function symbol that holds rva, from the full symbol table, else from
    // the dynamic one. The name is cut to fit nameSize (which must be > 0).
    bool FindFunction(std::uint64_t rva, char* name, std::size_t nameSize,
                      std::uint64_t& displacement) const;

private:
    std::size_t ReadAt(std::uint64_t offset, void* to, std::size_t size) const;
    unsigned SectionCount() const;
    bool ReadSection(unsigned index, Elf64_Shdr& section) const;
    bool FindFunctionIn(std::uint32_t tableType, std::uint64_t rva, char* name,
                        std::size_t nameSize, std::uint64_t& displacement) const;

    int fd = -1;
    Elf64_Ehdr header{};
};

} // namespace slidewell
