#pragma once
// The bit writer under SWF's bit-packed records.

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

} // namespace slidewell
