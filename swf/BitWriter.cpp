/*
 * Packs values into bytes most significant bit first and works out how many bits a signed field
 * needs.
 */
#include "swf/BitWriter.h"

#include <algorithm>
#include <cstdlib>

namespace slidewell {

void SwfBitWriter::WriteBits(int count, std::int32_t value)
{
    const auto bits = static_cast<std::uint32_t>(value);
    // Bits fill the current byte from its high end, and a new zero byte starts when all eight are
    // used: WriteBits(3, 5) on an empty writer leaves 0xA0.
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
    // The width is one sign bit plus the bits of the magnitude: 5 (binary 101) gives 4, and 0
    // gives 1.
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

} // namespace slidewell
