/*
 * Reads an ELF64 file from disk with pread alone, to map a module-relative address to a section or
 * a function symbol. The constructor opens the file and keeps it only when the header passes its
 * checks; otherwise fd stays -1, and both lookups check IsOpen first. Section headers are read one
 * at a time by index and symbol tables in chunks of 64, so no table is ever loaded whole.
 */
#include "crash/ElfFile.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace slidewell {

ElfFile::ElfFile(const char* path)
{
    fd = ::open(path, O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return;
    // Only 64-bit files whose section entries match Elf64_Shdr are accepted, since ReadSection
    // indexes entries by that size.
    bool valid = ReadAt(0, &header, sizeof header) == sizeof header
        && std::memcmp(header.e_ident, ELFMAG, SELFMAG) == 0
        && header.e_ident[EI_CLASS] == ELFCLASS64
        && header.e_shentsize == sizeof(Elf64_Shdr) && header.e_shoff != 0;
    if (!valid) {
        ::close(fd);
        fd = -1;
    }
}

ElfFile::~ElfFile()
{
    if (fd >= 0)
        ::close(fd);
}

std::size_t ElfFile::ReadAt(std::uint64_t offset, void* to, std::size_t size) const
{
    std::size_t done = 0;
    while (done < size) {
        ssize_t n = ::pread(fd, static_cast<char*>(to) + done, size - done,
                            static_cast<off_t>(offset + done));
        // An interrupted read is retried; end of file or an error returns the bytes read so far,
        // which callers compare with the size they asked for.
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        done += static_cast<std::size_t>(n);
    }
    return done;
}

unsigned ElfFile::SectionCount() const
{
    if (header.e_shnum != 0)
        return header.e_shnum;
    // With very many sections the count moves to the size of section 0.
    Elf64_Shdr first;
    if (ReadAt(header.e_shoff, &first, sizeof first) != sizeof first)
        return 0;
    return static_cast<unsigned>(first.sh_size);
}

bool ElfFile::ReadSection(unsigned index, Elf64_Shdr& section) const
{
    return ReadAt(header.e_shoff + std::uint64_t{index} * sizeof section, &section, sizeof section)
        == sizeof section;
}

bool ElfFile::FindSection(std::uint64_t rva, unsigned& index, std::uint64_t& offset) const
{
    if (!IsOpen())
        return false;
    unsigned count = SectionCount();
    Elf64_Shdr section;
    // Index 0 is the null section and is skipped; the loop also stops at the first header that
    // cannot be read.
    for (unsigned k = 1; k < count && ReadSection(k, section); ++k) {
        // Thread-local bss takes no address space of its own.
        bool loaded = (section.sh_flags & SHF_ALLOC) != 0
            && !((section.sh_flags & SHF_TLS) && section.sh_type == SHT_NOBITS);
        // Written as a difference so that sh_addr + sh_size cannot overflow: with sh_addr 0x1000
        // and size 0x200, rva 0x11FF matches at offset 0x1FF and 0x1200 does not.
        if (loaded && rva >= section.sh_addr && rva - section.sh_addr < section.sh_size) {
            index = k;
            offset = rva - section.sh_addr;
            return true;
        }
    }
    return false;
}

bool ElfFile::FindFunction(std::uint64_t rva, char* name, std::size_t nameSize,
                           std::uint64_t& displacement) const
{
    return IsOpen()
        && (FindFunctionIn(SHT_SYMTAB, rva, name, nameSize, displacement)
            || FindFunctionIn(SHT_DYNSYM, rva, name, nameSize, displacement));
}

bool ElfFile::FindFunctionIn(std::uint32_t tableType, std::uint64_t rva, char* name,
                             std::size_t nameSize, std::uint64_t& displacement) const
{
    unsigned count = SectionCount();
    Elf64_Shdr table, strings;
    for (unsigned k = 1; k < count && ReadSection(k, table); ++k) {
        if (table.sh_type != tableType || table.sh_entsize != sizeof(Elf64_Sym)
            || !ReadSection(table.sh_link, strings))
            continue;
        bool found = false;
        Elf64_Sym best{};
        Elf64_Sym chunk[64];
        std::uint64_t total = table.sh_size / sizeof(Elf64_Sym);
        for (std::uint64_t first = 0; first < total; first += 64) {
            std::size_t want = static_cast<std::size_t>(total - first < 64 ? total - first : 64);
            std::size_t got = ReadAt(table.sh_offset + first * sizeof(Elf64_Sym), chunk,
                                     want * sizeof(Elf64_Sym)) / sizeof(Elf64_Sym);
            for (std::size_t i = 0; i < got; ++i) {
                const Elf64_Sym& s = chunk[i];
                int type = ELF64_ST_TYPE(s.st_info);
                if ((type != STT_FUNC && type != STT_GNU_IFUNC) || s.st_shndx == SHN_UNDEF
                    || rva < s.st_value)
                    continue;
                // Of the symbols that hold rva, the one starting highest wins; a zero-size symbol
                // holds only its own start.
                bool holds = rva - s.st_value < s.st_size || (s.st_size == 0 && rva == s.st_value);
                if (holds && (!found || s.st_value > best.st_value)) {
                    best = s;
                    found = true;
                }
            }
            // A short read means the file ends early, so the rest of the table is skipped.
            if (got < want)
                break;
        }
        if (!found)
            continue;
        // At most nameSize - 1 bytes are read and then terminated, so a longer name is cut off.
        std::size_t got = ReadAt(strings.sh_offset + best.st_name, name, nameSize - 1);
        name[got] = '\0';
        displacement = rva - best.st_value;
        return true;
    }
    return false;
}

} // namespace slidewell
