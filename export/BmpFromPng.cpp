/*
 * Reads a PNG with libpng's simplified API and flattens it to 24-bit BGR over white. The rows are
 * then copied bottom-up into a RasterImage, which encodes them as a BMP file. The image size comes
 * back through width and height, and any failure comes back as a message in error.
 */
#include "export/BmpFromPng.h"

#include "image/ImageStream.h"
#include "image/RasterImage.h"

#include <algorithm>
#include <cstdio>
#include <png.h>
#include <vector>

namespace slidewell::engine {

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
    // With the white background passed in, libpng blends any alpha into it, since the BGR format
    // has no alpha channel.
    if (!png_image_finish_read(&image, &white, pixels.data(), png_int_32(srcStride), nullptr)) {
        error = std::string("reading the rendered slide: ") + image.message;
        png_image_free(&image);
        return false;
    }
    width = int(image.width);
    height = int(image.height);

    // A 24-bit picture at 96 dots per inch, its rows bottom-up.
    RasterImage bmp;
    if (!bmp.Allocate(width, height, 24, ImageFormat::Bmp)) {
        error = "reading the rendered slide: not enough memory";
        return false;
    }
    const std::size_t stride = bmp.rowStride, rowBytes = std::size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        const unsigned char* src = pixels.data() + std::size_t(y) * srcStride;
        // PNG row y goes to bitmap row height-1-y, so in a 3-row image row 0 is stored last.
        unsigned char* dst = bmp.Bits() + std::size_t(height - 1 - y) * stride;
        std::copy(src, src + rowBytes, dst);
        // The bytes between the pixel data and the row stride are padding and are zeroed.
        std::fill(dst + rowBytes, dst + stride, 0);
    }

    std::FILE* f = std::fopen(bmpPath.c_str(), "wb");
    bool ok = f != nullptr;
    if (f) {
        FileImageStream stream(f, true);
        ok = bmp.EncodeStream(stream, ImageFormat::Bmp);
        // Close runs even when encoding failed, and a failed close also fails the write.
        ok = stream.Close() && ok;
    }
    if (!ok)
        error = "The file " + bmpPath + " could not be written.";
    return ok;
}

} // namespace slidewell::engine
