#include "image/BmpImage.h"

#include "base/LittleEndian.h"
#include "image/ImageStream.h"

#include <bit>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace slidewell {

namespace {
constexpr std::uint16_t kBmpSignature = 19778; // "BM"
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;


// Reads up to n bytes into dest and clears what the stream could not supply,
// so a short file never leaves rows uninitialised.
void ReadOrClear(ImageStream& stream, std::uint8_t* dest, std::size_t n)
{
    std::size_t got = stream.Read(dest, 1, n);
    if (got < n)
        std::memset(dest + got, 0, n - got);
}

std::uint32_t Shift(std::uint32_t v, int right)
{
    if (right >= 32 || right <= -32)
        return 0;
    return right >= 0 ? v >> right : v << -right;
}

std::int32_t DpiFromPelsPerMeter(std::int32_t ppm) { return static_cast<std::int32_t>(std::floor(ppm * 0.0254 + 0.5)); }
} // namespace

bool BmpImage::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

bool BmpImage::DecodeBmp(ImageStream& stream)
{
    const long p = stream.Tell();
    std::uint8_t fileHeader[14];
    if (stream.Read(fileHeader, 1, 14) != 14)
        return Fail("Not a BMP");
    std::uint32_t pixelOffset = ReadLe32(fileHeader + 10);
    if (ReadLe16(fileHeader) != kBmpSignature) {
        pixelOffset = 0; // a bare DIB
        stream.Seek(p, 0);
    }

    std::uint8_t raw[40];
    if (stream.Read(raw, 1, 40) != 40)
        return Fail("Error reading BMP info");
    BitmapInfoHeader h;
    std::memcpy(&h, raw, 40);
    switch (h.biSize) {
    case 12: // OS/2 1.x core header: 16-bit unsigned width and height
        h = BitmapInfoHeader{};
        h.biSize = 12;
        h.biWidth = ReadLe16(raw + 4);
        h.biHeight = ReadLe16(raw + 6);
        h.biPlanes = ReadLe16(raw + 8);
        h.biBitCount = ReadLe16(raw + 10);
        stream.Seek(-28, 1);
        break;
    case 40:
        break;
    case 64: // OS/2 2.x: the rest of the longer header is not needed
        stream.Seek(24, 1);
        break;
    default:
        return Fail("Error reading BMP info");
    }
    const std::uint16_t bitCount = h.biBitCount;
    const std::uint32_t compression = h.biCompression;
    const bool oldStyle = h.biSize != 40;
    h.biSize = 40;
    const bool topDown = h.biHeight < 0;
    if (topDown) {
        if (h.biHeight == std::numeric_limits<std::int32_t>::min())
            return Fail("Can't allocate memory");
        h.biHeight = -h.biHeight;
    }
    // Other depths carry no pixels we could read; refuse them rather than show garbage.
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail("Error reading BMP info");

    header = h;
    if (!Allocate(h.biWidth, h.biHeight, bitCount, ImageFormat::Bmp))
        return Fail("Can't allocate memory");
    dpiX = DpiFromPelsPerMeter(header.biXPelsPerMeter);
    dpiY = DpiFromPelsPerMeter(header.biYPelsPerMeter);

    if (std::uint8_t* pal = Palette()) {
        const std::uint32_t entries = header.biClrUsed;
        if (oldStyle) {
            // Three bytes per entry, widened in place from the last entry down.
            stream.Read(pal, 3, entries);
            for (std::uint32_t i = entries; i-- > 0;) {
                std::uint8_t b = pal[i * 3], g = pal[i * 3 + 1], r = pal[i * 3 + 2];
                pal[i * 4] = b;
                pal[i * 4 + 1] = g;
                pal[i * 4 + 2] = r;
                pal[i * 4 + 3] = 0;
            }
        } else {
            stream.Read(pal, 4, entries);
        }
    }

    // Bit-field masks follow the info header, before any gap up to the pixels.
    std::uint32_t red = 0x7C00, green = 0x3E0, blue = 0x1F;
    if (bitCount == 16 && compression == kBitfields) {
        std::uint8_t masks[12] = {};
        stream.Read(masks, 1, 12);
        red = ReadLe32(masks);
        green = ReadLe32(masks + 4);
        blue = ReadLe32(masks + 8);
    }

    if (pixelOffset != 0)
        stream.Seek(p + static_cast<long>(pixelOffset), 0);

    std::uint8_t* const rows = Bits();
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        if (compression == kRgb)
            ReadOrClear(stream, rows, header.biSizeImage);
        else if (compression == kRle8 || compression == kRle4)
            DecodeRle(stream, compression == kRle4);
        else
            return Fail("compression type not supported");
        break;
    case 24:
        if (compression != kRgb)
            return Fail("unknown compression");
        ReadOrClear(stream, rows, header.biSizeImage);
        break;
    case 16: {
        // 16-bit rows are never longer than the 24-bit rows they become.
        std::size_t stride16 = (std::size_t(Width()) + 1) / 2 * 4;
        ReadOrClear(stream, rows, stride16 * std::size_t(Height()));
        ExpandBitfields(red, green, blue);
        break;
    }
    case 32: {
        if (compression != kRgb && compression != kBitfields)
            return Fail("unknown compression");
        std::uint64_t bytes = std::uint64_t(Width()) * std::uint64_t(Height()) * 4;
        auto* temp = bytes <= AllocationLimit() ? static_cast<std::uint8_t*>(std::malloc(bytes)) : nullptr;
        if (!temp)
            return Fail("can't allocate memory");
        ReadOrClear(stream, temp, bytes);
        const std::uint8_t* src = temp;
        for (std::int32_t y = 0; y < Height(); ++y) {
            std::uint8_t* out = rows + std::size_t(y) * rowStride;
            for (std::int32_t x = 0; x < Width(); ++x, src += 4) {
                out[x * 3] = src[0];
                out[x * 3 + 1] = src[1];
                out[x * 3 + 2] = src[2];
            }
        }
        std::free(temp);
        break;
    }
    }

    if (topDown && !MirrorVertically())
        return Fail("Can't allocate memory");
    return true;
}

void BmpImage::DecodeRle(ImageStream& stream, bool rle4)
{
    // Skipped pixels keep index 0; every write goes through WriteIndex, which
    // drops anything outside the picture.
    std::memset(Bits(), 0, header.biSizeImage);
    const std::int64_t w = Width(), h = Height();
    std::int64_t x = 0, y = 0;
    auto put = [&](int index) {
        if (x < w)
            WriteIndex(static_cast<std::int32_t>(x), static_cast<std::int32_t>(y), static_cast<std::uint8_t>(index));
        ++x;
    };
    while (y < h) {
        int count = stream.GetByte();
        int value = stream.GetByte();
        if (count < 0 || value < 0)
            return;
        if (count > 0) { // a run; RLE4 alternates the two nibbles of value
            for (int i = 0; i < count && x < w; ++i)
                put(rle4 ? ((i & 1) ? value & 0x0F : value >> 4) : value);
            continue;
        }
        switch (value) {
        case 0: // end of row
            x = 0;
            ++y;
            break;
        case 1: // end of picture
            return;
        case 2: { // move by dx, dy
            int dx = stream.GetByte(), dy = stream.GetByte();
            if (dx < 0 || dy < 0)
                return;
            x += dx;
            y += dy;
            break;
        }
        default: { // literal pixels, padded to a 16-bit boundary
            const int n = value;
            int bytes = rle4 ? (n + 1) / 2 : n;
            for (int i = 0, pixel = 0; i < bytes; ++i) {
                int b = stream.GetByte();
                if (b < 0)
                    return;
                if (rle4) {
                    put(b >> 4);
                    if (++pixel < n)
                        put(b & 0x0F);
                    ++pixel;
                } else {
                    put(b);
                }
            }
            if (bytes & 1)
                stream.GetByte();
            break;
        }
        }
    }
}

void BmpImage::ExpandBitfields(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask)
{
    const int nr = std::popcount(redMask), ng = std::popcount(greenMask), nb = std::popcount(blueMask);
    const std::size_t stride16 = (std::size_t(Width()) + 1) / 2 * 4;
    std::uint8_t* const rows = Bits();
    // In place, last row and last pixel first: each 24-bit pixel lies at or
    // beyond the 16-bit pixel it comes from.
    for (std::int32_t y = Height(); y-- > 0;) {
        for (std::int32_t x = Width(); x-- > 0;) {
            const std::uint8_t* in = rows + std::size_t(y) * stride16 + std::size_t(x) * 2;
            std::uint32_t v = ReadLe16(in);
            std::uint8_t* out = rows + std::size_t(y) * rowStride + std::size_t(x) * 3;
            out[0] = static_cast<std::uint8_t>(Shift(v & blueMask & 0xFF, -(8 - nr)));
            out[1] = static_cast<std::uint8_t>(Shift(v & greenMask, nr + ng - 8));
            out[2] = static_cast<std::uint8_t>(Shift(v & redMask, nr + ng + nb - 8));
        }
    }
}

bool BmpImage::EncodeBmp(ImageStream& stream)
{
    if (!dib)
        return Fail("Encode: empty image");
    std::uint8_t fileHeader[14] = {};
    std::uint32_t fileSize = static_cast<std::uint32_t>(DibSize() + 14);
    std::uint32_t offset = PaletteSize() + 40 + 14;
    fileHeader[0] = kBmpSignature & 0xFF;
    fileHeader[1] = kBmpSignature >> 8;
    std::memcpy(fileHeader + 2, &fileSize, 4);
    std::memcpy(fileHeader + 10, &offset, 4);
    std::memcpy(dib, &header, 40);
    return stream.Write(fileHeader, 1, 14) == 14 && stream.Write(dib, 1, DibSize()) == DibSize();
}

} // namespace slidewell
