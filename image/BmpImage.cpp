#include "image/BmpImage.h"

#include "base/Messages.h"
#include "base/LittleEndian.h"
#include "base/RunCancel.h"
#include "image/ImageStream.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace slidewell {

namespace {
constexpr std::uint16_t kBmpSignature = 19778; // "BM"
constexpr std::uint32_t kRgb = 0, kRle8 = 1, kRle4 = 2, kBitfields = 3;


// Reads up to n bytes into dest and clears what the stream could not supply,
// so a short file never leaves rows uninitialised. Read in parts, so that a
// cancel is seen during a large picture; false then.
bool ReadOrClear(ImageStream& stream, std::uint8_t* dest, std::size_t n)
{
    constexpr std::size_t kPart = std::size_t(8) << 20;
    std::size_t got = 0;
    while (got < n) {
        if (RunCancelRequested())
            return false;
        const std::size_t want = std::min(kPart, n - got);
        const std::size_t read = stream.Read(dest + got, 1, want);
        got += read;
        if (read < want)
            break;
    }
    if (got < n)
        std::memset(dest + got, 0, n - got);
    return true;
}

// One channel of a bit-field pixel scaled to 8 bits: its top eight bits, or
// its bits followed by zeros when it has fewer (5 bits 11111 give 248).
std::uint8_t Channel(std::uint32_t v, std::uint32_t mask)
{
    if (mask == 0)
        return 0;
    const int n = std::popcount(mask);
    const std::uint32_t value = (v & mask) >> std::countr_zero(mask);
    return static_cast<std::uint8_t>(n >= 8 ? value >> (n - 8) : value << (8 - n));
}

std::int32_t DpiFromPelsPerMeter(std::int32_t ppm) { return static_cast<std::int32_t>(std::floor(ppm * 0.0254 + 0.5)); }
} // namespace

bool BmpImage::Fail(const char* text)
{
    SetLastError(text);
    return false;
}

template <typename... Args>
bool BmpImage::FailFormatted(const char* format, Args... args)
{
    char text[sizeof lastError];
    std::snprintf(text, sizeof text, format, args...);
    return Fail(text);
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

    std::uint8_t raw[124];
    if (stream.Read(raw, 1, 40) != 40)
        return Fail("Error reading BMP info");
    BitmapInfoHeader h;
    std::memcpy(&h, raw, 40);
    std::uint32_t masks[3] = {0x7C00, 0x3E0, 0x1F}; // red, green, blue: 5-5-5
    bool masksInHeader = false;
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
    case 52:  // with the colour masks
    case 56:  // and the alpha mask
    case 108: // version 4: colour space
    case 124: // version 5: colour profile
        if (stream.Read(raw + 40, 1, h.biSize - 40) != h.biSize - 40)
            return Fail("Error reading BMP info");
        masksInHeader = true;
        break;
    default:
        return Fail("Error reading BMP info");
    }
    const std::uint16_t bitCount = h.biBitCount;
    const std::uint32_t compression = h.biCompression;
    // Palette entries of three bytes; the longer Windows headers keep four.
    const bool oldStyle = h.biSize == 12 || h.biSize == 64;
    const std::uint32_t headerSize = h.biSize;
    h.biSize = 40;
    const bool topDown = h.biHeight < 0;
    if (topDown) {
        if (h.biHeight == std::numeric_limits<std::int32_t>::min())
            return Fail(kCannotAllocateMemory);
        h.biHeight = -h.biHeight;
    }
    // Other depths carry no pixels we could read; refuse them rather than show garbage.
    if (bitCount != 1 && bitCount != 4 && bitCount != 8 && bitCount != 16 && bitCount != 24 && bitCount != 32)
        return Fail("Error reading BMP info");
    const bool bitfields = compression == kBitfields && (bitCount == 16 || bitCount == 32);
    if (bitfields && masksInHeader) {
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLe32(raw + 40 + 4 * i);
    }
    if (bitCount == 32 && !bitfields)
        masks[0] = 0xFF0000, masks[1] = 0xFF00, masks[2] = 0xFF;
    // A bare DIB's pixels follow its palette at once, so the palette must be
    // read at the length the file gives it; a file header points at the
    // pixels, and there the palette has every entry the depth has.
    const std::uint32_t depthEntries = bitCount <= 8 ? 1u << (bitCount == 1 ? 1 : bitCount <= 4 ? 4 : 8) : 0;
    const std::uint32_t paletteEntries =
        pixelOffset == 0 && h.biClrUsed > 0 && h.biClrUsed < depthEntries ? h.biClrUsed : depthEntries;

    // Refused before anything is allocated: a size no slide has, or pixels
    // the file cannot hold.
    if (h.biWidth > kMaxPictureSide || h.biHeight > kMaxPictureSide)
        return FailFormatted("Picture too large: %d x %d pixels", h.biWidth, h.biHeight);
    if (h.biWidth > 0 && h.biHeight > 0 && (compression == kRgb || bitfields)) {
        // Every row padded to 4 bytes but the last, whose padding some writers leave out.
        const std::uint64_t stride = (std::uint64_t(h.biWidth) * bitCount + 31) / 32 * 4;
        const std::uint64_t needed =
            stride * std::uint64_t(h.biHeight - 1) + (std::uint64_t(h.biWidth) * bitCount + 7) / 8;
        std::uint64_t start = std::uint64_t(p) + pixelOffset;
        if (pixelOffset == 0) {
            start = std::uint64_t(p) + (headerSize == 12 ? 12 : headerSize) + (bitfields && !masksInHeader ? 12 : 0) +
                    paletteEntries * (oldStyle ? 3 : 4);
        }
        const long size = stream.Size();
        const std::uint64_t held = size >= 0 && std::uint64_t(size) > start ? std::uint64_t(size) - start : 0;
        if (size >= 0 && held < needed)
            return FailFormatted("Truncated BMP: %llu of %llu bytes of pixels", static_cast<unsigned long long>(held),
                                 static_cast<unsigned long long>(needed));
    }

    header = h;
    if (!Allocate(h.biWidth, h.biHeight, bitCount, ImageFormat::Bmp))
        return Fail(kCannotAllocateMemory);
    dpiX = DpiFromPelsPerMeter(header.biXPelsPerMeter);
    dpiY = DpiFromPelsPerMeter(header.biYPelsPerMeter);

    if (std::uint8_t* pal = Palette()) {
        // Entries the file does not hold stay black.
        const std::uint32_t entries = std::min(paletteEntries, header.biClrUsed);
        std::memset(pal, 0, std::size_t(header.biClrUsed) * 4);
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

    // Bit-field masks follow a 40-byte info header, before any gap up to the pixels.
    if (bitfields && !masksInHeader) {
        std::uint8_t bytes[12] = {};
        stream.Read(bytes, 1, 12);
        for (int i = 0; i < 3; ++i)
            masks[i] = ReadLe32(bytes + 4 * i);
    }

    if (pixelOffset != 0)
        stream.Seek(p + static_cast<long>(pixelOffset), 0);

    std::uint8_t* const rows = Bits();
    switch (bitCount) {
    case 1:
    case 4:
    case 8:
        if (compression == kRgb) {
            if (!ReadOrClear(stream, rows, header.biSizeImage))
                return Fail(kPictureCancelled);
        } else if (compression == kRle8 || compression == kRle4) {
            if (!DecodeRle(stream, compression == kRle4))
                return Fail(kPictureCancelled);
        } else {
            return Fail("compression type not supported");
        }
        break;
    case 24:
        if (compression != kRgb)
            return Fail("unknown compression");
        if (!ReadOrClear(stream, rows, header.biSizeImage))
            return Fail(kPictureCancelled);
        break;
    case 16: {
        // 16-bit rows are never longer than the 24-bit rows they become.
        std::size_t stride16 = (std::size_t(Width()) + 1) / 2 * 4;
        if (!ReadOrClear(stream, rows, stride16 * std::size_t(Height()))
            || !ExpandBitfields(masks[0], masks[1], masks[2]))
            return Fail(kPictureCancelled);
        break;
    }
    case 32: {
        if (compression != kRgb && compression != kBitfields)
            return Fail("unknown compression");
        std::uint64_t bytes = std::uint64_t(Width()) * std::uint64_t(Height()) * 4;
        auto* temp = bytes <= AllocationLimit() ? static_cast<std::uint8_t*>(std::malloc(bytes)) : nullptr;
        if (!temp)
            return Fail("can't allocate memory");
        bool whole = ReadOrClear(stream, temp, bytes);
        const std::uint8_t* src = temp;
        for (std::int32_t y = 0; whole && y < Height(); ++y) {
            if (RunCancelRequested()) {
                whole = false;
                break;
            }
            std::uint8_t* out = rows + std::size_t(y) * rowStride;
            for (std::int32_t x = 0; x < Width(); ++x, src += 4) {
                const std::uint32_t v = ReadLe32(src);
                out[x * 3] = Channel(v, masks[2]);
                out[x * 3 + 1] = Channel(v, masks[1]);
                out[x * 3 + 2] = Channel(v, masks[0]);
            }
        }
        std::free(temp);
        if (!whole)
            return Fail(kPictureCancelled);
        break;
    }
    }

    if (topDown && !MirrorVertically())
        return Fail(kCannotAllocateMemory);
    return true;
}

bool BmpImage::DecodeRle(ImageStream& stream, bool rle4)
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
    for (std::uint32_t steps = 0; y < h; ++steps) {
        // Damaged runs can take long to reach the end; a cancelled run stops.
        if (steps % 65536 == 0 && RunCancelRequested())
            return false;
        int count = stream.GetByte();
        int value = stream.GetByte();
        if (count < 0 || value < 0) {
            truncated = true;
            return true;
        }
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
            return true;
        case 2: { // move by dx, dy
            int dx = stream.GetByte(), dy = stream.GetByte();
            if (dx < 0 || dy < 0) {
                truncated = true;
                return true;
            }
            x += dx;
            y += dy;
            break;
        }
        default: { // literal pixels, padded to a 16-bit boundary
            const int n = value;
            int bytes = rle4 ? (n + 1) / 2 : n;
            for (int i = 0, pixel = 0; i < bytes; ++i) {
                int b = stream.GetByte();
                if (b < 0) {
                    truncated = true;
                    return true;
                }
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
    return true;
}

bool BmpImage::ExpandBitfields(std::uint32_t redMask, std::uint32_t greenMask, std::uint32_t blueMask)
{
    const std::size_t stride16 = (std::size_t(Width()) + 1) / 2 * 4;
    std::uint8_t* const rows = Bits();
    // In place, last row and last pixel first: each 24-bit pixel lies at or
    // beyond the 16-bit pixel it comes from.
    for (std::int32_t y = Height(); y-- > 0;) {
        if (RunCancelRequested())
            return false;
        for (std::int32_t x = Width(); x-- > 0;) {
            const std::uint8_t* in = rows + std::size_t(y) * stride16 + std::size_t(x) * 2;
            std::uint32_t v = ReadLe16(in);
            std::uint8_t* out = rows + std::size_t(y) * rowStride + std::size_t(x) * 3;
            out[0] = Channel(v, blueMask);
            out[1] = Channel(v, greenMask);
            out[2] = Channel(v, redMask);
        }
    }
    return true;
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
