/*
 * Holds a 24-bit picture as rows of three bytes per pixel. Create sizes and zero-fills it,
 * FillRect paints clipped rectangles into it, and Pixel reads one pixel back.
 */
#include "image/Canvas.h"

#include <algorithm>
#include <new>

namespace slidewell {

// A width or height of zero or less is refused. When the buffer cannot be allocated, pixels_ is
// emptied and false is returned, and the dimensions are not updated.
bool Canvas::Create(std::int32_t width, std::int32_t height)
{
    if (width <= 0 || height <= 0)
        return false;
    try {
        pixels_.assign(std::size_t(width) * 3 * std::size_t(height), 0);
    } catch (const std::bad_alloc&) {
        pixels_.clear();
        return false;
    }
    width_ = width;
    height_ = height;
    return true;
}

void Canvas::FillRect(const CanvasRect& rect, std::uint32_t c)
{
    // The rectangle is clipped to the canvas; right and bottom are exclusive, so a rectangle with
    // left equal to right paints nothing.
    const std::int32_t left = std::max(rect.left, 0), right = std::min(rect.right, width_);
    const std::int32_t top = std::max(rect.top, 0), bottom = std::min(rect.bottom, height_);
    if (left >= right || top >= bottom)
        return;
    // The low byte of c is stored last in each pixel and the third byte first.
    const std::uint8_t b = static_cast<std::uint8_t>(c >> 16), g = static_cast<std::uint8_t>(c >> 8),
                       r = static_cast<std::uint8_t>(c);
    for (std::int32_t y = top; y < bottom; ++y) {
        std::uint8_t* p = Row(y) + std::size_t(left) * 3;
        for (std::int32_t x = left; x < right; ++x, p += 3) {
            p[0] = b;
            p[1] = g;
            p[2] = r;
        }
    }
}

std::uint32_t Canvas::Pixel(std::int32_t x, std::int32_t y) const
{
    // Coordinates outside the canvas read as 0.
    if (x < 0 || y < 0 || x >= width_ || y >= height_)
        return 0;
    const std::uint8_t* p = Row(y) + std::size_t(x) * 3;
    return p[0] | p[1] << 8 | std::uint32_t(p[2]) << 16;
}

} // namespace slidewell
