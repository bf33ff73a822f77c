#pragma once
// Windows bitmap files: core, info and OS/2 headers, bare DIBs, 1 to 32 bits,
// RLE4/RLE8 and bit fields.

#include "image/RasterImage.h"

namespace slidewell {

class BmpImage : public RasterImage {
public:
    BmpImage() : RasterImage(ImageFormat::Bmp) {}
    ~BmpImage() override = default;

    bool DecodeBmp(ImageStream& stream);
    bool EncodeBmp(ImageStream& stream);

private:
    bool Fail(const char* text);
    template <typename... Args>
    bool FailFormatted(const char* format, Args... args);
    // Both false when the run was cancelled on the way.
    bool DecodeRle(ImageStream& stream, bool rle4);
    bool ExpandBitfields(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask);
};

} // namespace slidewell
