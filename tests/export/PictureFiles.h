#pragma once
// Reads the pixel size of a BMP or JPEG file written by an export, and
// writes an export's frames as files.

#include "base/LittleEndian.h"
#include "swf/SlideFrame.h"
#include "tests/support/TempDir.h"

#include <array>
#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace slidewell::test {

// {width, height}, or {-1, -1} when the file is neither a BMP nor a baseline
// or progressive JPEG.
inline std::pair<int, int> PictureSize(const std::string& path)
{
    const std::string b = ReadFileBytes(path);
    auto u8 = [&](std::size_t i) { return std::uint32_t(std::uint8_t(b[i])); };
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        auto le32 = [&](std::size_t i) { return std::int32_t(ReadLe32(reinterpret_cast<const std::uint8_t*>(b.data() + i))); };
        std::int32_t h = le32(22);
        return {le32(18), h < 0 ? -h : h};
    }
    if (b.size() >= 4 && u8(0) == 0xFF && u8(1) == 0xD8) {
        std::size_t i = 2;
        while (i + 9 < b.size() && u8(i) == 0xFF) {
            std::uint32_t marker = u8(i + 1);
            std::uint32_t length = u8(i + 2) << 8 | u8(i + 3);
            if (marker == 0xC0 || marker == 0xC1 || marker == 0xC2)
                return {int(u8(i + 7) << 8 | u8(i + 8)), int(u8(i + 5) << 8 | u8(i + 6))};
            i += 2 + length;
        }
    }
    return {-1, -1};
}

} // namespace slidewell::test

namespace slidewell::test {

// The {red, green, blue} of one pixel of a 24-bit bottom-up BMP (y from the top).
inline std::array<int, 3> BmpPixel(const std::string& path, int x, int y)
{
    const std::string b = ReadFileBytes(path);
    auto u8 = [&](std::size_t i) { return int(std::uint8_t(b[i])); };
    auto le32 = [&](std::size_t i) { return int(ReadLe32(reinterpret_cast<const std::uint8_t*>(b.data() + i))); };
    const int offset = le32(10), width = le32(18), height = le32(22);
    const std::size_t stride = (std::size_t(width) * 3 + 3) & ~std::size_t(3);
    const std::size_t at = std::size_t(offset) + std::size_t(height - 1 - y) * stride + std::size_t(x) * 3;
    if (at + 3 > b.size())
        return {-1, -1, -1};
    return {u8(at + 2), u8(at + 1), u8(at)};
}

// Writes the frames into folder as Slide1.jpg, Slide2.jpg, ... and returns
// their paths, for tests that look at them as files.
inline std::vector<std::string> SaveFrames(const std::vector<SlideFrame>& frames, const std::string& folder)
{
    std::vector<std::string> paths;
    for (std::size_t i = 0; i < frames.size(); ++i) {
        paths.push_back(folder + "/Slide" + std::to_string(i + 1) + ".jpg");
        WriteFileBytes(paths.back(), std::string(frames[i].jpeg.begin(), frames[i].jpeg.end()));
    }
    return paths;
}

} // namespace slidewell::test
