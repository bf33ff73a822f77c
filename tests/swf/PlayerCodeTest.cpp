// Every action block of the player decodes cleanly, uses only the
// actions of SWF 5 and 6 the player is allowed, and branches onto records.

#include "settings/ConversionSettings.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestJpeg.h"
#include "tests/swf/SwfReading.h"
#include "tests/swf/TestMovie.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

using namespace slidewell;
using test::U16;

namespace {

using Bytes = std::vector<std::uint8_t>;

// The action codes the check accepts. Any other code fails the test at its offset.
const std::set<int> kAllowed = {
    0x88, 0x96, 0x1C, 0x1D, 0x4E, 0x4F, 0x3C, 0x3A, 0x3D, 0x52, 0x40, 0x9B, 0x17, 0x4C, 0x12, 0x9D, 0x99,
    0x49, 0x48, 0x67, 0x47, 0x0B, 0x0C, 0x0D, 0x18, 0x50, 0x44, 0x34, 0x22, 0x27, 0x28, 0x24, 0x81, 0x06,
    0x07, 0x04, 0x05, 0x00,
};

// A span of action bytes to decode, labelled for SCOPED_TRACE.
struct Block {
    std::string where;
    std::size_t start, end; // the actions, ActionEnd included
};

// Decodes one block record by record, collecting the strings it pushes and
// counting its pools; function bodies are decoded inline with the rest.
void CheckBlock(const Bytes& b, const Block& block, std::set<std::string>& pushedStrings, int& pools)
{
    SCOPED_TRACE(block.where);
    std::set<std::size_t> starts;
    std::vector<std::pair<std::size_t, std::size_t>> branches; // (end of branch, target)
    std::size_t p = block.start;
    bool ended = false;
    while (p < block.end) {
        // Every record start is kept, so branch targets can be checked against them after the
        // loop.
        starts.insert(p);
        const int code = b[p];
        ASSERT_TRUE(kAllowed.count(code)) << "action 0x" << std::hex << code << " at " << std::dec << p;
        // Code 0 is ActionEnd. Decoding stops here, and p moves past it so that it can be compared
        // with block.end.
        if (code == 0x00) {
            ended = true;
            ++p;
            break;
        }
        // Codes below 0x80 are a single byte with no length. From 0x80 up, a 16-bit length and
        // that many body bytes follow.
        if (code < 0x80) {
            ++p;
            continue;
        }
        const std::size_t length = static_cast<std::size_t>(U16(b, p + 1));
        const std::size_t body = p + 3;
        // A declared length that runs past the block fails the test before anything beyond the
        // block is read.
        ASSERT_LE(body + length, block.end);
        // In a push, each value starts with a type byte. Type 0 is a NUL-terminated string, which
        // is collected. Types 2, 5, 6, 7 and 8 skip 0, 1, 8, 4 and 1 bytes, and any other type
        // fails.
        if (code == 0x96) {
            for (std::size_t q = body; q < body + length;) {
                const int type = b[q++];
                switch (type) {
                case 0: {
                    std::size_t e = q;
                    // at() throws if the movie ends before a NUL, instead of reading past it.
                    while (b.at(e) != 0)
                        ++e;
                    pushedStrings.insert(std::string(b.begin() + static_cast<long>(q), b.begin() + static_cast<long>(e)));
                    q = e + 1;
                    break;
                }
                case 2: break;
                case 5: q += 1; break;
                case 6: q += 8; break;
                case 7: q += 4; break;
                case 8: q += 1; break;
                default: FAIL() << "push of type " << type << " at " << q - 1;
                }
                // A value must not spill past its push record.
                ASSERT_LE(q, body + length);
            }
        } else if (code == 0x9D || code == 0x99) {
            ASSERT_EQ(length, 2u);
            // The offset is signed and counts from the end of the branch record. For example,
            // 0xFFFB reads as -5 and targets five bytes before body + 2.
            const auto offset = static_cast<std::int16_t>(U16(b, body));
            branches.push_back({body + 2, static_cast<std::size_t>(static_cast<long>(body + 2) + offset)});
        } else if (code == 0x88) {
            // A pool is accepted only as the first record of a block; a pool anywhere else fails.
            ASSERT_EQ(p, block.start) << "a pool opens its block";
            ++pools;
        }
        p = body + length;
    }
    EXPECT_TRUE(ended);
    // p must land exactly on block.end, which makes ActionEnd the block's last byte.
    EXPECT_EQ(p, block.end);
    for (auto [from, to] : branches) {
        // A target must be a record start or the position just past ActionEnd; a branch into the
        // middle of a record fails.
        EXPECT_TRUE(starts.count(to) || to == p) << "branch from " << from << " to " << to;
    }
}

} // namespace

TEST(PlayerCode, EveryActionBlockUsesOnlyAllowedActions)
{
    ConversionSettings settings;
    test::RecordingMessages messages;
    // A single 8 x 8 slide with default settings.
    const Bytes movie = test::AssembleTestMovie(settings, {}, {test::SolidJpeg(8, 8, 0x102030u)}, messages);
    ASSERT_FALSE(movie.empty());
    const test::MovieInfo m = test::ReadMovie(movie);

    std::vector<Block> blocks;
    for (const auto& t : m.tags) {
        // Code 12 is DoAction, whose whole body is one block.
        if (t.code == 12)
            blocks.push_back({"DoAction at " + std::to_string(t.offset), t.body, t.body + t.length});
        if (t.code == 34) {
            // Button: id, flags, action offset, then the condition records.
            const std::size_t offset = static_cast<std::size_t>(U16(movie, t.body + 3));
            if (offset == 0)
                continue;
            const std::size_t cond = t.body + 3 + offset;
            // A condition opens with the offset to the next one, and 0 marks the last, so 0 here
            // means this is the only condition.
            ASSERT_EQ(U16(movie, cond), 0) << "one condition per button";
            EXPECT_EQ(movie[cond + 2], 0x08) << "acts on release";
            // The actions start after the 2-byte offset and the 2-byte condition flags, and run to
            // the end of the tag.
            blocks.push_back({"button " + std::to_string(U16(movie, t.body)), cond + 4, t.body + t.length});
        }
    }
    std::set<std::string> strings;
    int pools = 0;
    for (const Block& b : blocks)
        CheckBlock(movie, b, strings, pools);
    // Frame 1, frame 2, the panel, frame 4, the sprites' stops and four buttons.
    EXPECT_GE(blocks.size(), 8u);
    EXPECT_EQ(pools, 3) << "frame 1, the panel and frame 4 have pools";
    // Names pushed as plain strings come from the blocks without a pool.
    for (const char* name : {"updateFrame", "autoplayInit", "autoplayStatus", "ldrBytesLoaded", "Curtain_mc"})
        EXPECT_TRUE(strings.count(name)) << name;
}
