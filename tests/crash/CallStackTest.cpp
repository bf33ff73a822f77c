// The frame-pointer walk over hand-made frame chains, and the memory check it uses.
#include "crash/CallStack.h"
#include "crash/WritableMemory.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/mman.h>
#include <unistd.h>
#include <vector>

namespace slidewell {
namespace {

// Frames live in this array; nothing outside it counts as writable.
alignas(16) std::uintptr_t gStack[32];

// Given to the walk as its memory check: only a range lying wholly inside gStack passes.
bool InsideFakeStack(std::uintptr_t address, std::size_t size)
{
    auto begin = reinterpret_cast<std::uintptr_t>(gStack);
    return address >= begin && address + size <= begin + sizeof gStack;
}

// Returns the address of word number word; At(32) is the first address past the array.
std::uintptr_t At(int word)
{
    return reinterpret_cast<std::uintptr_t>(&gStack[word]);
}

// The program counters of the written stack lines, in order.
std::vector<std::uintptr_t> WalkPcs(std::uintptr_t pc, std::uintptr_t frame)
{
    // The walk writes into a file, which is read back, checked for its header and cut into program
    // counters from the first 16 hex digits of each line.
    test::TempDir dir;
    std::string path = dir / "stack.txt";
    int fd = ::open(path.c_str(), O_WRONLY | O_CREAT, 0600);
    WriteFramePointerStack(fd, pc, frame, "", InsideFakeStack);
    ::close(fd);
    std::string text = test::ReadFileBytes(path);

    const std::string head = "\nCall stack:\nAddress           Frame             Logical addr  Module\n";
    EXPECT_EQ(0u, text.rfind(head, 0)) << text;
    std::vector<std::uintptr_t> pcs;
    for (std::size_t at = head.size(); at + 16 <= text.size(); at = text.find('\n', at) + 1)
        pcs.push_back(std::stoull(text.substr(at, 16), nullptr, 16));
    return pcs;
}

// link is a function so that the frame address is computed when the test runs, from gStack's real
// location.
struct ChainCase {
    const char* name;
    std::uintptr_t (*link)();  // what the second frame holds as its caller's frame
    std::vector<std::uintptr_t> pcs;
};

void PrintTo(const ChainCase& c, std::ostream* out)
{
    *out << c.name;
}

class FramePointerStack : public ::testing::TestWithParam<ChainCase> {};

// The walk lists the starting pc, then the return address of each frame it accepts. The null link
// at word 8 ends the chain, and 0x1004 is never listed. In every bad-link case, the frame at word
// 4 is not accepted and 0x1003 is missing too.
TEST_P(FramePointerStack, EndsAfterTheFrameWithABadLink)
{
    // Three frames at words 0, 4 and 8: (caller's frame, return address).
    gStack[0] = At(4);
    gStack[1] = 0x1002;
    gStack[4] = GetParam().link();
    gStack[5] = 0x1003;
    gStack[8] = 0;  // the outermost frame
    gStack[9] = 0x1004;
    EXPECT_EQ(GetParam().pcs, WalkPcs(0x1001, At(0)));
}

// The bad links are an odd address, a frame below or equal to its own, and one just past the
// writable array.
INSTANTIATE_TEST_SUITE_P(
    Chains, FramePointerStack,
    ::testing::Values(
        ChainCase{"Whole", [] { return At(8); }, {0x1001, 0x1002, 0x1003}},
        ChainCase{"Misaligned", [] { return At(8) + 1; }, {0x1001, 0x1002}},
        ChainCase{"PointsBelow", [] { return At(0); }, {0x1001, 0x1002}},
        ChainCase{"PointsToItself", [] { return At(4); }, {0x1001, 0x1002}},
        ChainCase{"Unwritable", [] { return At(32); }, {0x1001, 0x1002}}),
    [](const auto& info) { return std::string(info.param.name); });

// Frame address 0x10 fails the memory check, so only the starting pc is written.
TEST(FramePointerStack, UnreadableFirstFrameGivesOneLine)
{
    EXPECT_EQ(std::vector<std::uintptr_t>{0x1001}, WalkPcs(0x1001, 0x10));
}

// Two pages are mapped and the second is made read-only. A range that crosses into it must fail,
// and so must read-only data and address 0.
TEST(WritableMemory, FollowsTheProcessMappings)
{
    long page = ::sysconf(_SC_PAGESIZE);
    auto* pages = static_cast<char*>(::mmap(nullptr, 2 * page, PROT_READ | PROT_WRITE,
                                            MAP_PRIVATE | MAP_ANONYMOUS, -1, 0));
    ASSERT_NE(MAP_FAILED, pages);
    ASSERT_EQ(0, ::mprotect(pages + page, page, PROT_READ));
    auto at = [&](long offset) { return reinterpret_cast<std::uintptr_t>(pages + offset); };
    int local = 0;
    static const char kReadOnly[] = "text";

    EXPECT_TRUE(IsWritableMemory(reinterpret_cast<std::uintptr_t>(&local), sizeof local));
    EXPECT_TRUE(IsWritableMemory(at(0), page));
    EXPECT_FALSE(IsWritableMemory(at(page - 8), 16)) << "runs into the read-only page";
    EXPECT_FALSE(IsWritableMemory(at(page), 8));
    EXPECT_FALSE(IsWritableMemory(reinterpret_cast<std::uintptr_t>(kReadOnly), 4));
    EXPECT_FALSE(IsWritableMemory(0, 8));
    ::munmap(pages, 2 * page);
}

} // namespace
} // namespace slidewell
