#include "swf/BitWriter.h"

#include <algorithm>

namespace slidewell {

void SwfBitWriter::Reset()
{
    byteCount = 0;
    bitsUsed = 0;
}

void SwfBitWriter::WriteBits(int count, std::int32_t value)
{
    const std::uint32_t bits = static_cast<std::uint32_t>(value);
    for (int i = count - 1; i >= 0; --i) {
        const std::uint8_t bit = (bits >> i) & 1u;
        if (bitsUsed == 0) {
            // A new byte is stored whole, so its unwritten bits are zero.
            scratch[byteCount++] = static_cast<std::uint8_t>(bit << 7);
            bitsUsed = 1;
        } else {
            scratch[byteCount - 1] |= static_cast<std::uint8_t>(bit << (7 - bitsUsed));
            bitsUsed = (bitsUsed + 1) % 8;
        }
    }
}

SwfBitWriter& RecordWriter()
{
    static SwfBitWriter writer;
    return writer;
}

int SignedBitWidth(std::int32_t v)
{
    int highest = 0;
    for (std::uint32_t u = static_cast<std::uint32_t>(v); u > 1; u >>= 1)
        ++highest;
    return highest + 2;
}

int EncodeRect(std::int32_t width, std::int32_t height)
{
    SwfBitWriter& w = RecordWriter();
    w.Reset();
    const int n = SignedBitWidth(std::max(width, height));
    w.WriteBits(5, n);
    w.WriteBits(n, 0);
    w.WriteBits(n, width);
    w.WriteBits(n, 0);
    w.WriteBits(n, height);
    return w.ByteCount();
}

int EncodeRectangleEdges(std::int32_t width, std::int32_t height)
{
    SwfBitWriter& w = RecordWriter();
    w.Reset();
    const int nw = SignedBitWidth(width);
    const int nh = SignedBitWidth(height);
    // Style change: select fill style 1, no move.
    w.WriteBits(7, 0b0001001);
    struct Edge {
        int bits;
        bool vertical;
        std::int32_t delta;
    };
    const Edge edges[] = {{nw, false, width}, {nh, true, height}, {nw, false, -width}, {nh, true, -height}};
    for (const Edge& e : edges) {
        w.WriteBits(2, 0b11); // edge, straight
        w.WriteBits(4, e.bits - 2);
        w.WriteBits(2, e.vertical ? 0b01 : 0b00);
        w.WriteBits(e.bits, e.delta);
    }
    w.WriteBits(6, 0); // end of shape
    return w.ByteCount();
}

} // namespace slidewell
