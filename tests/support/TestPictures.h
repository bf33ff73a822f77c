#pragma once
// Small picture files of one colour, written by our own encoders.

#include "image/RasterImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace slidewell::test {

// Writes a width x height picture of colour 0xRRGGBB as BMP or JPEG.
inline bool WriteSolidPicture(const std::string& path, int width, int height, std::uint32_t rgb, ImageFormat format)
{
    RasterImage image;
    if (!image.Allocate(width, height, 24, ImageFormat::Unknown))
        return false;
    for (int y = 0; y < height; ++y) {
        for (int x = 0; x < width; ++x)
            image.WritePixel(x, y, rgb); // palette order: blue in the low byte
    }
    image.jpegQuality = 90;
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    if (!image.EncodeToBuffer(bytes, size, format))
        return false;
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes, 1, size, f) == size;
    if (f)
        ok = std::fclose(f) == 0 && ok;
    std::free(bytes);
    return ok;
}

} // namespace slidewell::test
