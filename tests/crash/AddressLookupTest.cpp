// Section and symbol lookup checked against binutils' view of this test program.
#include "crash/AddressLookup.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <memory>
#include <regex>
#include <string>
#include <unistd.h>

namespace slidewell {
namespace {

// Kept out of line so that it has its own address and symbol to look up. It is called at the end
// of the test so that it stays in use.
[[gnu::noinline]] int FunctionToLookUp(int x)
{
    return x * 3 + 1;
}

// readlink does not end the text with a NUL, so only its n bytes are used; on failure the result
// is an empty string.
std::string ProgramPath()
{
    char path[4096];
    ssize_t n = ::readlink("/proc/self/exe", path, sizeof path - 1);
    return n > 0 ? std::string(path, static_cast<std::size_t>(n)) : std::string();
}

// The name readelf gives the section with this index.
std::string SectionName(const std::string& program, unsigned index)
{
    // Reads readelf's section table, whose rows look like "[ n] name ...", and returns the name on
    // the row with the matching index.
    std::unique_ptr<FILE, int (*)(FILE*)> pipe(
        ::popen(("readelf -SW '" + program + "'").c_str(), "r"), ::pclose);
    if (!pipe)
        return {};
    const std::regex row(R"(\s*\[\s*(\d+)\]\s+(\S+).*\n?)");
    char line[512];
    std::cmatch m;
    while (std::fgets(line, sizeof line, pipe.get()))
        if (std::regex_match(line, m, row) && std::stoul(m[1].str()) == index)
            return m[2].str();
    return {};
}

TEST(AddressLookup, FindsSectionAndFunctionOfCode)
{
    const std::string program = ProgramPath();
    // Two bytes into the function, so the symbol found must report a displacement of 2.
    auto address = reinterpret_cast<std::uintptr_t>(&FunctionToLookUp) + 2;

    LogicalAddress where = FindLogicalAddress(address, program.c_str());
    EXPECT_EQ(program, where.module);
    EXPECT_EQ(".text", SectionName(program, where.section));

    char name[512];
    std::uint64_t displacement = 0;
    ASSERT_TRUE(FindSymbol(address, program.c_str(), name, sizeof name, displacement));
    EXPECT_NE(nullptr, std::strstr(name, "FunctionToLookUp")) << name;
    EXPECT_EQ(2u, displacement);
    EXPECT_EQ(7, FunctionToLookUp(2));
}

// Address 0x10 lies in no loaded module: the module is empty, section and offset are zero, and no
// symbol is found.
TEST(AddressLookup, AddressOutsideEveryModuleHasNone)
{
    LogicalAddress where = FindLogicalAddress(0x10, ProgramPath().c_str());
    EXPECT_STREQ("", where.module);
    EXPECT_EQ(0u, where.section);
    EXPECT_EQ(0u, where.offset);
    char name[16];
    std::uint64_t displacement;
    EXPECT_FALSE(FindSymbol(0x10, ProgramPath().c_str(), name, sizeof name, displacement));
}

} // namespace
} // namespace slidewell
