// Format dispatch: reading files and streams by format or by content, and
// writing an image into a stream or a heap block.
#include "image/BmpImage.h"
#include "image/ImageStream.h"
#include "image/JpegImage.h"
#include "image/MetafileImage.h"
#include "image/RasterImage.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace slidewell {

namespace {
// Only these three formats are decoded or encoded by name; any other value makes DecodeStream
// sniff the content.
bool IsNamedFormat(ImageFormat f)
{
    return f == ImageFormat::Bmp || f == ImageFormat::Jpeg || f == ImageFormat::Metafile;
}

// Decodes into a temporary of the format's own class, so a failed attempt leaves target as it was,
// and target takes over the result only on success. On failure the temporary's message is copied
// into errorOut, which must hold sizeof lastError bytes. Any other format returns false and leaves
// errorOut unwritten.
bool DecodeAs(ImageFormat format, ImageStream& stream, RasterImage& target, char* errorOut)
{
    switch (format) {
    case ImageFormat::Bmp: {
        BmpImage temp;
        if (temp.DecodeBmp(stream)) {
            target.TakeOver(temp);
            return true;
        }
        std::memcpy(errorOut, temp.lastError, sizeof temp.lastError);
        return false;
    }
    case ImageFormat::Jpeg: {
        JpegImage temp;
        if (temp.DecodeJpeg(stream)) {
            target.TakeOver(temp);
            return true;
        }
        std::memcpy(errorOut, temp.lastError, sizeof temp.lastError);
        return false;
    }
    case ImageFormat::Metafile: {
        MetafileImage temp;
        if (temp.DecodeMetafile(stream, 0, 0)) {
            target.TakeOver(temp);
            return true;
        }
        std::memcpy(errorOut, temp.lastError, sizeof temp.lastError);
        return false;
    }
    default:
        return false;
    }
}
} // namespace

// Tries the named format first, then reopens the file and detects the format from its content.
// Reopening restarts the read at the beginning of the file. A file that cannot be opened gives
// false without setting lastError.
bool RasterImage::LoadFile(const char* path, ImageFormat fmt)
{
    if (IsNamedFormat(fmt)) {
        std::FILE* f = std::fopen(path, "rb");
        if (!f)
            return false;
        bool ok;
        {
            // The stream does not own f and goes out of scope before fclose.
            FileImageStream stream(f, false);
            ok = DecodeStream(stream, fmt);
        }
        std::fclose(f);
        if (ok)
            return true;
    }
    // Keeps the named format's reason, because the content-detection attempt overwrites lastError.
    char saved[sizeof lastError];
    std::memcpy(saved, lastError, sizeof saved);
    std::FILE* f = std::fopen(path, "rb");
    if (!f)
        return false;
    bool ok;
    {
        FileImageStream stream(f, false);
        ok = DecodeStream(stream, ImageFormat::Unknown);
    }
    std::fclose(f);
    // The named format's reason says more than "unknown format".
    if (!ok && fmt != ImageFormat::Unknown)
        std::memcpy(lastError, saved, sizeof saved);
    return ok;
}

// For Unknown, BMP, JPEG and metafile are tried in that order, with the stream rewound to its
// starting position after each failure; the reasons those attempts give are discarded. Any other
// format value goes straight to the generic message.
bool RasterImage::DecodeStream(ImageStream& stream, ImageFormat fmt)
{
    if (IsNamedFormat(fmt))
        return DecodeAs(fmt, stream, *this, lastError);
    if (fmt == ImageFormat::Unknown) {
        const long start = stream.Tell();
        char discarded[sizeof lastError];
        for (ImageFormat f : {ImageFormat::Bmp, ImageFormat::Jpeg, ImageFormat::Metafile}) {
            if (DecodeAs(f, stream, *this, discarded))
                return true;
            stream.Seek(start, 0);
        }
    }
    SetLastError("Decode: Unknown or wrong format");
    return false;
}

// The temporary borrows this image's pixels for the encoder. Its error message is copied back on
// failure.
bool RasterImage::EncodeStream(ImageStream& stream, ImageFormat fmt)
{
    bool ok;
    const char* error = nullptr;
    switch (fmt) {
    case ImageFormat::Bmp: {
        BmpImage temp;
        temp.Borrow(*this);
        ok = temp.EncodeBmp(stream);
        if (!ok)
            std::memcpy(lastError, temp.lastError, sizeof lastError);
        return ok;
    }
    case ImageFormat::Jpeg: {
        JpegImage temp;
        temp.Borrow(*this);
        ok = temp.EncodeJpeg(stream);
        if (!ok)
            std::memcpy(lastError, temp.lastError, sizeof lastError);
        return ok;
    }
    case ImageFormat::Metafile: {
        MetafileImage temp;
        temp.Borrow(*this);
        ok = temp.EncodeMetafile(&stream);
        if (!ok)
            std::memcpy(lastError, temp.lastError, sizeof lastError);
        return ok;
    }
    default:
        error = "Encode: Unknown format";
        break;
    }
    SetLastError(error);
    return false;
}

// buffer must be null on entry. When malloc(0) gives null, one byte is allocated instead, because
// every MemoryImageStream call fails on a null buffer.
bool RasterImage::EncodeToBuffer(std::uint8_t*& buffer, std::size_t& size, ImageFormat fmt)
{
    if (buffer)
        return false;
    auto* block = static_cast<std::uint8_t*>(std::malloc(0));
    if (!block)
        block = static_cast<std::uint8_t*>(std::malloc(1));
    if (!block)
        return false;
    MemoryImageStream stream(block, 0, true);
    if (!EncodeStream(stream, fmt))
        return false;
    // The pointer is read back from the stream because Write may have reallocated it. Clearing
    // freeOnDestroy hands the block, sized by the bytes written, to the caller.
    buffer = stream.buffer;
    size = static_cast<std::size_t>(stream.Size());
    stream.freeOnDestroy = false;
    return true;
}

} // namespace slidewell
