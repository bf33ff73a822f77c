// Quality per byte of the slide JPEGs with chroma subsampled (4:2:0, the
// library's default) and kept whole (4:4:4), on slide pictures exported from
// our own decks (bench/chroma_bench.sh makes them).
//
//   jpeg_chroma_bench QUALITIES BMP...      QUALITIES like 50,75,90
//
// Per quality and sampling, over all pictures: bytes per picture, PSNR of
// luma and of chroma (JFIF YCbCr), and the 99th and 99.9th percentile of the
// largest channel error per pixel, which is where colour fringes show.

#include "image/RasterImage.h"

#include <cstdio>
#include <jpeglib.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <sstream>
#include <string>
#include <vector>

using namespace slidewell;

namespace {

// Holds pixels as red, green, blue bytes per pixel, the order libjpeg is given and hands back.
struct Picture {
    int width = 0, height = 0;
    std::vector<std::uint8_t> rgb; // top row first
};

// Any format the image loader recognises is read and raised to 24 bits. Its rows are stored bottom
// first in blue, green, red order, so the rows are flipped and red and blue are swapped.
bool Load(const char* path, Picture& p)
{
    RasterImage image;
    if (!image.LoadFile(path, ImageFormat::Unknown) || !image.RaiseBitDepth(24))
        return false;
    p.width = image.Width();
    p.height = image.Height();
    p.rgb.resize(std::size_t(p.width) * p.height * 3);
    for (int y = 0; y < p.height; ++y) {
        const std::uint8_t* row = image.Bits() + std::size_t(p.height - 1 - y) * image.rowStride;
        for (int x = 0; x < p.width; ++x) {
            std::uint8_t* out = &p.rgb[(std::size_t(y) * p.width + x) * 3];
            out[0] = row[x * 3 + 2];
            out[1] = row[x * 3 + 1];
            out[2] = row[x * 3];
        }
    }
    return true;
}

// As the slide writer encodes: defaults, quality with baseline tables.
std::vector<std::uint8_t> Encode(const Picture& p, int quality, bool fullChroma)
{
    // The standard error manager ends the process on a fatal libjpeg error, so neither Encode nor
    // Decode returns a failure.
    jpeg_compress_struct c{};
    jpeg_error_mgr err{};
    c.err = jpeg_std_error(&err);
    jpeg_create_compress(&c);
    unsigned char* out = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&c, &out, &size);
    c.image_width = JDIMENSION(p.width);
    c.image_height = JDIMENSION(p.height);
    c.input_components = 3;
    c.in_color_space = JCS_RGB;
    jpeg_set_defaults(&c);
    // TRUE forces baseline-compatible quantisation tables, with every value capped at 255.
    jpeg_set_quality(&c, quality, TRUE);
    // jpeg_set_defaults samples luma 2 x 2 against chroma 1 x 1, which is 4:2:0; setting luma to 1
    // x 1 keeps chroma at full resolution, which is 4:4:4.
    if (fullChroma)
        c.comp_info[0].h_samp_factor = c.comp_info[0].v_samp_factor = 1;
    jpeg_start_compress(&c, TRUE);
    while (c.next_scanline < c.image_height) {
        // libjpeg's row pointer type is not const, but compression only reads the row.
        JSAMPROW row = const_cast<JSAMPROW>(&p.rgb[std::size_t(c.next_scanline) * p.width * 3]);
        jpeg_write_scanlines(&c, &row, 1);
    }
    jpeg_finish_compress(&c);
    jpeg_destroy_compress(&c);
    // The library allocated out; the bytes are copied into the vector and that buffer freed.
    std::vector<std::uint8_t> bytes(out, out + size);
    std::free(out);
    return bytes;
}

std::vector<std::uint8_t> Decode(const std::vector<std::uint8_t>& jpeg)
{
    jpeg_decompress_struct d{};
    jpeg_error_mgr err{};
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
    jpeg_read_header(&d, TRUE);
    // Asking for RGB output makes the decoder turn YCbCr back into the channel order Picture uses.
    d.out_color_space = JCS_RGB;
    jpeg_start_decompress(&d);
    std::vector<std::uint8_t> rgb(std::size_t(d.output_width) * d.output_height * 3);
    while (d.output_scanline < d.output_height) {
        JSAMPROW row = &rgb[std::size_t(d.output_scanline) * d.output_width * 3];
        jpeg_read_scanlines(&d, &row, 1);
    }
    jpeg_finish_decompress(&d);
    jpeg_destroy_decompress(&d);
    return rgb;
}

struct Totals {
    double bytes = 0, luma = 0, chroma = 0, pixels = 0;
    std::array<double, 256> maxError{}; // histogram
};

void Add(Totals& t, const Picture& p, const std::vector<std::uint8_t>& jpeg)
{
    // The indexes match p.rgb because the decoded picture has the same width and height.
    const std::vector<std::uint8_t> back = Decode(jpeg);
    t.bytes += double(jpeg.size());
    for (std::size_t i = 0; i + 2 < p.rgb.size(); i += 3) {
        const double r = p.rgb[i], g = p.rgb[i + 1], b = p.rgb[i + 2];
        const double r2 = back[i], g2 = back[i + 1], b2 = back[i + 2];
        const double dr = r - r2, dg = g - g2, db = b - b2;
        // The YCbCr transform is linear, so applying it to the RGB differences gives the Y, Cb and
        // Cr differences directly.
        const double dy = 0.299 * dr + 0.587 * dg + 0.114 * db;
        const double dcb = -0.168736 * dr - 0.331264 * dg + 0.5 * db;
        const double dcr = 0.5 * dr - 0.418688 * dg - 0.081312 * db;
        t.luma += dy * dy;
        // The chroma error is the mean of the Cb and Cr squared errors, so its PSNR is per chroma
        // sample.
        t.chroma += (dcb * dcb + dcr * dcr) / 2;
        // The largest channel error is at most 255, so truncated to int it always fits one of the
        // 256 histogram slots.
        const int m = int(std::max({std::fabs(dr), std::fabs(dg), std::fabs(db)}));
        t.maxError[std::size_t(m)] += 1;
    }
    t.pixels += double(p.rgb.size() / 3);
}

// 10 log10(255 squared times n over sse): a mean squared error of 6.5 gives about 40.0 dB. No
// error at all gives 99 instead of infinity.
double Psnr(double sse, double n)
{
    return sse > 0 ? 10 * std::log10(255.0 * 255.0 * n / sse) : 99;
}

// Returns the smallest error e that at least fraction of all pixels stay at or below: over
// 1,000,000 pixels, 0.99 stops where the count reaches 990,000.
int Percentile(const Totals& t, double fraction)
{
    double seen = 0;
    for (int e = 0; e < 256; ++e) {
        seen += t.maxError[std::size_t(e)];
        if (seen >= fraction * t.pixels)
            return e;
    }
    return 255;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc < 3) {
        std::fprintf(stderr, "usage: jpeg_chroma_bench QUALITIES BMP...\n");
        return 2;
    }
    std::vector<int> qualities;
    // Qualities are split at commas and read with atoi, so "50,75,90" gives three; a non-number
    // reads as 0.
    std::stringstream list(argv[1]);
    for (std::string q; std::getline(list, q, ',');)
        qualities.push_back(std::atoi(q.c_str()));
    // All pictures are loaded before any encoding, and one unreadable picture ends the run with 1.
    std::vector<Picture> pictures;
    for (int i = 2; i < argc; ++i) {
        Picture p;
        if (!Load(argv[i], p)) {
            std::fprintf(stderr, "cannot read %s\n", argv[i]);
            return 1;
        }
        pictures.push_back(std::move(p));
    }
    std::printf("%zu pictures\n quality sampling  bytes/picture  PSNR-Y  PSNR-C  p99  p99.9\n", pictures.size());
    for (int q : qualities) {
        // Each quality runs with 4:2:0 and then 4:4:4 on the same pictures, so the two rows
        // compare directly.
        for (bool full : {false, true}) {
            Totals t;
            for (const Picture& p : pictures)
                Add(t, p, Encode(p, q, full));
            // Bytes are averaged per picture, while each PSNR is taken over all pixels of all
            // pictures together, not averaged from per-picture figures.
            std::printf(" %7d %8s %14.0f %7.2f %7.2f %4d %6d\n", q, full ? "4:4:4" : "4:2:0",
                        t.bytes / double(pictures.size()), Psnr(t.luma, t.pixels), Psnr(t.chroma, t.pixels),
                        Percentile(t, 0.99), Percentile(t, 0.999));
        }
    }
    return 0;
}
