/*
 * Encodes test JPEGs in memory by driving libjpeg directly. Library errors jump back into
 * EncodeTestJpeg, which then returns an empty vector. Any custom scan script is built in a
 * separate function before the jump point is set.
 */
#include "tests/support/TestJpeg.h"

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <jpeglib.h>

namespace slidewell::test {
namespace {

// mgr must stay the first member, so that the error manager pointer libjpeg passes back can be
// cast to the whole struct.
struct JpegError {
    jpeg_error_mgr mgr;
    std::jmp_buf jump;
};

// Replaces libjpeg's exiting error handler. setjmp in EncodeTestJpeg then returns 1, skipping the
// rest of the encode.
void OnJpegError(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<JpegError*>(info->err)->jump, 1);
}

// Out of line: nothing it grows may live in the function that calls setjmp.
[[gnu::noinline]] std::vector<jpeg_scan_info> ScanScript(const JpegLayout& layout)
{
    std::vector<jpeg_scan_info> scans;
    if (layout.everyCoefficientAlone) {
        // DC scan first, as {components, component index, Ss, Se, Ah, Al}. Each AC coefficient
        // then gets eight successive-approximation scans: Al 7 first, then refinements with Ah =
        // Al + 1, giving 1 + 63 * 8 = 505 scans.
        scans.push_back({1, {0}, 0, 0, 0, 0});
        for (int k = 1; k < 64; ++k)
            for (int bit = 7; bit >= 0; --bit)
                scans.push_back({1, {0}, k, k, bit == 7 ? 0 : bit + 1, bit});
    }
    return scans;
}

} // namespace

std::vector<std::uint8_t> EncodeTestJpeg(const JpegLayout& layout, const JpegSamples& samples)
{
    // Everything the jump passes over is plain C or made before setjmp.
    jpeg_compress_struct c{};
    JpegError err{};
    c.err = jpeg_std_error(&err.mgr);
    err.mgr.error_exit = OnJpegError;
    unsigned char* out = nullptr;
    unsigned long size = 0;
    // One scanline of interleaved samples, width * components long.
    std::vector<JSAMPLE> row(static_cast<std::size_t>(layout.width) * static_cast<std::size_t>(layout.components));
    std::vector<std::uint8_t> result;
    const std::vector<jpeg_scan_info> scans = ScanScript(layout);
    if (setjmp(err.jump) == 0) {
        jpeg_create_compress(&c);
        jpeg_mem_dest(&c, &out, &size);
        c.image_width = static_cast<JDIMENSION>(layout.width);
        c.image_height = static_cast<JDIMENSION>(layout.height);
        c.input_components = layout.components;
        // One component is grey, four are CMYK, and any other count is treated as RGB.
        c.in_color_space = layout.components == 1 ? JCS_GRAYSCALE : layout.components == 4 ? JCS_CMYK : JCS_RGB;
        jpeg_set_defaults(&c);
        jpeg_set_quality(&c, layout.quality, TRUE);
        if (layout.progressive)
            jpeg_simple_progression(&c);
        // The defaults sample the first component 2x2 and the chroma components 1x1. Setting the
        // first to 1x1 gives every component full resolution.
        if (layout.fullChroma)
            c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
        if (!scans.empty()) {
            // Overrides any progression set above. The vector outlives the compression because it
            // lives in this function.
            c.scan_info = const_cast<jpeg_scan_info*>(scans.data());
            c.num_scans = static_cast<int>(scans.size());
        }
        // Set after jpeg_set_defaults, which resets the restart interval.
        c.restart_interval = static_cast<unsigned>(layout.restartInterval);
        jpeg_start_compress(&c, TRUE);
        while (c.next_scanline < c.image_height) {
            const int y = static_cast<int>(c.next_scanline);
            for (int x = 0; x < layout.width; ++x) {
                for (int k = 0; k < layout.components; ++k)
                    row[static_cast<std::size_t>(x * layout.components + k)] = samples(x, y, k);
            }
            JSAMPROW rows[1] = {row.data()};
            jpeg_write_scanlines(&c, rows, 1);
        }
        jpeg_finish_compress(&c);
        // Copied out because the buffer from jpeg_mem_dest is freed below.
        result.assign(out, out + size);
    }
    // Runs after both a finished encode and an error jump.
    jpeg_destroy_compress(&c);
    std::free(out);
    return result;
}

std::vector<std::uint8_t> SolidJpeg(int width, int height, std::uint32_t rgb, int quality)
{
    // Component k takes the byte rgb >> (16 - 8k), so 0x336699 gives red 0x33, green 0x66, blue
    // 0x99.
    return EncodeTestJpeg({.width = width, .height = height, .quality = quality},
                          [rgb](int, int, int k) { return static_cast<std::uint8_t>(rgb >> (16 - 8 * k)); });
}

} // namespace slidewell::test
