#include "export/BmpFromPng.h"

#include <cstdint>
#include <cstdio>
#include <png.h>
#include <vector>

namespace slidewell::engine {

namespace {

void PutLe(std::vector<unsigned char>& out, std::size_t at, std::uint32_t v, int bytes)
{
    for (int i = 0; i < bytes; ++i)
        out[at + i] = static_cast<unsigned char>(v >> (8 * i));
}

} // namespace

bool WriteBmpFromPng(const std::string& pngPath, const std::string& bmpPath, int& width, int& height,
                     std::string& error)
{
    png_image image{};
    image.version = PNG_IMAGE_VERSION;
    if (!png_image_begin_read_from_file(&image, pngPath.c_str())) {
        error = std::string("reading the rendered slide: ") + image.message;
        return false;
    }
    // White under any transparency, as the slide would show on paper.
    image.format = PNG_FORMAT_BGR;
    png_color white{255, 255, 255};
    const std::size_t srcStride = PNG_IMAGE_ROW_STRIDE(image);
    std::vector<unsigned char> pixels(PNG_IMAGE_SIZE(image));
    if (!png_image_finish_read(&image, &white, pixels.data(), png_int_32(srcStride), nullptr)) {
        error = std::string("reading the rendered slide: ") + image.message;
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);

    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t imageSize = stride * std::size_t(height);
    std::vector<unsigned char> bmp(54 + imageSize, 0);
    bmp[0] = 'B';
    bmp[1] = 'M';
    PutLe(bmp, 2, std::uint32_t(bmp.size()), 4);
    PutLe(bmp, 10, 54, 4);
    PutLe(bmp, 14, 40, 4);
    PutLe(bmp, 18, std::uint32_t(width), 4);
    PutLe(bmp, 22, std::uint32_t(height), 4);
    PutLe(bmp, 26, 1, 2);
    PutLe(bmp, 28, 24, 2);
    PutLe(bmp, 34, std::uint32_t(imageSize), 4);
    // 96 dots per inch.
    PutLe(bmp, 38, 3780, 4);
    PutLe(bmp, 42, 3780, 4);
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = pixels.data() + std::size_t(y) * srcStride;
        unsigned char* dst = bmp.data() + 54 + std::size_t(height - 1 - y) * stride;
        std::copy(src, src + std::size_t(width) * 3, dst);
    }

    std::FILE* f = std::fopen(bmpPath.c_str(), "wb");
    bool ok = f && std::fwrite(bmp.data(), 1, bmp.size(), f) == bmp.size();
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        error = "The file " + bmpPath + " could not be written.";
    return ok;
}

} // namespace slidewell::engine
