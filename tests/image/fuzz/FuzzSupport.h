#pragma once
// Shared set-up of the fuzz targets: a heap limit far below the machine's, so
// that absurd sizes fail like a full heap instead of exhausting the fuzzer.

#include "image/RasterImage.h"

#include <cstdint>
#include <cstdlib>

namespace slidewell::fuzz {

inline void LimitHeap()
{
    static bool done = false;
    if (!done) {
        RasterImage::SetAllocationLimit(std::size_t(16) << 20);
        done = true;
    }
}

// Runs what follows a successful load in a conversion, on a small frame.
inline void PrepareLikeASlide(RasterImage& image)
{
    if (std::int64_t(image.Width()) * image.Height() > 1'000'000)
        return;
    if (!image.HasGreyPalette() && !image.RaiseBitDepth(24))
        return;
    image.Resize(image.Width() / 3 + 1, image.Height() / 2 + 1);
    std::uint8_t* jpeg = nullptr;
    std::size_t size = 0;
    image.jpegQuality = 60;
    if (image.EncodeToBuffer(jpeg, size, ImageFormat::Jpeg))
        std::free(jpeg);
}

} // namespace slidewell::fuzz
