#pragma once
// Helpers for the image tests: little-endian byte builders, generated
// pictures and PNG snapshots for people to look at.

#include "base/LittleEndian.h"
#include "image/ImageStream.h"
#include "image/RasterImage.h"

#include <cairo.h>

#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace slidewell::test {

// Bytes written field by field, little-endian.
struct Bytes {
    std::vector<std::uint8_t> data;
    Bytes& u8(unsigned v) { data.push_back(static_cast<std::uint8_t>(v)); return *this; }
    Bytes& u16(unsigned v) { AppendLe16(data, v); return *this; }
    Bytes& u32(std::uint32_t v) { AppendLe32(data, v); return *this; }
    Bytes& i32(std::int32_t v) { return u32(static_cast<std::uint32_t>(v)); }
    Bytes& raw(const std::vector<std::uint8_t>& b) { data.insert(data.end(), b.begin(), b.end()); return *this; }
    Bytes& text(const std::string& s) { data.insert(data.end(), s.begin(), s.end()); return *this; }
    std::size_t size() const { return data.size(); }
};

// A 40-byte info header.
inline Bytes InfoHeader(std::int32_t w, std::int32_t h, unsigned bits, std::uint32_t compression = 0,
                        std::int32_t pelsPerMeter = 3780, std::uint32_t colours = 0)
{
    Bytes b;
    b.u32(40).i32(w).i32(h).u16(1).u16(bits).u32(compression).u32(0).i32(pelsPerMeter).i32(pelsPerMeter).u32(colours).u32(0);
    return b;
}

// "BM" file header in front of an info header, palette and pixels.
inline std::vector<std::uint8_t> BmpFile(const Bytes& info, const Bytes& palette, const Bytes& pixels)
{
    Bytes f;
    std::uint32_t offset = 14 + static_cast<std::uint32_t>(info.size() + palette.size());
    f.u16(19778).u32(offset + static_cast<std::uint32_t>(pixels.size())).u16(0).u16(0).u32(offset);
    return f.raw(info.data).raw(palette.data).raw(pixels.data).data;
}

// Reads a picture from bytes in memory by the given format.
inline bool Decode(RasterImage& image, const std::vector<std::uint8_t>& bytes, ImageFormat format)
{
    ReadOnlyMemoryStream stream(bytes.data(), bytes.size());
    return image.DecodeStream(stream, format);
}

// Colour value in palette order: blue low.
constexpr std::uint32_t Bgr(int r, int g, int b) { return std::uint32_t(b) | std::uint32_t(g) << 8 | std::uint32_t(r) << 16; }

// A 24-bit picture with smooth gradients, different in each channel.
inline void MakeGradient(RasterImage& image, int w, int h)
{
    image.Allocate(w, h, 24, ImageFormat::Unknown);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            image.WritePixel(x, y, Bgr(x * 255 / (w > 1 ? w - 1 : 1), y * 255 / (h > 1 ? h - 1 : 1), (x + y) * 255 / (w + h)));
}

// Writes a 24-bit or palette picture as a PNG, top row first.
inline bool SavePng(const RasterImage& image, const std::string& path)
{
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_RGB24, image.Width(), image.Height());
    unsigned char* data = cairo_image_surface_get_data(s);
    int stride = cairo_image_surface_get_stride(s);
    for (int y = 0; y < image.Height(); ++y) {
        auto* row = reinterpret_cast<std::uint32_t*>(data + std::size_t(y) * stride);
        for (int x = 0; x < image.Width(); ++x)
            row[x] = image.ReadPixel(x, image.Height() - 1 - y);
    }
    cairo_surface_mark_dirty(s);
    bool ok = cairo_surface_write_to_png(s, path.c_str()) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(s);
    return ok;
}

inline std::string BinaryDir()
{
    const char* dir = std::getenv("SLIDEWELL_BINARY_DIR");
    return dir ? dir : ".";
}

} // namespace slidewell::test
