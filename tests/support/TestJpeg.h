#pragma once
// JPEG files for tests, written with the JPEG library directly, so that they
// can have what the program's own encoder never writes: CMYK, progressive
// scans, restart markers.

#include <cstdint>
#include <functional>
#include <vector>

namespace slidewell::test {

struct JpegLayout {
    int width = 8, height = 8;
    int components = 3; // 1 grey, 3 RGB, 4 CMYK
    int quality = 75;
    bool progressive = false;
    int restartInterval = 0; // in MCUs; 0 for none
    bool fullChroma = false; // colour with every chroma sample (4:4:4), else the library's 4:2:0
    // Grey only: progressive in kCoefficientAloneScans scans, the DC first,
    // then each AC coefficient alone, from bit 7 down one bit a scan.
    bool everyCoefficientAlone = false;
};

inline constexpr int kCoefficientAloneScans = 1 + 63 * 8;

// Sample `component` of the pixel at (x, y).
using JpegSamples = std::function<std::uint8_t(int x, int y, int component)>;

// The file, or an empty vector when the library refused the layout.
std::vector<std::uint8_t> EncodeTestJpeg(const JpegLayout& layout, const JpegSamples& samples);

// A baseline JPEG of one colour (0xRRGGBB).
std::vector<std::uint8_t> SolidJpeg(int width, int height, std::uint32_t rgb, int quality = 90);

} // namespace slidewell::test
