// Sets slide advance times in a .ppt written by LibreOffice, which keeps
// whole seconds only (as seconds x 1024 in milliseconds' place).
//
//   set_advance_times FILE FROM=TO ...
//
// Every slide-show information record (type 0x03F9, 16 bytes) whose time is
// FROM milliseconds gets TO. Fails when a FROM value is not found, so that a
// change in LibreOffice's writer shows at once.

#include "base/LittleEndian.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: %s FILE FROM=TO ...\n", argv[0]);
        return 2;
    }
    std::ifstream in(argv[1], std::ios::binary);
    std::vector<unsigned char> bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    if (bytes.empty()) {
        std::fprintf(stderr, "%s: cannot read %s\n", argv[0], argv[1]);
        return 1;
    }
    // Record header: version/instance (2 bytes), type 0x03F9, length 16.
    const unsigned char header[] = {0xF9, 0x03, 0x10, 0x00, 0x00, 0x00};
    for (int a = 2; a < argc; ++a) {
        const std::string arg = argv[a];
        const auto eq = arg.find('=');
        if (eq == std::string::npos)
            return 2;
        const std::uint32_t from = std::uint32_t(std::strtoul(arg.substr(0, eq).c_str(), nullptr, 10));
        const std::uint32_t to = std::uint32_t(std::strtoul(arg.substr(eq + 1).c_str(), nullptr, 10));
        int found = 0;
        for (std::size_t i = 2; i + sizeof header + 16 <= bytes.size(); ++i) {
            if (!std::equal(std::begin(header), std::end(header), bytes.begin() + i))
                continue;
            unsigned char* time = bytes.data() + i + sizeof header;
            if (slidewell::ReadLe32(time) != from)
                continue;
            slidewell::PutLe32(time, to);
            ++found;
        }
        if (!found) {
            std::fprintf(stderr, "%s: no advance time of %u ms in %s\n", argv[0], from, argv[1]);
            return 1;
        }
    }
    std::ofstream out(argv[1], std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    return out ? 0 : 1;
}
