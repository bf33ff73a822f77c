#pragma once
// Turns the engine's PNG rendering of a slide into a 24-bit BMP file.

#include <string>

namespace slidewell::engine {

// Reads the PNG at pngPath and writes it as an uncompressed 24-bit
// bottom-up BMP to bmpPath. On failure returns false with a description.
bool WriteBmpFromPng(const std::string& pngPath, const std::string& bmpPath, int& width, int& height,
                     std::string& error);

} // namespace slidewell::engine
