/*
 * Checks the in-place patching of a movie buffer. PatchRect and PatchEdges replace a record at a
 * given offset with one sized for a new frame. They return how many bytes the record grew or
 * shrank and move the bytes that follow it. When the buffer's limit leaves no room to grow, the
 * message sink gets "Memory Overflow" and the buffer keeps its bytes.
 */
#include "swf/MovieBuffer.h"
#include "tests/support/RecordingMessages.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slidewell;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The record PatchRect writes for 640 x 480. The first case shows that patching it to that size
// gives back the same bytes and a delta of 0.
const Bytes kRect640 = {0x78, 0x00, 0x06, 0x40, 0x00, 0x00, 0x12, 0xC0, 0x00};

} // namespace

TEST(PatchRect, ReplacesTheRecordAndMovesTheTail)
{
    struct Case {
        int width, height, delta;
        Bytes rect;
    };
    const Case cases[] = {
        {640, 480, 0, kRect640},
        {320, 240, -1, {0x70, 0x00, 0x0C, 0x80, 0x00, 0x00, 0x96, 0x00}},
        {2048, 1536, 1, {0x88, 0x00, 0x01, 0x40, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.width);
        MovieBuffer b;
        b.bytes = {0xAA, 0xBB};
        b.bytes.insert(b.bytes.end(), kRect640.begin(), kRect640.end());
        b.bytes.insert(b.bytes.end(), {1, 2, 3});
        test::RecordingMessages messages;
        // Offset 2 and length 9 place the record after the two lead bytes, and 3 matches the tail
        // {1, 2, 3}. A delta of -1 therefore means the tail ends one byte earlier than before.
        const auto delta = PatchRect(c.width, c.height, b, 2, 9, 3, messages);
        ASSERT_TRUE(delta.has_value());
        EXPECT_EQ(*delta, c.delta);
        Bytes expected = {0xAA, 0xBB};
        expected.insert(expected.end(), c.rect.begin(), c.rect.end());
        expected.insert(expected.end(), {1, 2, 3});
        EXPECT_EQ(b.bytes, expected);
        EXPECT_TRUE(messages.shown.empty());
    }
}

TEST(PatchEdges, ReplacesTheLastRecordOfAShape)
{
    MovieBuffer b;
    b.bytes = {0x10, 0x13, 0xE8, 0xFA, 0x03, 0xD5, 0x77, 0x07, 0xA4, 0x18, 0x0F, 0x5A, 0x24, 0x00, 0x00};
    test::RecordingMessages messages;
    // The edge record starts after one lead byte and runs 14 bytes to the end, with no tail. At
    // 320 x 240 it comes back 13 bytes long, hence -1.
    EXPECT_EQ(PatchEdges(320, 240, b, 1, 14, 0, messages), -1);
    EXPECT_EQ(b.bytes,
              (Bytes{0x10, 0x13, 0xE0, 0xC8, 0x07, 0x8A, 0x58, 0x1E, 0x13, 0x80, 0x78, 0xDA, 0x80, 0x00}));
}

TEST(PatchRect, FailedGrowthReportsMemoryOverflowAndKeepsTheBuffer)
{
    MovieBuffer b;
    b.bytes = kRect640;
    // With the limit equal to the current size, any patch that would lengthen the record cannot
    // get room.
    b.limit = b.bytes.size();
    test::RecordingMessages messages;
    EXPECT_FALSE(PatchRect(2048, 1536, b, 0, 9, 0, messages).has_value());
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Memory Overflow"});
    EXPECT_EQ(b.bytes, kRect640);

    // A shrink needs no memory.
    messages.shown.clear();
    // The shrink still succeeds after the refused growth, so the failure left the buffer usable.
    EXPECT_EQ(PatchRect(320, 240, b, 0, 9, 0, messages), -1);
    EXPECT_TRUE(messages.shown.empty());
}
