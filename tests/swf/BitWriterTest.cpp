#include "swf/BitWriter.h"
#include "swf/Tags.h"
#include "tests/swf/SwfReading.h"

#include <gtest/gtest.h>

#include <vector>

using namespace slidewell;

namespace {

using Bytes = std::vector<std::uint8_t>;

// RECT (0, width, 0, height), in twips.
Bytes EncodeRect(std::int32_t width, std::int32_t height)
{
    Bytes out;
    swf::WriteRect(out, {0, width, 0, height});
    return out;
}

// The shape records of a slide's frame-sized rectangle in fill style 1, as
// a shape of one fill bit and no line bits stores them.
Bytes EncodeRectangleEdges(std::int32_t width, std::int32_t height)
{
    swf::ShapeBuilder s;
    s.Style(1, 0, std::nullopt);
    s.LineTo(width, 0);
    s.LineTo(width, height);
    s.LineTo(0, height);
    s.LineTo(0, 0);
    Bytes records = s.EncodeGlyph();
    records.erase(records.begin()); // the bit counts
    return records;
}

} // namespace

TEST(SwfBitWriter, PacksFieldsMostSignificantBitFirst)
{
    Bytes out;
    SwfBitWriter w(out);
    w.WriteBits(5, 1);
    w.WriteBits(3, 7);
    w.WriteBits(8, 0xA5);
    EXPECT_EQ(out, (Bytes{0x0F, 0xA5}));
    w.WriteBits(1, 1);
    EXPECT_EQ(out, (Bytes{0x0F, 0xA5, 0x80}));

    // A negative value is its low bits in two's complement; after Align the
    // next field starts a byte of its own.
    w.Align();
    w.WriteBits(4, -2);
    EXPECT_EQ(out, (Bytes{0x0F, 0xA5, 0x80, 0xE0}));
}

TEST(SignedBitWidth, IsHighestBitPlusTwo)
{
    const std::pair<std::int32_t, int> cases[] = {
        {1, 2}, {2, 3}, {3, 3}, {4, 4}, {12800, 15}, {16383, 15}, {16384, 16}, {32779, 17}, {32780, 17},
        {65535, 17}, {65536, 18}, {0x7FFFFFFF, 32},
        // Zero needs only a sign bit; a negative value is as wide as its magnitude.
        {0, 1}, {-1, 2}, {-4, 4}, {-32780, 17},
    };
    for (auto [v, width] : cases)
        EXPECT_EQ(SignedBitWidth(v), width) << v;
    EXPECT_EQ(SignedBitWidth({0, -300, 5}), 10);
}

TEST(GeometryRecords, MatchTheKnownFrameSizes)
{
    struct Case {
        int width, height;
        Bytes rect;
        Bytes edges;
    };
    const Case cases[] = {
        {640, 480, {0x78, 0x00, 0x06, 0x40, 0x00, 0x00, 0x12, 0xC0, 0x00},
         {0x13, 0xE8, 0xC8, 0x03, 0xD5, 0x2C, 0x07, 0xA4, 0xE0, 0x0F, 0x5B, 0x50, 0x00, 0x00}},
        {800, 600, {0x78, 0x00, 0x07, 0xD0, 0x00, 0x00, 0x17, 0x70, 0x00},
         {0x13, 0xE8, 0xFA, 0x03, 0xD5, 0x77, 0x07, 0xA4, 0x18, 0x0F, 0x5A, 0x24, 0x00, 0x00}},
        {320, 240, {0x70, 0x00, 0x0C, 0x80, 0x00, 0x00, 0x96, 0x00},
         {0x13, 0xE0, 0xC8, 0x07, 0x8A, 0x58, 0x1E, 0x13, 0x80, 0x78, 0xDA, 0x80, 0x00}},
        {2048, 1536, {0x88, 0x00, 0x01, 0x40, 0x00, 0x00, 0x00, 0x3C, 0x00, 0x00}, {}},
        {16, 16, {0x50, 0x00, 0xA0, 0x00, 0x0A, 0x00}, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(EncodeRect(20 * c.width, 20 * c.height), c.rect);
        const Bytes edges = EncodeRectangleEdges(20 * c.width, 20 * c.height);
        const int nw = SignedBitWidth(20 * c.width), nh = SignedBitWidth(20 * c.height);
        EXPECT_EQ(edges.size(), static_cast<std::size_t>((45 + 2 * nw + 2 * nh + 7) / 8));
        if (!c.edges.empty()) {
            EXPECT_EQ(edges, c.edges);
        }
    }
}

TEST(GeometryRecords, EdgesDrawTheRectangleAndReadBack)
{
    // 2048 x 1536 needs the widest NumBits that still fits; 1639 pixels is
    // 32780 twips, whose field must be 17 bits so that it stays positive.
    for (auto [w, h] : {std::pair{2048, 1536}, std::pair{1639, 1639}, std::pair{16, 16}}) {
        SCOPED_TRACE(std::to_string(w) + " x " + std::to_string(h));
        const Bytes b = EncodeRectangleEdges(20 * w, 20 * h);
        test::BitReader r(b.data(), b.size());
        EXPECT_EQ(r.Unsigned(7), 0b0001001u);
        const struct {
            bool vertical;
            std::int32_t delta;
        } expected[] = {{false, 20 * w}, {true, 20 * h}, {false, -20 * w}, {true, -20 * h}};
        for (const auto& e : expected) {
            EXPECT_EQ(r.Unsigned(2), 3u);
            const int bits = static_cast<int>(r.Unsigned(4)) + 2;
            EXPECT_EQ(bits, SignedBitWidth(e.vertical ? 20 * h : 20 * w));
            EXPECT_EQ(r.Unsigned(2), e.vertical ? 1u : 0u);
            EXPECT_EQ(r.Signed(bits), e.delta);
        }
        EXPECT_EQ(r.Unsigned(6), 0u);
        EXPECT_EQ(r.BytesUsed(), b.size());
    }
    EXPECT_EQ((EncodeRectangleEdges(20 * 2048, 20 * 1536)[1] >> 3) & 0x0F, 15); // first NumBits field

    const Bytes rect = EncodeRect(32780, 32780);
    test::BitReader r(rect.data(), rect.size());
    const int n = static_cast<int>(r.Unsigned(5));
    EXPECT_EQ(n, 17);
    r.Signed(n);
    EXPECT_EQ(r.Signed(n), 32780);
}
