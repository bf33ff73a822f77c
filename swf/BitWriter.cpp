#include "swf/BitWriter.h"

#include <algorithm>
#include <cstdlib>

namespace slidewell {

void SwfBitWriter::WriteBits(int count, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    for (int i = count - 1; i >= 0; --i) {
        if (bitsUsed_ == 0)
            out_.push_back(0);
        if ((bits >> i) & 1u)
            out_.back() |= static_cast<std::uint8_t>(0x80u >> bitsUsed_);
        bitsUsed_ = (bitsUsed_ + 1) % 8;
    }
}

int SignedBitWidth(std::int32_t v)
{
    int width = 1;
    for (auto u = static_cast<std::uint32_t>(std::abs(static_cast<std::int64_t>(v))); u != 0; u >>= 1)
        ++width;
    return width;
}

int SignedBitWidth(std::initializer_list<std::int32_t> values)
{
    int width = 1;
    for (std::int32_t v : values)
        width = std::max(width, SignedBitWidth(v));
    return width;
}

void WriteRect(std::vector<std::uint8_t>& out, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
               std::int32_t yMax)
{
    SwfBitWriter w(out);
    const int n = SignedBitWidth({xMin, xMax, yMin, yMax});
    w.WriteBits(5, n);
    w.WriteBits(n, xMin);
    w.WriteBits(n, xMax);
    w.WriteBits(n, yMin);
    w.WriteBits(n, yMax);
}

std::vector<std::uint8_t> EncodeRect(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> out;
    WriteRect(out, 0, width, 0, height);
    return out;
}

std::vector<std::uint8_t> EncodeRectangleEdges(std::int32_t width, std::int32_t height)
{
    std::vector<std::uint8_t> out;
    SwfBitWriter w(out);
    // An edge stores its width less 2.
    const int nw = std::max(2, SignedBitWidth(width));
    const int nh = std::max(2, SignedBitWidth(height));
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
    return out;
}

} // namespace slidewell
