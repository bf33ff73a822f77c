#pragma once
// Bit-packed SWF records: the frame RECT and the edges of a slide's rectangle.

#include <cstdint>

namespace slidewell {

// Writes bit fields most significant bit first into a small scratch block.
// Bits of the last byte not yet written are always zero, so a record ends
// with zero padding without any clearing.
class SwfBitWriter {
public:
    void Reset();
    // Appends the low `count` bits (1..32) of `value`.
    void WriteBits(int count, std::int32_t value);

    int ByteCount() const { return byteCount; }
    const std::uint8_t* Bytes() const { return scratch; }

private:
    // The largest record written here (a RECT or the edges of a
    // 2048 x 1536 frame) needs 15 bytes.
    std::uint8_t scratch[24] = {};
    int byteCount = 0;
    int bitsUsed = 0;
};

// The writer the record encoders below leave their bytes in.
SwfBitWriter& RecordWriter();

// Smallest two's-complement width holding v (v > 0): highest set bit + 2.
int SignedBitWidth(std::int32_t v);

// RECT (0, width, 0, height), in twips; returns its byte count.
int EncodeRect(std::int32_t width, std::int32_t height);

// Shape records drawing a width x height rectangle (twips) with fill style 1,
// for a shape of one fill bit and no line bits; returns their byte count.
int EncodeRectangleEdges(std::int32_t width, std::int32_t height);

} // namespace slidewell
