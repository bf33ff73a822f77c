#pragma once
// A 24-bit drawing surface in place of a screen-compatible GDI bitmap: rows
// from the top down, three bytes per pixel (blue, green, red).

#include <cstddef>
#include <cstdint>
#include <vector>

namespace slidewell {

struct CanvasRect {
    std::int32_t left, top, right, bottom;
};

class Canvas {
public:
    // False for a zero or negative size, or when memory runs out.
    bool Create(std::int32_t width, std::int32_t height);

    std::int32_t Width() const { return width_; }
    std::int32_t Height() const { return height_; }
    std::size_t Stride() const { return std::size_t(width_) * 3; }
    std::uint8_t* Row(std::int32_t y) { return pixels_.data() + std::size_t(y) * Stride(); }
    const std::uint8_t* Row(std::int32_t y) const { return pixels_.data() + std::size_t(y) * Stride(); }

    // Fills the part of the rectangle that lies on the canvas; colour is a GDI value.
    void FillRect(const CanvasRect& rect, std::uint32_t gdiColour);
    // Read-out in the picture's colour order (blue in the low byte).
    std::uint32_t Pixel(std::int32_t x, std::int32_t y) const;

private:
    std::int32_t width_ = 0, height_ = 0;
    std::vector<std::uint8_t> pixels_;
};

} // namespace slidewell
