/*
 * Maps a code address to the module that holds it and, through that module's ELF file on disk, to
 * a section and offset or to the function around it. Each lookup first finds the module and its
 * load bias, then subtracts the bias so that the address matches the addresses recorded in the
 * file.
 */
#include "crash/AddressLookup.h"

#include "crash/ElfFile.h"

#include <dlfcn.h>
#include <link.h>

namespace slidewell {

namespace {

struct Module {
    const char* path = "";
    std::uintptr_t loadBias = 0;
};

// _dl_find_object takes no lock and allocates nothing, unlike dladdr and
// dl_iterate_phdr.
bool FindModule(std::uintptr_t address, const char* programPath, Module& module)
{
    dl_find_object found;
    if (_dl_find_object(reinterpret_cast<void*>(address), &found) != 0 || !found.dlfo_link_map)
        return false;
    const link_map* map = found.dlfo_link_map;
    module.loadBias = map->l_addr;
    // The main program's link map has an empty name, so programPath stands in for it; a false
    // return means no usable path was found.
    module.path = map->l_name && map->l_name[0] ? map->l_name : programPath;
    return module.path && module.path[0];
}

} // namespace

LogicalAddress FindLogicalAddress(std::uintptr_t address, const char* programPath)
{
    LogicalAddress result;
    Module module;
    if (!FindModule(address, programPath, module))
        return result;
    result.module = module.path;
    ElfFile file(module.path);
    if (!file.FindSection(address - module.loadBias, result.section, result.offset)) {
        result.section = 0;
        result.offset = 0;
    }
    return result;
}

bool FindSymbol(std::uintptr_t address, const char* programPath, char* name,
                std::size_t nameSize, std::uint64_t& displacement)
{
    Module module;
    if (!FindModule(address, programPath, module))
        return false;
    ElfFile file(module.path);
    return file.FindFunction(address - module.loadBias, name, nameSize, displacement);
}

} // namespace slidewell
