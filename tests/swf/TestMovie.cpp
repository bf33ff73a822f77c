#include "tests/swf/TestMovie.h"

#include "base/MessageSink.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"
#include "swf/MovieAssembly.h"
#include "swf/MovieBuffer.h"

#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace slidewell::test {

namespace {

class ReadyPictures final : public SlidePictures {
public:
    explicit ReadyPictures(const std::vector<ByteVector>& jpegs) : jpegs_(jpegs) {}
    std::optional<std::span<const std::uint8_t>> Picture(int i) override { return jpegs_[std::size_t(i - 1)]; }

private:
    const std::vector<ByteVector>& jpegs_;
};

} // namespace

ByteVector AssembleTestMovie(ConversionSettings& settings, const SlideExportRecord& record,
                             const std::vector<ByteVector>& jpegs, MessageSink& messages)
{
    ReadyPictures pictures(jpegs);
    MovieBuffer b;
    if (AssembleMovie(b, settings, record, static_cast<int>(jpegs.size()), pictures, messages) < 0)
        return {};
    return std::move(b.bytes);
}

ByteVector SolidJpeg(int width, int height, std::uint32_t rgb)
{
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = static_cast<JDIMENSION>(width);
    c.image_height = static_cast<JDIMENSION>(height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    jpeg_set_quality(&c, 90, TRUE);
    jpeg_start_compress(&c, TRUE);
    std::vector<JSAMPLE> row(static_cast<std::size_t>(width) * 3);
    for (int x = 0; x < width; ++x) {
        row[3 * x] = static_cast<JSAMPLE>(rgb >> 16);
        row[3 * x + 1] = static_cast<JSAMPLE>(rgb >> 8);
        row[3 * x + 2] = static_cast<JSAMPLE>(rgb);
    }
    while (c.next_scanline < c.image_height) {
        JSAMPROW rows[1] = {row.data()};
        jpeg_write_scanlines(&c, rows, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    ByteVector result(out, out + size);
    std::free(out);
    return result;
}

} // namespace slidewell::test
