/*
 * Decodes JPEG data from an ImageStream into a bottom-up raster and encodes rasters back to JPEG,
 * all through the JPEG library, whose errors longjmp back to a setjmp in each decode or encode
 * routine. DecodeJpeg first runs ReadJpegMarkers, a pre-pass over the header sections that fills
 * markers (EXIF resolution, first comment, frame size) and rewinds the stream. The library then
 * reads from that same position through JpegStreamBridge, and an EXIF resolution, when one was
 * found, takes precedence over the library's density fields. EncodeJpeg writes the image's rows to
 * a stream through the same bridge, EncodeBgrxJpeg compresses a 4-byte-per-pixel buffer into
 * memory, and both share SetUpCompression.
 */
#include "image/JpegImage.h"

#include "base/Messages.h"
#include "base/LittleEndian.h"
#include "base/RunCancel.h"
#include "image/ImageStream.h"

#include <csetjmp>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <vector>

extern "C" {
#include <jerror.h>
#include <jpeglib.h>
}

namespace slidewell {

namespace {

// Size of the one heap buffer each bridge uses, both for reads and for writes.
constexpr std::size_t kBridgeBufferSize = 4096;

// Serves the library as destination and as source manager over one ImageStream.
struct JpegStreamBridge {
    // Filled in by EncodeWithLibrary; only used when the bridge serves a compressor.
    jpeg_destination_mgr dest;
    // Filled in by DecodeWithLibrary; only used when the bridge serves a decompressor.
    jpeg_source_mgr src;
    ImageStream* stream;
    // Owned by the caller of the decode or encode routine, which allocates it before and deletes
    // it after, whatever the outcome.
    JOCTET* buffer;
    // TRUE until the first successful read, so that an empty stream fails instead of being padded
    // with an end marker.
    boolean startOfFile;
    // The file ended early and an end-of-image marker stood in for the rest.
    bool endSupplied = false;
};

// The library hands back cinfo->client_data untouched, so each callback reaches its bridge through
// it; the client_data must be set before the first callback runs.
JpegStreamBridge* BridgeOf(j_common_ptr cinfo) { return static_cast<JpegStreamBridge*>(cinfo->client_data); }

// Starts each compression with the whole buffer free.
void InitDestination(j_compress_ptr cinfo)
{
    JpegStreamBridge* b = BridgeOf(reinterpret_cast<j_common_ptr>(cinfo));
    b->dest.next_output_byte = b->buffer;
    b->dest.free_in_buffer = kBridgeBufferSize;
}

boolean EmptyOutputBuffer(j_compress_ptr cinfo)
{
    JpegStreamBridge* b = BridgeOf(reinterpret_cast<j_common_ptr>(cinfo));
    // Called only when the buffer is full, so a short write of the full block is treated as a
    // failure and ends compression through ErrorExit.
    if (b->stream->Write(b->buffer, 1, kBridgeBufferSize) != kBridgeBufferSize)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    b->dest.next_output_byte = b->buffer;
    b->dest.free_in_buffer = kBridgeBufferSize;
    return TRUE;
}

void TermDestination(j_compress_ptr cinfo)
{
    JpegStreamBridge* b = BridgeOf(reinterpret_cast<j_common_ptr>(cinfo));
    // Bytes still waiting in the buffer: the part the library filled since the last
    // EmptyOutputBuffer.
    std::size_t n = kBridgeBufferSize - b->dest.free_in_buffer;
    // Here only a write of zero bytes counts as failure; a later stream error is still caught by
    // the Error check after the flush.
    if (n > 0 && b->stream->Write(b->buffer, 1, n) == 0)
        ERREXIT(cinfo, JERR_FILE_WRITE);
    b->stream->Flush();
    if (b->stream->Error())
        ERREXIT(cinfo, JERR_FILE_WRITE);
}

void InitSource(j_decompress_ptr cinfo) { BridgeOf(reinterpret_cast<j_common_ptr>(cinfo))->startOfFile = TRUE; }

// Refills the buffer with up to one block from the stream; it never returns FALSE, so the library
// never suspends.
boolean FillInputBuffer(j_decompress_ptr cinfo)
{
    JpegStreamBridge* b = BridgeOf(reinterpret_cast<j_common_ptr>(cinfo));
    std::size_t n = b->stream->Read(b->buffer, 1, kBridgeBufferSize);
    if (n == 0) {
        // No bytes at all on the very first read means there is no JPEG, which is fatal.
        if (b->startOfFile)
            ERREXIT(cinfo, JERR_INPUT_EMPTY);
        // Passed to SilentOutput, so the warning itself is not shown; endSupplied is what records
        // the truncation.
        WARNMS(cinfo, JWRN_JPEG_EOF);
        b->endSupplied = true;
        // A truncated file ends as if its end-of-image marker had been there.
        b->buffer[0] = 0xFF;
        b->buffer[1] = JPEG_EOI;
        n = 2;
    }
    b->src.next_input_byte = b->buffer;
    b->src.bytes_in_buffer = n;
    b->startOfFile = FALSE;
    return TRUE;
}

// Moves past count bytes, refilling as often as needed; at end of file each refill supplies the
// two-byte end marker, so the loop still ends.
void SkipInputData(j_decompress_ptr cinfo, long count)
{
    JpegStreamBridge* b = BridgeOf(reinterpret_cast<j_common_ptr>(cinfo));
    if (count <= 0)
        return;
    // Example: 10 bytes left and count 4100 takes one refill of 4096 bytes, after which 4090
    // remain and the last 4 are skipped within the buffer.
    while (count > static_cast<long>(b->src.bytes_in_buffer)) {
        count -= static_cast<long>(b->src.bytes_in_buffer);
        FillInputBuffer(cinfo);
    }
    b->src.next_input_byte += count;
    b->src.bytes_in_buffer -= static_cast<std::size_t>(count);
}

void TermSource(j_decompress_ptr) {}

// The library's error manager must be the first member so that cinfo->err can be cast back to
// ErrorManager.
struct ErrorManager {
    jpeg_error_mgr pub;
    // Set by setjmp in the routine that owns the compress or decompress struct; ErrorExit and
    // WatchDecode jump here.
    std::jmp_buf jump;
    // Receives the final message; it must hold JMSG_LENGTH_MAX bytes, as both writers use that
    // limit.
    char* messageBuffer;
};

// Replaces the library's default, which would end the process; the message is written first, then
// control returns to the setjmp point where the struct is destroyed.
[[noreturn]] void ErrorExit(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    if (cinfo->err->msg_code == JERR_NO_BACKING_STORE)
        // The memory limit was reached; the library's own words would not say so.
        std::snprintf(err->messageBuffer, JMSG_LENGTH_MAX, "JPEG needs more than %zu MiB to decode",
                      RasterImage::AllocationLimit() >> 20);
    else
        (*cinfo->err->format_message)(cinfo, err->messageBuffer);
    std::longjmp(err->jump, 1);
}

// Called by the library between scanlines and, while it takes in a
// multi-scan file whole, between rows of blocks.
void WatchDecode(j_common_ptr cinfo)
{
    auto* err = reinterpret_cast<ErrorManager*>(cinfo->err);
    const auto* decompress = reinterpret_cast<j_decompress_ptr>(cinfo);
    // Cancellation is tested first, so a cancelled run reports kPictureCancelled even when the
    // scan limit has also been passed.
    if (RunCancelRequested())
        std::snprintf(err->messageBuffer, JMSG_LENGTH_MAX, "%s", kPictureCancelled);
    else if (decompress->progressive_mode && decompress->input_scan_number > kMaxJpegScans)
        std::snprintf(err->messageBuffer, JMSG_LENGTH_MAX, "Progressive JPEG with more than %d scans",
                      kMaxJpegScans);
    else
        return;
    // Any branch that did not return has written a message, so the jump reports it as an error.
    std::longjmp(err->jump, 1);
}

// Warnings (such as a premature end of file) are not shown anywhere.
void SilentOutput(j_common_ptr) {}

// jpeg_std_error installs all default routines before two of them are replaced, so the rest of the
// library's error handling stays as shipped.
void SetUpErrors(jpeg_common_struct& cinfo, ErrorManager& err, char* messageBuffer)
{
    cinfo.err = jpeg_std_error(&err.pub);
    err.pub.error_exit = ErrorExit;
    err.pub.output_message = SilentOutput;
    err.messageBuffer = messageBuffer;
}

// Converts with saturation, so a huge or infinite resolution cannot overflow the cast.
std::int32_t TruncateToInt(double v)
{
    // Written as a negated comparison so that NaN, which fails every comparison, also returns the
    // minimum.
    if (!(v > std::numeric_limits<std::int32_t>::min()))
        return std::numeric_limits<std::int32_t>::min();
    if (v >= std::numeric_limits<std::int32_t>::max())
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(v);
}

// The library jumps back here on any error; nothing between setjmp and
// longjmp needs a destructor.
bool DecodeWithLibrary(JpegImage& image, jpeg_decompress_struct& cinfo, ErrorManager& err, JpegStreamBridge& bridge,
                       jpeg_progress_mgr& progress)
{
    // Reached a second time only through longjmp from ErrorExit or WatchDecode; the struct is
    // destroyed there and lastError already holds the message.
    if (setjmp(err.jump)) {
        jpeg_destroy_decompress(&cinfo);
        return false;
    }
    jpeg_create_decompress(&cinfo);
    // The library's own buffers (a progressive file's coefficients take
    // twice the picture's size) stay within what a picture may take.
    cinfo.mem->max_memory_to_use = static_cast<long>(RasterImage::AllocationLimit());
    progress.progress_monitor = WatchDecode;
    cinfo.progress = &progress;
    // Must be set before jpeg_read_header, the first call that invokes the source callbacks.
    cinfo.client_data = &bridge;
    bridge.src.init_source = InitSource;
    bridge.src.fill_input_buffer = FillInputBuffer;
    bridge.src.skip_input_data = SkipInputData;
    bridge.src.resync_to_restart = jpeg_resync_to_restart;
    bridge.src.term_source = TermSource;
    bridge.src.bytes_in_buffer = 0;
    bridge.src.next_input_byte = nullptr;
    cinfo.src = &bridge.src;
    // Reads up to the first scan; with TRUE a stream holding no image ends in ErrorExit.
    jpeg_read_header(&cinfo, TRUE);

    // Refuse absurd frame sizes before the library allocates for them.
    std::uint64_t pixels = std::uint64_t(cinfo.image_width) * cinfo.image_height;
    // The product uses at least three bytes per pixel; for example 10000 x 10000 pixels counts as
    // 300,000,000 bytes against the allocation limit.
    if (cinfo.image_width > JDIMENSION(kMaxPictureSide) || cinfo.image_height > JDIMENSION(kMaxPictureSide) ||
        pixels * std::uint64_t(cinfo.num_components > 3 ? cinfo.num_components : 3) > RasterImage::AllocationLimit()) {
        // Built in a local buffer of lastError's size before being handed to SetLastError.
        char text[sizeof image.lastError];
        std::snprintf(text, sizeof text, "Picture too large: %u x %u pixels", unsigned(cinfo.image_width),
                      unsigned(cinfo.image_height));
        jpeg_destroy_decompress(&cinfo);
        image.SetLastError(text);
        return false;
    }
    // After this call output_width, output_height and output_components hold the decoded size,
    // which may differ from the header's.
    jpeg_start_decompress(&cinfo);
    const int components = cinfo.output_components;
    // One byte per component, so 8, 24 or 32 bits per pixel.
    if (!image.Allocate(static_cast<std::int32_t>(cinfo.output_width), static_cast<std::int32_t>(cinfo.output_height),
                        std::uint32_t(components) * 8, ImageFormat::Jpeg)) {
        jpeg_destroy_decompress(&cinfo);
        image.SetLastError(kCannotAllocateMemory);
        return false;
    }

    const JpegMarkerInfo& m = image.markers;
    // An EXIF resolution is used only when both it and a usable unit were found; otherwise that
    // axis is left unset.
    if (m.exifFound) {
        // Example: xResolution 300 with resolutionUnit 1.0 gives 300 dots per inch.
        if (m.xResolution != 0 && m.resolutionUnit != 0)
            image.SetDpiX(TruncateToInt(m.xResolution / m.resolutionUnit));
        if (m.yResolution != 0 && m.resolutionUnit != 0)
            image.SetDpiY(TruncateToInt(m.yResolution / m.resolutionUnit));
    } else if (cinfo.density_unit == 2) { // dots per centimetre
        // Example: 118 dots per centimetre times 2.54 is 299.72, which rounds to 300.
        image.SetDpiX(static_cast<std::int32_t>(std::floor(cinfo.X_density * 2.54 + 0.5)));
        image.SetDpiY(static_cast<std::int32_t>(std::floor(cinfo.Y_density * 2.54 + 0.5)));
    } else {
        // Any other unit, including zero, copies the density values unchanged.
        image.SetDpiX(cinfo.X_density);
        image.SetDpiY(cinfo.Y_density);
    }
    // Decided by the file's colour space, not by the output component count.
    if (cinfo.jpeg_color_space == JCS_GRAYSCALE)
        image.FillGreyPalette();

    // Bytes the library delivers per scanline, not the raster's padded rowStride.
    const std::size_t rowBytes = std::size_t(cinfo.output_width) * components;
    // Allocated in the image pool, so jpeg_destroy_decompress frees it on every path.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE,
                                                static_cast<JDIMENSION>(rowBytes), 1);
    const std::int32_t height = image.Height();
    std::uint8_t* const bits = image.Bits();
    // One scanline per call; output_scanline is already advanced when the row is placed.
    while (cinfo.output_scanline < cinfo.output_height) {
        // After the first call output_scanline is 1, so the row lands at index height - 1, the
        // last row in memory.
        jpeg_read_scanlines(&cinfo, row, 1);
        // The first scanline is the top of the picture: the last row in memory.
        std::uint8_t* out = bits + std::size_t(height - std::int32_t(cinfo.output_scanline)) * image.rowStride;
        const JSAMPLE* in = row[0];
        if (components == 4) {
            // CMYK: K scales the other three; the row holds blue, green, red.
            std::size_t o = 0;
            // Both bounds are checked, so neither the input row nor the destination row is
            // overrun.
            for (std::size_t i = 0; i + 4 <= rowBytes && o + 3 <= image.rowStride; i += 4, o += 3) {
                unsigned k = in[i + 3];
                out[o] = static_cast<std::uint8_t>(in[i + 2] * k / 255);
                out[o + 1] = static_cast<std::uint8_t>(in[i + 1] * k / 255);
                out[o + 2] = static_cast<std::uint8_t>(in[i] * k / 255);
            }
        } else {
            // Copies the smaller of the library's row and the raster's stride.
            std::memcpy(out, in, rowBytes < image.rowStride ? rowBytes : image.rowStride);
        }
    }
    jpeg_finish_decompress(&cinfo);
    // Set only after the whole decode succeeds; an error jump leaves it untouched.
    image.truncated = bridge.endSupplied;
    // The library's three-component output is red-green-blue, while the raster keeps blue first,
    // so each row is swapped afterwards.
    if (components == 3)
        for (std::int32_t y = 0; y < height; ++y)
            image.SwapRedBlue(bits + std::size_t(y) * image.rowStride, image.Width() * 3);
    jpeg_destroy_decompress(&cinfo);
    return true;
}

// Whether any pixel has colour, not only grey; pixels of bytesPerPixel
// bytes start with blue, green, red.
bool HasColour(const std::uint8_t* pixels, std::size_t stride, std::int32_t width, std::int32_t height,
               int bytesPerPixel)
{
    // Returns at the first pixel whose first three bytes differ; a picture that is grey throughout
    // is read to the end.
    for (std::int32_t y = 0; y < height; ++y) {
        const std::uint8_t* p = pixels + std::size_t(y) * stride;
        for (std::int32_t x = 0; x < width; ++x, p += bytesPerPixel) {
            if (p[0] != p[1] || p[1] != p[2])
                return true;
        }
    }
    return false;
}

// What every JPEG we write shares, once its size and input colour space are
// set; pixels (null for a grey picture) as for HasColour.
void SetUpCompression(jpeg_compress_struct& cinfo, int quality, const std::uint8_t* pixels, std::size_t stride,
                      int bytesPerPixel, int dpiX, int dpiY)
{
    // jpeg_set_defaults needs in_color_space already set, which is why the callers set it before
    // this call.
    jpeg_set_defaults(&cinfo);
    // With TRUE the quality is forced into the baseline quantisation range.
    jpeg_set_quality(&cinfo, quality, TRUE);
    // Halved chroma smears coloured text and thin coloured lines at any
    // quality; at the higher ones every chroma sample is kept (still baseline).
    // A picture without colour has no chroma to keep.
    if (pixels && quality >= kFullChromaQuality
        && HasColour(pixels, stride, std::int32_t(cinfo.image_width), std::int32_t(cinfo.image_height),
                     bytesPerPixel))
        cinfo.comp_info[0].h_samp_factor = cinfo.comp_info[0].v_samp_factor = 1;
    // Density unit 1 stores the dpi values as dots per inch; they are narrowed to 16 bits without
    // a range check.
    cinfo.density_unit = 1;
    cinfo.X_density = static_cast<UINT16>(dpiX);
    cinfo.Y_density = static_cast<UINT16>(dpiY);
}

bool EncodeWithLibrary(JpegImage& image, jpeg_compress_struct& cinfo, ErrorManager& err, JpegStreamBridge& bridge)
{
    // Reached again only after ErrorExit, with lastError already filled.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        return false;
    }
    jpeg_create_compress(&cinfo);
    cinfo.client_data = &bridge;
    bridge.dest.init_destination = InitDestination;
    bridge.dest.empty_output_buffer = EmptyOutputBuffer;
    bridge.dest.term_destination = TermDestination;
    cinfo.dest = &bridge.dest;

    // A grey palette means one byte per pixel; everything else is written as three bytes per
    // pixel.
    const bool grey = image.HasGreyPalette();
    cinfo.image_width = static_cast<JDIMENSION>(image.Width());
    cinfo.image_height = static_cast<JDIMENSION>(image.Height());
    cinfo.input_components = grey ? 1 : 3;
    cinfo.in_color_space = grey ? JCS_GRAYSCALE : JCS_RGB;
    // Grey pictures pass no pixels, so HasColour is not run and chroma sampling stays at the
    // defaults.
    SetUpCompression(cinfo, image.jpegQuality, grey ? nullptr : image.Bits(), image.rowStride, 3, image.dpiX,
                     image.dpiY);
    jpeg_start_compress(&cinfo, TRUE);

    // Eight spare bytes: the red/blue swap works in whole 3-byte groups.
    const std::uint32_t stride = image.rowStride;
    // Allocated in the image pool, so jpeg_destroy_compress frees it, also after an error.
    JSAMPARRAY row = (*cinfo.mem->alloc_sarray)(reinterpret_cast<j_common_ptr>(&cinfo), JPOOL_IMAGE, stride + 8, 1);
    // Palette images that got here are grey, and their single bytes must not be swapped.
    const bool swap = image.Palette() == nullptr;
    std::uint8_t* const bits = image.Bits();
    // Counts down so the last row in memory, the top of the picture, is written first.
    for (std::int32_t y = image.Height(); y-- > 0;) {
        // Each row is copied so the swap never changes the image's own pixels.
        std::memcpy(row[0], bits + std::size_t(y) * stride, stride);
        if (swap)
            image.SwapRedBlue(row[0], static_cast<std::int32_t>(stride));
        jpeg_write_scanlines(&cinfo, row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    return true;
}

} // namespace

bool JpegImage::DecodeJpeg(ImageStream& stream)
{
    // Fills markers before the library reads, and leaves the stream where it started.
    ReadJpegMarkers(stream);
    jpeg_decompress_struct cinfo{};
    ErrorManager err{};
    // Errors are written straight into lastError.
    SetUpErrors(*reinterpret_cast<jpeg_common_struct*>(&cinfo), err, lastError);
    JpegStreamBridge bridge{};
    bridge.stream = &stream;
    bridge.buffer = new JOCTET[kBridgeBufferSize];
    jpeg_progress_mgr progress{};
    // bridge.buffer is a local pointer that never changes after the setjmp, so it is deleted here
    // whether decoding succeeded or failed.
    bool ok = DecodeWithLibrary(*this, cinfo, err, bridge, progress);
    delete[] bridge.buffer;
    return ok;
}

bool EncodeBgrxJpeg(const std::uint8_t* pixels, std::size_t stride, std::int32_t width, std::int32_t height,
                    int quality, int dpi, std::uint8_t*& bytes, std::size_t& size, std::string& error)
{
    // Each row must hold width pixels of four bytes; for example width 100 needs a stride of at
    // least 400.
    if (!pixels || width <= 0 || height <= 0 || stride < std::size_t(width) * 4) {
        error = "JPEG: no picture to save";
        return false;
    }
    // Zeroed, so error is empty text if a jump ever came without a message.
    char message[JMSG_LENGTH_MAX] = {};
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    SetUpErrors(*reinterpret_cast<jpeg_common_struct*>(&cinfo), err, message);
    // Kept apart from the locals setjmp may spoil.
    struct Output {
        unsigned char* buffer = nullptr;
        unsigned long length = 0;
    };
    // jpeg_mem_dest updates buffer and length as output grows; holding them behind a pointer set
    // before setjmp keeps them readable after a jump.
    auto* out = new Output;
    // On an error the partial buffer is freed with std::free and nothing is given to the caller.
    if (setjmp(err.jump)) {
        jpeg_destroy_compress(&cinfo);
        std::free(out->buffer);
        delete out;
        error = message;
        return false;
    }
    jpeg_create_compress(&cinfo);
    // The library allocates and grows the buffer; on success the caller takes bytes and size and
    // owns that memory.
    jpeg_mem_dest(&cinfo, &out->buffer, &out->length);
    cinfo.image_width = static_cast<JDIMENSION>(width);
    cinfo.image_height = static_cast<JDIMENSION>(height);
    cinfo.input_components = 4;
    // The library reads the four-byte pixels directly, ignoring the fourth byte, so no per-row
    // conversion is needed.
    cinfo.in_color_space = JCS_EXT_BGRX;
    SetUpCompression(cinfo, quality, pixels, stride, 4, dpi, dpi);
    jpeg_start_compress(&cinfo, TRUE);
    while (cinfo.next_scanline < cinfo.image_height) {
        // Rows are passed in memory order, so the first row in the buffer becomes the top of the
        // JPEG.
        JSAMPROW row = const_cast<JSAMPROW>(pixels + std::size_t(cinfo.next_scanline) * stride);
        jpeg_write_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_compress(&cinfo);
    jpeg_destroy_compress(&cinfo);
    // Valid only after jpeg_finish_compress has flushed the last output.
    bytes = out->buffer;
    size = out->length;
    delete out;
    return true;
}

bool JpegImage::EncodeJpeg(ImageStream& stream)
{
    // Refused before any library set-up, so nothing needs destroying.
    if (Palette() && !HasGreyPalette()) {
        SetLastError("JPEG can save only RGB or GreyScale images");
        return false;
    }
    if (!dib) {
        SetLastError("JPEG: no picture to save");
        return false;
    }
    jpeg_compress_struct cinfo{};
    ErrorManager err{};
    // The same lastError buffer receives library messages, as in DecodeJpeg.
    SetUpErrors(*reinterpret_cast<jpeg_common_struct*>(&cinfo), err, lastError);
    JpegStreamBridge bridge{};
    bridge.stream = &stream;
    bridge.buffer = new JOCTET[kBridgeBufferSize];
    bool ok = EncodeWithLibrary(*this, cinfo, err, bridge);
    delete[] bridge.buffer;
    return ok;
}

// ---- Marker pre-pass -------------------------------------------------------

namespace {

// Reads 16- and 32-bit fields of a TIFF block in the byte order of its header; the Has check is
// the caller's job before each read.
class ExifReader {
public:
    ExifReader(const std::uint8_t* data, std::size_t size, bool bigEndian)
        : data_(data), size_(size), big_(bigEndian)
    {
    }

    // Written as a subtraction so that a large offset plus n cannot wrap around.
    bool Has(std::size_t offset, std::size_t n) const { return offset <= size_ && n <= size_ - offset; }
    std::uint32_t U16(std::size_t o) const
    {
        return big_ ? (data_[o] << 8 | data_[o + 1]) : ReadLe16(data_ + o);
    }
    std::uint32_t U32(std::size_t o) const
    {
        return big_ ? (std::uint32_t(data_[o]) << 24 | data_[o + 1] << 16 | data_[o + 2] << 8 | data_[o + 3])
                    : ReadLe32(data_ + o);
    }

    // The value of a numeric entry at o (already bounds-checked) as a double.
    double Number(int fmt, std::size_t o) const
    {
        switch (fmt) {
        case 1: return data_[o];
        case 6: return static_cast<std::int8_t>(data_[o]);
        case 3: return U16(o);
        case 8: return static_cast<std::int16_t>(U16(o));
        case 4: return U32(o);
        case 9: return static_cast<std::int32_t>(U32(o));
        // A ratio of two 32-bit fields; a zero denominator gives 0 instead of dividing.
        case 5: {
            std::uint32_t den = U32(o + 4);
            return den ? double(U32(o)) / den : 0.0;
        }
        case 10: {
            std::int32_t den = static_cast<std::int32_t>(U32(o + 4));
            return den ? double(static_cast<std::int32_t>(U32(o))) / den : 0.0;
        }
        // The four bytes are reinterpreted bit for bit as a float.
        case 11: {
            std::uint32_t u = U32(o);
            float f;
            std::memcpy(&f, &u, 4);
            return f;
        }
        case 12: {
            // The two 32-bit halves are joined in the header's byte order before being
            // reinterpreted as a double.
            std::uint64_t u = big_ ? (std::uint64_t(U32(o)) << 32 | U32(o + 4)) : (U32(o) | std::uint64_t(U32(o + 4)) << 32);
            double d;
            std::memcpy(&d, &u, 8);
            return d;
        }
        default: return 0;
        }
    }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    bool big_;
};

constexpr int kBytesPerFormat[] = {0, 1, 1, 2, 4, 8, 1, 1, 2, 4, 8, 4, 8};

// Reads one directory at offset, writing any resolution values into info and following
// sub-directory links; false means the block could not be read.
bool ProcessDirectory(const ExifReader& r, std::size_t offset, int depth, JpegMarkerInfo& info)
{
    // Bounds the recursion, so links that point back at earlier directories end after four levels.
    if (depth > 4)
        return false; // links that loop back
    if (!r.Has(offset, 2))
        return false;
    // Each entry takes 12 bytes after the 2-byte count; the whole table is checked before any
    // entry is read.
    const std::size_t count = r.U16(offset);
    if (!r.Has(offset + 2, count * 12))
        return false;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t entry = offset + 2 + i * 12;
        const std::uint32_t tag = r.U16(entry);
        const int fmt = static_cast<int>(r.U16(entry + 2));
        const std::uint32_t components = r.U32(entry + 4);
        if (fmt < 1 || fmt > 12)
            continue; // unknown format: skip the entry
        // Computed in 64 bits so a huge component count cannot overflow.
        const std::uint64_t bytes = std::uint64_t(components) * kBytesPerFormat[fmt];
        // Values of four bytes or fewer sit inside the entry itself; longer ones are at the offset
        // stored there.
        std::size_t value = entry + 8;
        if (bytes > 4) {
            value = r.U32(entry + 8);
            if (!r.Has(value, bytes))
                return false;
        }
        switch (tag) {
        case 282:
        case 283:
        case 296:
            // Only the first value is read, and only when its bytes are in the block.
            if (components == 0 || !r.Has(value, kBytesPerFormat[fmt]))
                break;
            // Example: a ratio value 300/1 stored as format 5 gives 300.0.
            if (tag == 282)
                info.xResolution = static_cast<float>(r.Number(fmt, value));
            else if (tag == 283)
                info.yResolution = static_cast<float>(r.Number(fmt, value));
            else {
                const double unit = r.Number(fmt, value);
                // Only unit values 1 to 5 are recognised; any other leaves resolutionUnit as it
                // was.
                switch (unit >= 1 && unit <= 5 ? static_cast<int>(unit) : 0) {
                case 1:
                case 2: info.resolutionUnit = 1.0f; break;
                case 3: info.resolutionUnit = 0.3937008f; break;
                case 4: info.resolutionUnit = 0.03937008f; break;
                case 5: info.resolutionUnit = 0.00003937008f; break;
                default: break;
                }
            }
            break;
        case 0x8769: // EXIF sub-directory
        case 0xA005: // interoperability sub-directory
            // A failure in a sub-directory makes the whole directory fail.
            if (!r.Has(entry + 8, 4) || !ProcessDirectory(r, r.U32(entry + 8), depth + 1, info))
                return false;
            break;
        default:
            break;
        }
    }
    // A following directory (the thumbnail's) carries its own resolution tags;
    // the first directory's values are the picture's, so it is not read.
    return true;
}

} // namespace

// Offsets in the block count from its first byte, the start of the TIFF header.
bool JpegImage::ParseExif(const std::uint8_t* data, std::size_t size)
{
    // data starts after "Exif\0\0": a TIFF header, then directories.
    if (size < 8)
        return false;
    // The first two bytes choose the byte order for every later field.
    bool big;
    if (data[0] == 'I' && data[1] == 'I')
        big = false;
    else if (data[0] == 'M' && data[1] == 'M')
        big = true;
    else
        return false;
    ExifReader r(data, size, big);
    if (r.U16(2) != 42)
        return false;
    // Only a first directory within bytes 8 to 16 is accepted, directly after the eight-byte
    // header.
    std::uint32_t first = r.U32(4);
    if (first < 8 || first > 16)
        return false;
    // On success markers holds whatever resolution tags were found; the caller stores the result
    // in exifFound.
    return ProcessDirectory(r, first, 0, markers);
}

bool JpegImage::ReadJpegMarkers(ImageStream& stream)
{
    // Remembered so the stream can be returned there for the library's own reading.
    const long start = stream.Tell();
    bool result = false;
    std::uint8_t soi[2];
    if (stream.Read(soi, 1, 2) == 2 && soi[0] == 0xFF && soi[1] == 0xD8) {
        bool commentSeen = false;
        // At most 20 sections are looked at; errorText is set when that limit stops the loop.
        for (int section = 0;; ++section) {
            if (section >= 20) {
                markers.errorText = "Too many sections in jpg file";
                break;
            }
            int marker = -1;
            int a = 0;
            // Skips up to six fill bytes of 0xFF; a seventh means the data is not a marker
            // sequence.
            for (; a < 7; ++a) {
                marker = stream.GetByte();
                if (marker != 0xFF)
                    break;
            }
            // Also stops at end of file, where GetByte returns a negative value.
            if (a == 7 || marker < 0)
                break;
            int hi = stream.GetByte(), lo = stream.GetByte();
            if (hi < 0 || lo < 0)
                break;
            // The length counts its own two bytes, so a section of length 2 carries no data.
            const int length = hi << 8 | lo;
            if (length < 2)
                break;
            // At most 65,533 bytes, since length comes from two bytes.
            std::vector<std::uint8_t> data(static_cast<std::size_t>(length - 2));
            if (stream.Read(data.data(), 1, data.size()) != data.size())
                break;
            // The scan's header is read before stopping, but the stream is rewound anyway.
            if (marker == 0xDA) { // start of scan
                result = true;
                break;
            }
            if (marker == 0xD9) // end of image
                break;
            // Only an APP1 section starting with the six-byte EXIF identifier is parsed.
            if (marker == 0xE1 && data.size() >= 6 && std::memcmp(data.data(), "Exif\0\0", 6) == 0) {
                markers.exifFound = ParseExif(data.data() + 6, data.size() - 6);
            } else if (marker == 0xFE) {
                if (!commentSeen)
                    markers.comment.assign(data.begin(), data.end());
                commentSeen = true;
            } else if (marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
                // Data layout: byte 0 precision, bytes 1 to 2 height, 3 to 4 width, 5 component
                // count, all big-endian.
                if (data.size() >= 6) {
                    markers.frameHeight = data[1] << 8 | data[2];
                    markers.frameWidth = data[3] << 8 | data[4];
                    markers.frameComponents = data[5];
                    // Only exactly three components count as colour.
                    markers.isColor = data[5] == 3;
                }
            }
        }
    }
    // Rewinds whether or not a scan was found.
    stream.Seek(start, 0);
    return result;
}

} // namespace slidewell
