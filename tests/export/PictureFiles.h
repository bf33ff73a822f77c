#pragma once
// Reads the pixel size of a BMP or JPEG file written by an export.

#include "tests/support/TempDir.h"

#include <cstdint>
#include <string>
#include <utility>

namespace slidewell::test {

// {width, height}, or {-1, -1} when the file is neither a BMP nor a baseline
// or progressive JPEG.
inline std::pair<int, int> PictureSize(const std::string& path)
{
    const std::string b = ReadFileBytes(path);
    auto u8 = [&](std::size_t i) { return std::uint32_t(std::uint8_t(b[i])); };
    if (b.size() >= 26 && b[0] == 'B' && b[1] == 'M') {
        auto le32 = [&](std::size_t i) { return std::int32_t(u8(i) | u8(i + 1) << 8 | u8(i + 2) << 16 | u8(i + 3) << 24); };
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
