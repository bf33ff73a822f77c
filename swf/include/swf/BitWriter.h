#pragma once
// Bit-packed SWF records: one bit writer for the movie templates and for the
// records patched into every movie (the frame RECT and a slide's edges).

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace slidewell {

// Appends bit fields most significant bit first to a byte vector. A new byte
// is appended whole with its unwritten bits zero, so a record ends with zero
// padding without any clearing.
class SwfBitWriter {
public:
    explicit SwfBitWriter(std::vector<std::uint8_t>& out) : out_(out) {}

    // Appends the low `count` bits (1..32) of `value`; a negative value is
    // its two's-complement encoding.
    void WriteBits(int count, std::int32_t value);
    // The next field starts a new byte.
    void Align() { bitsUsed_ = 0; }

private:
    std::vector<std::uint8_t>& out_;
    int bitsUsed_ = 0;
};

// Width of a signed bit field that holds v: the bits of |v| plus a sign bit,
// so a negative value takes the width of its positive counterpart; 1 for 0.
// For v > 0 that is the index of the highest set bit plus 2.
int SignedBitWidth(std::int32_t v);
// The widest of SignedBitWidth over the values.
int SignedBitWidth(std::initializer_list<std::int32_t> values);

// RECT (xMin, xMax, yMin, yMax) in twips, appended to out.
void WriteRect(std::vector<std::uint8_t>& out, std::int32_t xMin, std::int32_t xMax, std::int32_t yMin,
               std::int32_t yMax);

// RECT (0, width, 0, height), in twips.
std::vector<std::uint8_t> EncodeRect(std::int32_t width, std::int32_t height);

// Shape records drawing a width x height rectangle (twips) with fill style 1,
// for a shape of one fill bit and no line bits.
std::vector<std::uint8_t> EncodeRectangleEdges(std::int32_t width, std::int32_t height);

} // namespace slidewell
