// The help page and the end page as the program carries them.
#include "base/LittleEndian.h"
#include "resources/ResourceTable.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace slidewell {
namespace {

// Reads the little-endian 16-bit word at byte offset `at`, with no bounds check, so callers first
// assert that the resource is long enough.
std::uint16_t Word(ResourceBytes b, std::size_t at) { return ReadLe16(b.data() + at); }

class EmbeddedPage : public testing::TestWithParam<int> {};

TEST_P(EmbeddedPage, IsPlaceableMetafileOfTheFixedSize)
{
    auto page = FindResource("BIN", GetParam());
    ASSERT_TRUE(page);
    ResourceBytes b = *page;
    ASSERT_GT(b.size(), 40u);
    // The 32-bit key is stored low word first, so word 2 is shifted up 16 bits before the
    // comparison.
    EXPECT_EQ(Word(b, 0) | std::uint32_t(Word(b, 2)) << 16, 0x9AC6CDD7u);
    EXPECT_EQ(Word(b, 6), 0);      // left
    EXPECT_EQ(Word(b, 8), 0);      // top
    EXPECT_EQ(Word(b, 10), 5760);  // right
    EXPECT_EQ(Word(b, 12), 4320);  // bottom
    // 5760 x 4320 units at 576 per inch is 10 x 7.5 inches, which is 960 x 720 pixels at 96 dots
    // per inch.
    EXPECT_EQ(Word(b, 14), 576);   // units per inch
    EXPECT_EQ(Word(b, 20), 0x5331); // checksum
    // The metafile's own size field covers the rest of the file exactly.
    std::uint32_t words = Word(b, 22 + 6) | std::uint32_t(Word(b, 22 + 8)) << 16;
    // The metafile header follows the 22-byte placeable header and gives its size in 16-bit words,
    // so doubling that size and adding 22 must give the resource's length.
    EXPECT_EQ(words * 2 + 22, b.size());
    // SetWindowExt 3001 x 2251 (parameters y, x).
    std::string bytes(reinterpret_cast<const char*>(b.data()), b.size());
    // The pattern is built with an explicit length of 10 because it contains zero bytes, which
    // would end a plain literal early.
    EXPECT_NE(bytes.find(std::string("\x05\0\0\0\x0C\x02\xCB\x08\xB9\x0B", 10)), std::string::npos);
}

// Each check runs for the end page (214) and for the help page (215).
INSTANTIATE_TEST_SUITE_P(HelpAndEnd, EmbeddedPage, testing::Values(214, 215));

TEST(EmbeddedPages, CarryTheirTexts)
{
    auto help = FindResource("BIN", 215);
    auto end = FindResource("BIN", 214);
    ASSERT_TRUE(help && end);
    std::string h(reinterpret_cast<const char*>(help->data()), help->size());
    std::string e(reinterpret_cast<const char*>(end->data()), end->size());
    for (const char* text : {"Navigate slides without the visible controller", "To go to the previous page",
                             "Please click the tan area", "To go to the next page", "Please click the blue area",
                             "Navigation keyboard shortcuts", "Previous page", "Left arrow, Backspace", "Next page",
                             "Right arrow, Space, Enter", "First page", "Up arrow, Page up", "Last page",
                             "Down arrow, Page down", "Auto Play / Pause", "Verdana", "Arial"})
        EXPECT_NE(h.find(text), std::string::npos) << text;
    EXPECT_NE(e.find("End of slide show"), std::string::npos);
    EXPECT_NE(e.find("Verdana"), std::string::npos);
}

} // namespace
} // namespace slidewell
