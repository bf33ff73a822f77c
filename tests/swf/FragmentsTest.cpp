/*
 * Checks the fixed byte fragments the movie writer splices, read from "BIN" resources 200 to 205,
 * and the routine that appends one to a MovieBuffer while patching its per-slide fields. The head
 * (200) ends its constant pool part-way so the configuration text can follow it, and the player
 * (201) opens with the zero byte that ends that text. The slide fragments (202 to 205) carry ids
 * and lengths that AppendResource rewrites for a slide index without changing their size. Failures
 * must report through the message sink and leave the buffer as it stood.
 */
#include "resources/ResourceTable.h"
#include "swf/FragmentLayout.h"
#include "swf/Fragments.h"
#include "swf/MovieBuffer.h"
#include "tests/support/RecordingMessages.h"
#include "tests/swf/SwfReading.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

using namespace slidewell;
using test::U16;
using test::U32;

namespace {

using Bytes = std::vector<std::uint8_t>;

Bytes Fragment(int id)
{
    // A missing resource yields an empty vector, so comparisons fail instead of dereferencing
    // nothing.
    const auto r = FindResource("BIN", id);
    return r ? Bytes(r->begin(), r->end()) : Bytes{};
}

Bytes Appended(int id, int index)
{
    MovieBuffer b;
    test::RecordingMessages messages;
    // Each call starts from an empty buffer, so the result is the patched fragment alone; 1 is the
    // success return, and any shown message counts as a failure.
    EXPECT_EQ(AppendResource(id, index, b, messages), 1);
    EXPECT_TRUE(messages.shown.empty());
    return b.bytes;
}

Bytes Concat(std::initializer_list<Bytes> parts)
{
    Bytes out;
    for (const Bytes& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

Bytes Text(const std::string& s)
{
    return Bytes(s.begin(), s.end());
}

} // namespace

TEST(Fragments, HeadHasTheFixedLayout)
{
    // The count of 46 constants is the four names here, the configuration text spliced after
    // "gConfig_str", and the 41 names that open the player.
    const Bytes expected = Concat({
        {'F', 'W', 'S', 6},
        {0, 0, 0, 0},                                        // file length placeholder
        {0x78, 0x00, 0x06, 0x40, 0x00, 0x00, 0x12, 0xC0, 0x00}, // 640 x 480
        {0x00, 0x0F, 0x04, 0x00},                            // 15 fps, 4 frames
        {0x43, 0x02, 0x00, 0x00, 0x00},                      // black background
        {0x00, 0x06},                                        // Protect
        {0x3F, 0x03},                                        // DoAction, long form
        {static_cast<std::uint8_t>(kConfigActionLengthBase & 0xFF),
         static_cast<std::uint8_t>(kConfigActionLengthBase >> 8), 0, 0},
        {0x88, static_cast<std::uint8_t>(kConfigPoolLengthBase & 0xFF),
         static_cast<std::uint8_t>(kConfigPoolLengthBase >> 8)},
        {46, 0},
        Text(std::string("initExec") + '\0' + "undefined" + '\0' + "_global" + '\0' + "gConfig_str" + '\0'),
    });
    EXPECT_EQ(Fragment(200), expected);
    // 4 + 4 + 9 + 4 + 5 + 2 + 2 + 4 + 3 + 2 + 39 bytes of names gives 78, the offset where the
    // configuration text begins in a whole movie.
    EXPECT_EQ(expected.size(), 78u);
}

TEST(Fragments, PlayerStartsWithTheRestOfTheFrameOnePool)
{
    const char* names[] = {"gConfig_xml", "XML", "Stage", "align", "firstChild", "attributes", "scaleMode",
                           "showMenu", "true", "gFrameWidth", "frameWidth", "gFrameHeight", "frameHeight",
                           "Curtain_mc", "_width", "_height", "ldrProgress_mc", "_x", "_y", "ldrBorder_mc",
                           "ldrStatus_txt", "_alpha", "ldrBytesLoaded", "getBytesLoaded", "ldrBytesTotal",
                           "getBytesTotal", "ldrPercentLoaded", "text", " %", "_xscale", "<c>", "toLowerCase",
                           "</c>", "toUpperCase", "scalemode", "showall", "showAll", "noScale", "showmenu",
                           "framewidth", "frameheight"};
    // The leading zero terminates the configuration text spliced between head and player; each
    // name after it is zero-terminated too.
    Bytes expected = {0};
    for (const char* n : names) {
        const Bytes t = Text(n);
        expected.insert(expected.end(), t.begin(), t.end());
        expected.push_back(0);
    }
    ASSERT_EQ(expected.size(), 394u);
    const Bytes player = Fragment(201);
    ASSERT_GT(player.size(), expected.size());
    // Only the first 394 bytes belong to the pool; the player's other bytes follow it.
    EXPECT_EQ(Bytes(player.begin(), player.begin() + 394), expected);
    // The pool ends exactly there: 2 (count) + 39 (constants 0 to 3) + 394.
    EXPECT_EQ(kConfigPoolLengthBase, 435);
    // The size table's entry for the player has to agree with the resource itself.
    EXPECT_EQ(kFragmentSizes[1], static_cast<int>(player.size()));
}

TEST(Fragments, SlideFragmentsHaveTheirFixedBytes)
{
    EXPECT_EQ(Fragment(202), (Bytes{0xBF, 0x00, 0x26, 0x00, 0x00, 0x00, 0x40, 0x00, 0x78, 0x00, 0x07,
                                    0xD0, 0x00, 0x00, 0x17, 0x70, 0x00, 0x01, 0x41, 0x3F, 0x00, 0xD9,
                                    0x40, 0x00, 0x05, 0x00, 0x00, 0x00, 0x00, 0x10, 0x13, 0xE8, 0xFA,
                                    0x03, 0xD5, 0x77, 0x07, 0xA4, 0x18, 0x0F, 0x5A, 0x24, 0x00, 0x00}));
    EXPECT_EQ(Fragment(203), (Bytes{0xFF, 0x09, 24, 0, 0, 0, 65, 0, 1, 0, 0x3F, 0x03, 0x02, 0x00,
                                    0x00, 0x00, 0x07, 0x00, 0x86, 0x06, 0x06, 0x01, 0x00, 0x40, 0x00,
                                    0x00, 0x40, 0x00}));
    EXPECT_EQ(Fragment(204).size(), 9u);
    EXPECT_EQ(Fragment(205), Concat({{0x00, 0x00, 0xBF, 0x06, 0x15, 0x00, 0x00, 0x00, 0x36, 0x01, 0x00, 65, 0,
                                      0x00, 0x03, 0x00},
                                     Text("navSlides_mc"),
                                     {0x00, 0x88, 0x06, 0x05, 0x03, 0x00, 0x1E, 0x7B, 0x41, 0x04, 0x78, 0x40,
                                      0x00, 0x00, 0x00}}));
}

TEST(AppendResource, PatchesTheIdsForItsIndex)
{
    struct Field {
        int id, index;
        std::size_t offset;
        int value;
    };
    // Each entry gives fragment, slide index i, byte offset and expected 16-bit value. In 202,
    // offset 6 holds 62 + 2i and offset 19 holds 61 + 2i (64 and 63 for slide 1); in 203, offset 2
    // is 9i + 15, offset 6 is 63 + 2i and offset 8 is i itself. At i = 7280 that length is 9 *
    // 7280 + 15 = 65535, the largest value 16 bits hold.
    const Field fields[] = {
        {202, 1, 6, 64}, {202, 1, 19, 63}, {202, 2, 6, 66}, {202, 2, 19, 65},
        {203, 1, 2, 24}, {203, 1, 6, 65}, {203, 1, 8, 1},
        {203, 3, 2, 42}, {203, 3, 6, 69}, {203, 3, 8, 3},
        {203, 7280, 2, 65535}, {203, 7280, 8, 7280},
        {204, 2, 5, 66}, {204, 3, 5, 68}, {205, 1, 11, 65}, {205, 3, 11, 69},
    };
    for (const Field& f : fields) {
        SCOPED_TRACE(std::to_string(f.id) + " for " + std::to_string(f.index));
        const Bytes b = Appended(f.id, f.index);
        // Patching happens in place, so an appended fragment is exactly as long as its resource.
        EXPECT_EQ(b.size(), Fragment(f.id).size());
        EXPECT_EQ(U16(b, f.offset), f.value);
    }
    // Past 7280 slides the sprite length needs its high half.
    EXPECT_EQ(U32(Appended(203, 7281), 2), 9u * 7281 + 15);
    // Head and player have no id fields.
    EXPECT_EQ(Appended(200, 5), Fragment(200));
    EXPECT_EQ(Appended(201, 5), Fragment(201));
}

TEST(AppendResource, FailuresShowTheirMessageAndKeepWhatWasAppended)
{
    MovieBuffer b;
    test::RecordingMessages messages;
    // This first append succeeds, leaving bytes that the later failures must not disturb.
    ASSERT_EQ(AppendResource(204, 2, b, messages), 1);
    const Bytes before = b.bytes;

    // An id with no resource returns -1 and shows exactly one message.
    EXPECT_EQ(AppendResource(299, 1, b, messages), -1);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't locate the resource"});

    // Capping the limit at the current size leaves no room, so the next append fails with the
    // overflow message and the earlier bytes stay unchanged.
    b.limit = b.bytes.size();
    messages.shown.clear();
    EXPECT_EQ(AppendResource(202, 1, b, messages), -1);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Mem OverFlow!"});
    EXPECT_EQ(b.bytes, before);
}

TEST(CopyResource, CopiesAllOrReportsAnEmptyResource)
{
    test::RecordingMessages messages;
    const std::uint8_t data[] = {1, 2, 3};
    std::uint8_t out[3] = {};
    // On success the return is the number of bytes copied; an empty resource returns -1 with its
    // own message instead.
    EXPECT_EQ(CopyResource(ResourceBytes(data, 3), out, messages), 3);
    EXPECT_EQ(std::memcmp(out, data, 3), 0);
    EXPECT_EQ(CopyResource(ResourceBytes(), out, messages), -1);
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Can't get the size of resource"});
}
