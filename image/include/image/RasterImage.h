#pragma once
// The in-memory picture: one device-independent bitmap block (40-byte info
// header, palette of 4-byte entries, bottom-up rows padded to 4 bytes).

#include <bit>
#include <cstddef>
#include <cstdint>

namespace slidewell {

static_assert(std::endian::native == std::endian::little, "the bitmap layouts are little-endian");

// The largest picture read or made, each way, in pixels; together with the
// allocation limit it keeps a lying header from taking the machine's memory.
inline constexpr std::int32_t kMaxPictureSide = 16384;

// The reason a reader gives when the run was cancelled while it read.
inline constexpr const char* kPictureCancelled = "Cancelled";

enum class ImageFormat : std::int32_t { Unknown = 0, Bmp = 1, Jpeg = 2, Metafile = 3 };

// BITMAPINFOHEADER.
struct BitmapInfoHeader {
    std::uint32_t biSize;
    std::int32_t biWidth;
    std::int32_t biHeight;
    std::uint16_t biPlanes;
    std::uint16_t biBitCount;
    std::uint32_t biCompression;
    std::uint32_t biSizeImage;
    std::int32_t biXPelsPerMeter;
    std::int32_t biYPelsPerMeter;
    std::uint32_t biClrUsed;
    std::uint32_t biClrImportant;
};
static_assert(sizeof(BitmapInfoHeader) == 40);

class Canvas;
class ImageStream;
struct CanvasRect;

class RasterImage {
public:
    explicit RasterImage(ImageFormat format = ImageFormat::Unknown);
    RasterImage(const RasterImage& source, bool withPixels);
    virtual ~RasterImage();
    RasterImage(const RasterImage&) = delete;
    RasterImage& operator=(const RasterImage&) = delete;

    void InitDefaults(ImageFormat format);
    std::uint8_t* Allocate(std::int32_t width, std::int32_t height, std::uint32_t bitsPerPixel, ImageFormat format);
    void Release();
    void TakeOver(RasterImage& source);
    void Borrow(RasterImage& source);
    void CopySettingsFrom(const RasterImage& source);
    void CopyFrom(const RasterImage& source, bool withPixels);

    std::int32_t Width() const { return header.biWidth; }
    std::int32_t Height() const { return header.biHeight; }
    std::uint16_t Depth() const { return header.biBitCount; }
    bool IsEmpty() const { return dib == nullptr; }
    std::uint8_t* Palette() const;
    std::uint32_t PaletteSize() const { return header.biClrUsed * 4; }
    std::uint8_t* Bits() const;
    std::size_t DibSize() const { return std::size_t(PaletteSize()) + header.biSizeImage + header.biSize; }

    std::uint32_t PaletteColor(std::uint32_t index) const;
    void SetPalette(const std::uint8_t* entries, std::uint32_t count);
    void FillGreyPalette();
    bool HasGreyPalette() const;
    std::uint8_t NearestPaletteIndex(std::uint32_t colour);

    std::uint8_t ReadIndex(std::int32_t x, std::int32_t y) const;
    void WriteIndex(std::int32_t x, std::int32_t y, std::uint8_t index);
    std::uint32_t ReadPixel(std::int32_t x, std::int32_t y) const;
    void WritePixel(std::int32_t x, std::int32_t y, std::uint32_t colour);
    void WritePixelRgb(std::int32_t x, std::int32_t y, std::uint32_t gdiColour);
    void SwapRedBlue(std::uint8_t* buffer, std::int32_t length) const;

    void SetDpiX(std::int32_t dpi);
    void SetDpiY(std::int32_t dpi);

    bool RaiseBitDepth(std::uint32_t bits);
    bool MirrorVertically();

    // Reading and writing files and streams.
    bool LoadFile(const char* path, ImageFormat format);
    bool DecodeStream(ImageStream& stream, ImageFormat format);
    bool EncodeStream(ImageStream& stream, ImageFormat format);
    bool EncodeToBuffer(std::uint8_t*& buffer, std::size_t& size, ImageFormat format);

    // Scaling and drawing. method: 0 area averaging or bilinear, 1 nearest, 2 bicubic.
    bool Resize(std::int32_t newWidth, std::int32_t newHeight, std::int32_t method = 0,
                RasterImage* destination = nullptr);
    std::int32_t DrawTo(Canvas* dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                        const CanvasRect* clip = nullptr);
    void LoadFromBitmap(const Canvas* bitmap);

    void SetLastError(const char* text);

    // Largest DIB block Allocate hands out (512 MiB unless set); bigger
    // requests fail like a full heap.
    static void SetAllocationLimit(std::size_t bytes);
    static std::size_t AllocationLimit();

    std::uint8_t* dib = nullptr;
    BitmapInfoHeader header{};
    // The settings block: copied as one unit by TakeOver, Borrow, CopySettingsFrom, CopyFrom.
    std::uint32_t rowStride = 0;
    std::uint8_t* bits = nullptr;
    RasterImage* borrowedFrom = nullptr;
    ImageFormat format = ImageFormat::Unknown;
    char lastError[256] = {};
    std::uint8_t jpegQuality = 0;
    std::int32_t dpiX = 0;
    std::int32_t dpiY = 0;
    std::uint32_t cachedColor = 0;
    std::uint8_t cachedIndex = 0;
    bool cacheValid = false;
    // The file ended before all its pixels: the rest of the picture is blank.
    bool truncated = false;

protected:
    void CopySettingsBlock(const RasterImage& source);
    void ClearSettingsBlock();

private:
    // False when the run was cancelled on the way.
    bool FillAreaAverage(RasterImage& out) const;
    void FillBilinear(RasterImage& out, float sx, float sy) const;
    void FillNearest(RasterImage& out, float sx, float sy) const;
    void FillBicubic(RasterImage& out, float sx, float sy) const;
};

} // namespace slidewell
