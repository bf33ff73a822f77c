/*
 * Holds a device-independent bitmap (a 40-byte header, an optional palette and padded pixel rows)
 * in one malloc'd block, together with settings such as dpi, quality and a nearest-colour cache.
 * Allocate builds the block, Release frees it unless it is borrowed, and TakeOver, Borrow and
 * CopyFrom move, share or duplicate it. Pixel accessors step rows by rowStride, going through
 * palette indices at 1, 4 and 8 bits and reading blue-green-red bytes at 24 bits. RaiseBitDepth
 * and MirrorVertically build a second image and TakeOver its block.
 */
#include "image/RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace slidewell {

namespace {
// Beyond any slide picture; a header asking for more is treated like a full heap.
std::size_t allocationLimit = std::size_t(512) << 20;

// NaN fails the first test and becomes the minimum.
std::int32_t ClampToInt32(double v)
{
    if (!(v > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (v >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}
} // namespace

// The limit is shared by every image.
void RasterImage::SetAllocationLimit(std::size_t bytes) { allocationLimit = bytes; }
std::size_t RasterImage::AllocationLimit() { return allocationLimit; }

RasterImage::RasterImage(ImageFormat fmt) { InitDefaults(fmt); }

RasterImage::RasterImage(const RasterImage& source, bool withPixels)
{
    InitDefaults(source.format);
    CopyFrom(source, withPixels);
}

RasterImage::~RasterImage() { Release(); }

// Leaves dib and header alone; callers reset or replace them separately.
void RasterImage::ClearSettingsBlock()
{
    rowStride = 0;
    bits = nullptr;
    borrowedFrom = nullptr;
    format = ImageFormat::Unknown;
    std::memset(lastError, 0, sizeof lastError);
    jpegQuality = 0;
    dpiX = dpiY = 0;
    cachedColor = 0;
    cachedIndex = 0;
    cacheValid = false;
    truncated = false;
}

// bits and borrowedFrom are copied as raw pointers into the source's block, so callers that need a
// block of their own clear them afterwards.
void RasterImage::CopySettingsBlock(const RasterImage& s)
{
    if (&s == this)
        return;
    rowStride = s.rowStride;
    bits = s.bits;
    borrowedFrom = s.borrowedFrom;
    format = s.format;
    std::memcpy(lastError, s.lastError, sizeof lastError);
    jpegQuality = s.jpegQuality;
    dpiX = s.dpiX;
    dpiY = s.dpiY;
    cachedColor = s.cachedColor;
    cachedIndex = s.cachedIndex;
    cacheValid = s.cacheValid;
    truncated = s.truncated;
}

void RasterImage::InitDefaults(ImageFormat fmt)
{
    dib = nullptr;
    header = BitmapInfoHeader{};
    header.biSize = 40;
    ClearSettingsBlock();
    format = fmt;
    jpegQuality = 75;
    dpiX = dpiY = 96;
    // 3780 pixels per metre agrees with the 96 dpi just set.
    header.biXPelsPerMeter = header.biYPelsPerMeter = 3780;
}

std::uint8_t* RasterImage::Allocate(std::int32_t width, std::int32_t height, std::uint32_t bitsPerPixel,
                                    ImageFormat fmt)
{
    Release();
    // Depth rounds up to 1, 4, 8 or 24, so 2 becomes 4 and 16 or 32 becomes 24.
    std::uint16_t depth = bitsPerPixel <= 1 ? 1 : bitsPerPixel <= 4 ? 4 : bitsPerPixel <= 8 ? 8 : 24;
    header.biClrUsed = depth == 1 ? 2 : depth == 4 ? 16 : depth == 8 ? 256 : 0;
    header.biWidth = width;
    header.biHeight = height;
    header.biBitCount = depth;
    header.biPlanes = 1;
    header.biCompression = 0;
    header.biClrImportant = 0;
    format = fmt;
    // Sizes are checked in 64 bits so that no header can make the block smaller than its rows.
    std::uint64_t stride = (std::uint64_t(std::uint32_t(width)) * depth + 31) / 32 * 4;
    // Rows pad to 4 bytes: width 10 gives (40+31)/32*4 = 8 bytes at 4 bits and 32 bytes at 24
    // bits.
    std::uint64_t image = stride * std::uint64_t(std::uint32_t(height));
    rowStride = static_cast<std::uint32_t>(stride);
    header.biSizeImage = static_cast<std::uint32_t>(image);
    // The header and rowStride are already updated when this returns null.
    if (width <= 0 || height <= 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
        image > std::numeric_limits<std::uint32_t>::max())
        return nullptr;
    std::uint64_t total = std::uint64_t(PaletteSize()) + 40 + image;
    if (total > allocationLimit)
        return nullptr;
    dib = static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(total)));
    if (!dib)
        return nullptr;
    borrowedFrom = nullptr;
    // The palette is zeroed; the pixel bytes are left as malloc gave them.
    std::memset(dib + 40, 0, PaletteSize());
    std::memcpy(dib, &header, 40);
    bits = Bits();
    return dib;
}

void RasterImage::Release()
{
    // A borrowed block belongs to the image it was borrowed from.
    if (borrowedFrom)
        return;
    std::free(dib);
    dib = nullptr;
}

// Ownership of the block moves here, and the source is left empty with no block.
void RasterImage::TakeOver(RasterImage& source)
{
    if (&source == this)
        return;
    Release();
    header = source.header;
    CopySettingsBlock(source);
    dib = source.dib;
    source.dib = nullptr;
    source.header = BitmapInfoHeader{};
    source.ClearSettingsBlock();
}

void RasterImage::Borrow(RasterImage& source)
{
    if (&source == this)
        return;
    Release();
    header = source.header;
    CopySettingsBlock(source);
    dib = source.dib;
    // dib points into the source's block, which Release here will not free.
    borrowedFrom = &source;
}

void RasterImage::CopySettingsFrom(const RasterImage& source)
{
    // Takes the settings only while no block is held, and keeps none of the source's pointers.
    if (!dib) {
        CopySettingsBlock(source);
        borrowedFrom = nullptr;
        bits = nullptr;
    }
}

void RasterImage::CopyFrom(const RasterImage& source, bool withPixels)
{
    if (&source == this)
        return;
    Release();
    CopySettingsBlock(source);
    borrowedFrom = nullptr;
    bits = nullptr;
    Allocate(source.Width(), source.Height(), source.Depth(), source.format);
    // If Allocate failed, dib is null and neither copy does anything. Without pixels, only the
    // palette is copied, at most biClrUsed entries.
    if (withPixels && dib && source.dib)
        std::memcpy(dib, source.dib, DibSize());
    else
        SetPalette(source.Palette(), 256);
}

std::uint8_t* RasterImage::Palette() const
{
    return dib && header.biClrUsed ? dib + 40 : nullptr;
}

std::uint8_t* RasterImage::Bits() const
{
    if (!dib)
        return nullptr;
    // The pixels start after the header size stored at the front of the block plus the palette.
    std::uint32_t headerSize;
    std::memcpy(&headerSize, dib, 4);
    return dib + headerSize + PaletteSize();
}

std::uint32_t RasterImage::PaletteColor(std::uint32_t index) const
{
    // The index is masked to 8 bits; an index at or beyond biClrUsed gives 0.
    index &= 0xFF;
    const std::uint8_t* pal = Palette();
    if (!pal || index >= header.biClrUsed)
        return 0;
    std::uint32_t c;
    std::memcpy(&c, pal + index * 4, 4);
    return c;
}

void RasterImage::SetPalette(const std::uint8_t* entries, std::uint32_t count)
{
    std::uint8_t* pal = Palette();
    if (!entries || !pal)
        return;
    // Copies the smaller of count and biClrUsed entries. The nearest-colour cache is dropped
    // because the palette changed.
    std::memmove(pal, entries, std::size_t(std::min(header.biClrUsed, count)) * 4);
    cacheValid = false;
}

void RasterImage::FillGreyPalette()
{
    std::uint8_t* pal = Palette();
    if (!pal || header.biClrUsed < 2)
        return;
    // For example, 16 entries step by 17 for 0 to 255, and 2 entries give 0 and 255.
    std::uint32_t step = 255 / (header.biClrUsed - 1);
    for (std::uint32_t i = 0; i < header.biClrUsed; ++i) {
        std::uint8_t v = static_cast<std::uint8_t>(i * step);
        pal[i * 4] = pal[i * 4 + 1] = pal[i * 4 + 2] = v;
    }
}

bool RasterImage::HasGreyPalette() const
{
    const std::uint8_t* pal = Palette();
    if (!pal)
        return false;
    for (std::uint32_t i = 0; i < header.biClrUsed; ++i) {
        const std::uint8_t* e = pal + i * 4;
        // Entry i must hold i in each channel.
        if (e[0] != i || e[1] != i || e[2] != i)
            return false;
    }
    return true;
}

std::uint8_t RasterImage::NearestPaletteIndex(std::uint32_t colour)
{
    const std::uint8_t* pal = Palette();
    if (!pal)
        return 0;
    // Repeated lookups of the same colour reuse the last answer.
    if (cacheValid && colour == cachedColor)
        return cachedIndex;
    cachedColor = colour;
    cacheValid = true;
    int b = colour & 0xFF, g = (colour >> 8) & 0xFF, r = (colour >> 16) & 0xFF;
    // Above the largest possible distance, 3 * 255² = 195075, so some entry is always chosen. An
    // exact match stops the search, and ties keep the lower index.
    long best = 200000;
    std::uint8_t bestIndex = 0;
    for (std::uint32_t i = 0; i < header.biClrUsed; ++i) {
        const std::uint8_t* e = pal + i * 4;
        long d = long(e[0] - b) * (e[0] - b) + long(e[1] - g) * (e[1] - g) + long(e[2] - r) * (e[2] - r);
        if (d == 0) {
            bestIndex = static_cast<std::uint8_t>(i);
            break;
        }
        if (d < best) {
            best = d;
            bestIndex = static_cast<std::uint8_t>(i);
        }
    }
    cachedIndex = bestIndex;
    return bestIndex;
}

std::uint8_t RasterImage::ReadIndex(std::int32_t x, std::int32_t y) const
{
    if (!dib || !header.biClrUsed || x < 0 || y < 0 || x >= Width() || y >= Height())
        return 0;
    const std::uint8_t* row = Bits() + std::size_t(y) * rowStride;
    switch (header.biBitCount) {
    case 8:
        return row[x];
    case 4:
        // At 4 bits the high nibble is the left pixel; at 1 bit the most significant bit is.
        return (x & 1) ? row[x >> 1] & 0x0F : row[x >> 1] >> 4;
    case 1:
        return (row[x >> 3] >> (7 - (x & 7))) & 1;
    default:
        return 0;
    }
}

void RasterImage::WriteIndex(std::int32_t x, std::int32_t y, std::uint8_t index)
{
    if (!dib || !header.biClrUsed || x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    std::uint8_t* row = Bits() + std::size_t(y) * rowStride;
    switch (header.biBitCount) {
    case 8:
        row[x] = index;
        break;
    case 4: {
        std::uint8_t& b = row[x >> 1];
        b = (x & 1) ? (b & 0xF0) | (index & 0x0F) : (b & 0x0F) | (index & 0x0F) << 4;
        break;
    }
    case 1: {
        std::uint8_t mask = 0x80 >> (x & 7);
        std::uint8_t& b = row[x >> 3];
        b = (index & 1) ? b | mask : b & ~mask;
        break;
    }
    default:
        break;
    }
}

std::uint32_t RasterImage::ReadPixel(std::int32_t x, std::int32_t y) const
{
    if (!dib)
        return 0;
    if (x < 0 || y < 0 || x >= Width() || y >= Height()) {
        // A point outside the image reads as pixel (0,0); one level of recursion is enough because
        // (0,0) is inside any allocated image.
        if (x == 0 && y == 0)
            return 0;
        return ReadPixel(0, 0);
    }
    if (header.biClrUsed)
        return PaletteColor(ReadIndex(x, y)) & 0x00FFFFFF;
    const std::uint8_t* p = Bits() + std::size_t(y) * rowStride + std::size_t(x) * 3;
    return p[0] | std::uint32_t(p[1]) << 8 | std::uint32_t(p[2]) << 16;
}

void RasterImage::WritePixel(std::int32_t x, std::int32_t y, std::uint32_t colour)
{
    if (!dib || x < 0 || y < 0 || x >= Width() || y >= Height())
        return;
    if (header.biClrUsed) {
        // Paletted images store the closest palette entry instead of the colour itself.
        WriteIndex(x, y, NearestPaletteIndex(colour));
        return;
    }
    std::uint8_t* p = Bits() + std::size_t(y) * rowStride + std::size_t(x) * 3;
    p[0] = static_cast<std::uint8_t>(colour);
    p[1] = static_cast<std::uint8_t>(colour >> 8);
    p[2] = static_cast<std::uint8_t>(colour >> 16);
}

void RasterImage::WritePixelRgb(std::int32_t x, std::int32_t y, std::uint32_t c)
{
    // Swaps the low and third bytes, so 0x112233 is stored as 0x332211.
    WritePixel(x, y, (c & 0xFF00FF00) | (c & 0xFF) << 16 | (c >> 16 & 0xFF));
}

void RasterImage::SwapRedBlue(std::uint8_t* buffer, std::int32_t length) const
{
    if (header.biClrUsed || !buffer)
        return;
    if (length > std::int32_t(rowStride))
        length = std::int32_t(rowStride);
    if (length <= 0)
        return;
    // Whole groups only run past length when it is not a multiple of 3; callers leave room.
    for (std::int32_t i = 0, n = (length - 1) / 3 + 1; i < n; ++i)
        std::swap(buffer[i * 3], buffer[i * 3 + 2]);
}

void RasterImage::SetDpiX(std::int32_t dpi)
{
    dpiX = dpi;
    // 39.37 inches per metre, rounded, so 96 dpi gives 3780.
    header.biXPelsPerMeter = ClampToInt32(std::floor(dpi * 39.37007874015748 + 0.5));
}

void RasterImage::SetDpiY(std::int32_t dpi)
{
    dpiY = dpi;
    header.biYPelsPerMeter = ClampToInt32(std::floor(dpi * 39.37007874015748 + 0.5));
}

void RasterImage::SetLastError(const char* text)
{
    // Long text is cut to fit and always ends with a zero.
    std::strncpy(lastError, text, sizeof lastError - 1);
    lastError[sizeof lastError - 1] = '\0';
}

bool RasterImage::RaiseBitDepth(std::uint32_t newBits)
{
    if (!dib)
        return false;
    // Going to 24 bits reads each pixel through the palette. Going to 4 or 8 bits copies indices
    // and the palette, and lowering the depth fails.
    if (newBits == 24) {
        if (Depth() == 24)
            return true;
        RasterImage raised(ImageFormat::Unknown);
        // Carries dpi, quality and other settings into the new image before it allocates.
        raised.CopySettingsFrom(*this);
        // Unlike a silent empty result, a failed allocation is reported.
        if (!raised.Allocate(Width(), Height(), 24, format))
            return false;
        for (std::int32_t y = 0; y < Height(); ++y) {
            std::uint8_t* out = raised.Bits() + std::size_t(y) * raised.rowStride;
            for (std::int32_t x = 0; x < Width(); ++x) {
                std::uint32_t c = ReadPixel(x, y);
                out[x * 3] = static_cast<std::uint8_t>(c);
                out[x * 3 + 1] = static_cast<std::uint8_t>(c >> 8);
                out[x * 3 + 2] = static_cast<std::uint8_t>(c >> 16);
            }
        }
        TakeOver(raised);
        return true;
    }
    if (newBits == 4 || newBits == 8) {
        if (Depth() == newBits)
            return true;
        if (Depth() > newBits)
            return false;
        RasterImage raised(ImageFormat::Unknown);
        raised.CopySettingsFrom(*this);
        if (!raised.Allocate(Width(), Height(), newBits, format))
            return false;
        raised.SetPalette(Palette(), header.biClrUsed);
        for (std::int32_t y = 0; y < Height(); ++y)
            for (std::int32_t x = 0; x < Width(); ++x)
                raised.WriteIndex(x, y, ReadIndex(x, y));
        TakeOver(raised);
        return true;
    }
    return false;
}

bool RasterImage::MirrorVertically()
{
    if (!dib)
        return false;
    // The copy keeps the header and palette but not the pixels; its rows are then filled bottom to
    // top.
    RasterImage mirrored(*this, false);
    if (!mirrored.dib)
        return false;
    const std::int32_t h = Height();
    for (std::int32_t i = 0; i < h; ++i)
        std::memcpy(mirrored.Bits() + std::size_t(i) * rowStride, Bits() + std::size_t(h - 1 - i) * rowStride,
                    rowStride);
    TakeOver(mirrored);
    return true;
}

} // namespace slidewell
