// Fuzz target: the project-file reader. Whatever it accepts must encode back
// to a file that reads as the same list.
#include "settings/ProjectFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    auto entries = slidewell::DecodeProjectFile(std::span<const std::uint8_t>(data, size));
    if (!entries)
        return 0;
    const std::string again = slidewell::EncodeProjectFile(*entries);
    auto reread = slidewell::DecodeProjectFile(
        std::span<const std::uint8_t>(reinterpret_cast<const std::uint8_t*>(again.data()), again.size()));
    if (!reread || *reread != *entries)
        std::abort();
    return 0;
}
