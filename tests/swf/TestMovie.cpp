#include "tests/swf/TestMovie.h"

#include "app/MessageSink.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"
#include "swf/FragmentLayout.h"
#include "swf/Fragments.h"
#include "swf/MovieBuffer.h"
#include "swf/PlayerConfig.h"

#include <cstdio>
#include <cstring>
#include <jpeglib.h>

namespace slidewell::test {

namespace {

void PutU16(std::uint8_t* at, int v)
{
    at[0] = static_cast<std::uint8_t>(v & 0xFF);
    at[1] = static_cast<std::uint8_t>((v >> 8) & 0xFF);
}

void PutU32(std::uint8_t* at, std::uint32_t v)
{
    PutU16(at, static_cast<int>(v & 0xFFFF));
    PutU16(at + 2, static_cast<int>(v >> 16));
}

bool AppendBytes(MovieBuffer& b, const void* data, int size)
{
    const int at = b.length;
    if (!b.Grow(size))
        return false;
    std::memcpy(b.bytes + at, data, size);
    return true;
}

} // namespace

ByteVector AssembleTestMovie(ConversionSettings& settings, const SlideExportRecord& record,
                             const std::vector<ByteVector>& jpegs, MessageSink& messages)
{
    MovieBuffer b;
    if (AppendResource(kHeadFragment, 0, b, messages) < 0)
        return {};
    const auto delta = PatchRect(settings.Width, settings.Height, b, 8, 9, b.length - 17, messages);
    if (!delta)
        return {};
    std::string config;
    BuildPlayerConfig(settings, record, config);
    const int length = static_cast<int>(config.size());
    PutU16(b.bytes + 35 + *delta, length + kConfigPoolLengthBase);
    PutU16(b.bytes + 30 + *delta, length + kConfigActionLengthBase);
    if (!AppendBytes(b, config.data(), length) || AppendResource(kPlayerFragment, 0, b, messages) < 0)
        return {};

    const int n = static_cast<int>(jpegs.size());
    for (int i = 1; i <= n; ++i) {
        const ByteVector& jpeg = jpegs[i - 1];
        std::uint8_t header[12] = {0x7F, 0x05, 0, 0, 0, 0, 0, 0, 0xFF, 0xD9, 0xFF, 0xD8};
        PutU32(header + 2, static_cast<std::uint32_t>(jpeg.size() + 6));
        PutU16(header + 6, 2 * i + 61);
        if (!AppendBytes(b, header, 12) || !AppendBytes(b, jpeg.data(), static_cast<int>(jpeg.size())))
            return {};
        const int start = b.length;
        if (AppendResource(kShapeFragment, i, b, messages) < 0)
            return {};
        const auto g = PatchRect(settings.Width, settings.Height, b, start + 8, 9, 27, messages);
        if (!g)
            return {};
        const auto e = PatchEdges(settings.Width, settings.Height, b, start + 30 + *g, 14, 0, messages);
        if (!e)
            return {};
        if (*g + *e != 0)
            PutU32(b.bytes + start + 2, static_cast<std::uint32_t>(38 + *g + *e));
    }
    if (AppendResource(kSpriteFragment, n, b, messages) < 0)
        return {};
    for (int j = 2; j <= n; ++j) {
        if (AppendResource(kFrameFragment, j, b, messages) < 0)
            return {};
    }
    if (AppendResource(kTailFragment, n, b, messages) < 0)
        return {};
    PutU32(b.bytes + 4, static_cast<std::uint32_t>(b.allocated));
    return ByteVector(b.bytes, b.bytes + b.length);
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
