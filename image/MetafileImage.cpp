/*
 * Loads a Windows metafile, with or without a placeable header, or an enhanced metafile from an
 * ImageStream, and renders it into a 24-bit bottom-up bitmap. DecodeMetafile tries ReadPlaceable
 * first, then ReadEnhanced from the same position, each of which reads the records into a malloc'd
 * block and derives a pixel size and frame. The size may be forced by the caller and is then
 * clamped to kMaxSide; a cairo surface painted with the window colour is drawn on by the
 * MetafilePlayer routines and copied into the bitmap. screenDpi is one value shared by every
 * MetafileImage, and saving is not supported.
 */
#include "image/MetafileImage.h"

#include "base/LittleEndian.h"
#include "image/ImageStream.h"
#include "image/MetafilePlayer.h"

#include <cairo.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

namespace slidewell {

namespace {
// Pixels per inch used to turn a placeable header's logical units into pixels; changed only
// through SetScreenDpi.
int screenDpi = 96;

constexpr std::uint32_t kPlaceableKey = 0x9AC6CDD7;
constexpr std::uint32_t kEmfSignature = 0x464D4520; // " EMF"

// Blocks come from std::malloc, so they must be released with std::free.
struct FreeDeleter {
    void operator()(void* p) const { std::free(p); }
};
using Block = std::unique_ptr<std::uint8_t, FreeDeleter>;

// The metafile as read from the stream: which kind, its records, its frame.
struct LoadedMetafile {
    // True for records played by PlayWindowsMetafile, false for the enhanced player.
    bool windows = false;
    Block data;
    std::size_t size = 0;
    MetafileFrame frame;
    // Pixel size before any forcing or clamping.
    std::int64_t width = 0, height = 0;
    // A length over the cap, which was not read.
    std::uint64_t refusedLength = 0;
};

// Whether length bytes may be read whole; notes the length when not.
bool WithinCap(std::uint64_t length, LoadedMetafile& out)
{
    if (length <= MetafileImage::kMaxBytes)
        return true;
    out.refusedLength = length;
    return false;
}

// Accepts a placeable header at p, then checks the metafile header after it and reads the metafile
// itself, without the placeable header, into out.
bool ReadPlaceable(ImageStream& stream, long p, long total, LoadedMetafile& out)
{
    std::uint8_t ph[22];
    if (stream.Read(ph, 1, 22) != 22)
        return false;
    // The check word is the XOR of the first ten 16-bit words, compared with the word at byte 20.
    std::uint16_t checksum = 0;
    for (int i = 0; i < 10; ++i)
        checksum ^= ReadLe16(ph + i * 2);
    const std::int16_t left = static_cast<std::int16_t>(ReadLe16(ph + 6)), top = static_cast<std::int16_t>(ReadLe16(ph + 8));
    const std::int16_t right = static_cast<std::int16_t>(ReadLe16(ph + 10)), bottom = static_cast<std::int16_t>(ReadLe16(ph + 12));
    // Logical units per inch; only 1 to 2540 is accepted, so the divisions below never divide by
    // zero.
    const int inch = ReadLe16(ph + 14);
    if (ReadLe32(ph) != kPlaceableKey || checksum != ReadLe16(ph + 20) || inch < 1 || inch > 2540)
        return false;

    std::uint8_t mh[18];
    if (stream.Read(mh, 1, 18) != 18)
        return false;
    // Only record types 1 and 2 are accepted.
    const std::uint16_t type = ReadLe16(mh);
    // The header stores the size in 16-bit words; doubled here into bytes.
    const std::uint64_t length = std::uint64_t(ReadLe32(mh + 6)) * 2;
    if ((type != 1 && type != 2) || length < 18 || length > std::uint64_t(total))
        return false;
    const long start = p + 22;
    // The length must fit in what remains after the placeable header, and under the byte cap.
    if (length > std::uint64_t(total - start) || !WithinCap(length, out))
        return false;
    // Seeks back to start so the block includes the 18-byte header read above.
    Block block(static_cast<std::uint8_t*>(std::malloc(static_cast<std::size_t>(length))));
    if (!block || !stream.Seek(start, 0) || stream.Read(block.get(), 1, length) != length)
        return false;

    out.windows = true;
    out.data = std::move(block);
    out.size = static_cast<std::size_t>(length);
    // Example: a width of 1440 units at 1440 units per inch and 96 screen dpi gives 96 pixels.
    out.width = std::int64_t(right - left) * screenDpi / inch;
    out.height = std::int64_t(bottom - top) * screenDpi / inch;
    out.frame.left = left;
    out.frame.top = top;
    out.frame.right = right;
    out.frame.bottom = bottom;
    return true;
}

// Reads an enhanced metafile at p; the whole rest of the stream is taken as its records.
bool ReadEnhanced(ImageStream& stream, long p, long total, LoadedMetafile& out)
{
    // Seeks to p first, so a failed ReadPlaceable leaves no position to undo.
    if (!stream.Seek(p, 0) || total - p < 88)
        return false;
    std::uint8_t head[88];
    if (stream.Read(head, 1, 88) != 88)
        return false;
    const std::uint32_t headerSize = ReadLe32(head + 4);
    // Record type 1, the signature and a header size that fits in the stream are all required.
    if (ReadLe32(head) != 1 || ReadLe32(head + 40) != kEmfSignature || headerSize < 88 || headerSize > std::uint64_t(total - p))
        return false;
    // The cap applies to everything from p to the end, not just to the header.
    if (!WithinCap(std::uint64_t(total - p), out))
        return false;
    const std::size_t size = static_cast<std::size_t>(total - p);
    Block block(static_cast<std::uint8_t*>(std::malloc(size)));
    if (!block || !stream.Seek(p, 0) || stream.Read(block.get(), 1, size) != size)
        return false;
    // The frame is taken from four signed 32-bit fields at bytes 8 to 20.
    const std::int32_t left = static_cast<std::int32_t>(ReadLe32(head + 8)), top = static_cast<std::int32_t>(ReadLe32(head + 12));
    const std::int32_t right = static_cast<std::int32_t>(ReadLe32(head + 16)), bottom = static_cast<std::int32_t>(ReadLe32(head + 20));
    out.windows = false;
    out.data = std::move(block);
    out.size = size;
    // Computed in 64 bits, so widely spread bounds cannot overflow.
    out.width = std::int64_t(right) - left;
    out.height = std::int64_t(bottom) - top;
    out.frame.left = left;
    out.frame.top = top;
    out.frame.right = right;
    out.frame.bottom = bottom;
    return true;
}
} // namespace

void MetafileImage::SetScreenDpi(int dpi) { screenDpi = dpi; }
int MetafileImage::ScreenDpi() { return screenDpi; }

// A non-zero forcedWidth or forcedHeight replaces the metafile's own size on that axis.
bool MetafileImage::DecodeMetafile(ImageStream& stream, std::int32_t forcedWidth, std::int32_t forcedHeight)
{
    const long p = stream.Tell();
    const long total = stream.Size();
    // A negative position or a size before it means the stream cannot be measured.
    if (p < 0 || total < p) {
        SetLastError("corrupted WMF");
        return false;
    }
    LoadedMetafile mf;
    // ReadEnhanced runs only when ReadPlaceable fails, and starts again from p.
    if (!ReadPlaceable(stream, p, total, mf) && !ReadEnhanced(stream, p, total, mf)) {
        // refusedLength is set only when a length went over the cap, which gets its own message.
        if (mf.refusedLength) {
            char text[sizeof lastError];
            std::snprintf(text, sizeof text, "Metafile too large: %llu bytes (at most %llu MiB)",
                          static_cast<unsigned long long>(mf.refusedLength),
                          static_cast<unsigned long long>(kMaxBytes >> 20));
            SetLastError(text);
        } else {
            SetLastError("corrupted WMF");
        }
        return false;
    }
    // A zero size on either axis is rejected before any forcing.
    std::int64_t w = mf.width, h = mf.height;
    if (w == 0 || h == 0) {
        SetLastError("empty WMF");
        return false;
    }
    if (forcedWidth)
        w = forcedWidth;
    if (forcedHeight)
        h = forcedHeight;
    // Keeps the aspect ratio: a picture twice as wide as tall and wider than kMaxSide becomes
    // kMaxSide wide and half that tall.
    if (w > kMaxSide) {
        h = h * kMaxSide / w;
        w = kMaxSide;
    }
    // Applied after the width clamp, so both sides end within kMaxSide.
    if (h > kMaxSide) {
        w = w * kMaxSide / h;
        h = kMaxSide;
    }
    // A size GDI could not make a bitmap of fails without a text of its own.
    if (w <= 0 || h <= 0)
        return false;

    // Allocate sets lastError itself when it fails, if it does so at all.
    if (!Allocate(static_cast<std::int32_t>(w), static_cast<std::int32_t>(h), 24, ImageFormat::Metafile))
        return false;
    // A surface the size of the bitmap, whose rows are copied below.
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, static_cast<int>(w), static_cast<int>(h));
    if (cairo_surface_status(surface) != CAIRO_STATUS_SUCCESS) {
        cairo_surface_destroy(surface);
        Release();
        return false;
    }
    cairo_t* cr = cairo_create(surface);
    const std::uint32_t window = kWindowColour;
    // The colour keeps red in its low byte, then green, then blue.
    cairo_set_source_rgb(cr, (window & 0xFF) / 255.0, (window >> 8 & 0xFF) / 255.0, (window >> 16 & 0xFF) / 255.0);
    cairo_paint(cr);

    // The players are given the final pixel size to fit the frame into.
    mf.frame.width = double(w);
    mf.frame.height = double(h);
    const Playback played = mf.windows ? PlayWindowsMetafile(cr, mf.data.get(), mf.size, mf.frame)
                                       : PlayEnhancedMetafile(cr, mf.data.get(), mf.size, mf.frame);
    cairo_destroy(cr);
    // Both the surface and the bitmap are released, so a failed playback leaves no picture behind.
    if (played != Playback::Finished) {
        cairo_surface_destroy(surface);
        Release();
        SetLastError(played == Playback::Cancelled ? kPictureCancelled
                                                   : "Metafile too costly to draw: more records or painting than "
                                                     "a picture of its size needs");
        return false;
    }
    // Required before reading the surface's memory directly.
    cairo_surface_flush(surface);

    // Surface rows run top to bottom as 32-bit x-r-g-b words; the picture's rows bottom-up as b-g-r.
    const unsigned char* pixels = cairo_image_surface_get_data(surface);
    const int stride = cairo_image_surface_get_stride(surface);
    // Surface row y goes to bitmap row Height() - 1 - y, so the top row ends up last in memory.
    for (std::int32_t y = 0; y < Height(); ++y) {
        const std::uint32_t* in = reinterpret_cast<const std::uint32_t*>(pixels + std::size_t(y) * stride);
        std::uint8_t* out = Bits() + std::size_t(Height() - 1 - y) * rowStride;
        for (std::int32_t x = 0; x < Width(); ++x) {
            // Each word's low byte is blue, then green, then red; the top byte is dropped.
            out[x * 3] = static_cast<std::uint8_t>(in[x]);
            out[x * 3 + 1] = static_cast<std::uint8_t>(in[x] >> 8);
            out[x * 3 + 2] = static_cast<std::uint8_t>(in[x] >> 16);
        }
    }
    cairo_surface_destroy(surface);
    return true;
}

// Always fails; with a null stream no error text is set.
bool MetafileImage::EncodeMetafile(ImageStream* stream)
{
    if (stream)
        SetLastError("Save WMF not supported");
    return false;
}

} // namespace slidewell
