// Resampling, drawing onto a canvas and reading a canvas back.
#include "base/RunCancel.h"
#include "image/Canvas.h"
#include "image/RasterImage.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <new>
#include <vector>

namespace slidewell {

bool RasterImage::Resize(std::int32_t newWidth, std::int32_t newHeight, std::int32_t method, RasterImage* destination)
{
    if (newWidth == 0 || newHeight == 0)
        return false;
    if (!dib)
        return false;
    if (newWidth == Width() && newHeight == Height()) {
        if (destination)
            destination->CopyFrom(*this, true);
        return true;
    }
    const float sx = static_cast<float>(Width()) / static_cast<float>(newWidth);
    const float sy = static_cast<float>(Height()) / static_cast<float>(newHeight);

    RasterImage out(ImageFormat::Unknown);
    out.CopySettingsFrom(*this);
    out.Allocate(newWidth, newHeight, Depth(), format);
    out.SetPalette(Palette(), 256);
    if (!out.dib)
        return false;

    if (method == 1) {
        FillNearest(out, sx, sy);
    } else if (method == 2) {
        FillBicubic(out, sx, sy);
    } else if (Width() > newWidth && Height() > newHeight && Depth() == 24) {
        try {
            // A cancelled run leaves the picture as it was.
            if (!FillAreaAverage(out))
                return false;
        } catch (const std::bad_alloc&) {
            return false; // no accumulators: the picture stays as it was
        }
    } else {
        FillBilinear(out, sx, sy);
    }
    (destination ? *destination : *this).TakeOver(out);
    return true;
}

// Every source pixel adds its channels to the output pixels its square
// overlaps, weighted in thousandths of a pixel; A collects the output row
// being built, B the next one. All terms are non-negative; the sums are
// unsigned 32-bit where they cannot overflow, which is quicker, and 64-bit
// for large reduction factors. The column boundaries are the same in every
// row, so they are worked out once.
namespace {

// n / d truncated, exactly: the quotient through the reciprocal, put right
// where rounding left it one off. Quicker than a division per channel.
template <class Acc>
struct AreaDivider {
    explicit AreaDivider(Acc divisor) : d(divisor), inverse(1.0 / static_cast<double>(divisor)) {}
    std::uint8_t operator()(Acc n) const
    {
        Acc q = static_cast<Acc>(static_cast<double>(n) * inverse);
        if (q * d > n)
            --q;
        else if ((q + 1) * d <= n)
            ++q;
        return static_cast<std::uint8_t>(q);
    }
    Acc d;
    double inverse;
};

template <class Acc>
bool AreaAverage(const RasterImage& self, RasterImage& out)
{
    const std::int32_t w = self.Width(), h = self.Height();
    const std::int32_t nw = out.Width(), nh = out.Height();
    const float sx = static_cast<float>(w) / static_cast<float>(nw);
    const float sy = static_cast<float>(h) / static_cast<float>(nh);
    const AreaDivider<Acc> perArea(static_cast<Acc>(sx * sy * 1000));
    const std::size_t entries = 3 * (std::size_t(nw) + 1);
    std::vector<Acc> bufA(entries, 0), bufB(entries, 0);
    Acc* A = bufA.data();
    Acc* B = bufB.data();
    const std::size_t lastK = 3 * std::size_t(nw); // A[k + 3 + i] stays inside for k < lastK

    // Per source column: the accumulator index, and for a column that
    // straddles a boundary its weight wx towards the next output pixel (-1: none).
    struct Column {
        std::uint32_t k;
        std::int32_t wx;
    };
    std::vector<Column> columns(static_cast<std::size_t>(w));
    {
        double ex = static_cast<double>(sx) - 1;
        std::size_t k = 0;
        for (std::int32_t x = 0; x < w; ++x) {
            if (x < ex) {
                columns[x] = {static_cast<std::uint32_t>(k), -1};
            } else {
                columns[x] = {static_cast<std::uint32_t>(k), static_cast<std::int32_t>((x - ex) * 1000)};
                ex += sx;
                if (k < lastK)
                    k += 3;
            }
        }
    }

    double ey = static_cast<double>(sy) - 1;
    std::int32_t r = 0;
    for (std::int32_t y = 0; y < h; ++y) {
        // A large picture takes a while to shrink.
        if (y % 64 == 0 && RunCancelRequested())
            return false;
        const std::uint8_t* src = self.Bits() + std::size_t(y) * self.rowStride;
        std::uint8_t* dst = r < nh ? out.Bits() + std::size_t(r) * out.rowStride : nullptr;
        if (y < ey) {
            for (std::int32_t x = 0; x < w; ++x, src += 3) {
                const Column c = columns[x];
                Acc* a = A + c.k;
                if (c.wx < 0) {
                    a[0] += src[0] * 1000;
                    a[1] += src[1] * 1000;
                    a[2] += src[2] * 1000;
                } else {
                    for (int i = 0; i < 3; ++i) {
                        a[i] += src[i] * (1000 - c.wx);
                        if (c.k < lastK)
                            a[3 + i] += src[i] * c.wx;
                    }
                }
            }
            continue;
        }
        // This source row straddles the boundary to the next output row.
        const Acc wy = static_cast<Acc>((y - ey) * 1000);
        std::size_t k = 0;
        for (std::int32_t x = 0; x < w; ++x, src += 3) {
            const Column c = columns[x];
            k = c.k;
            Acc* a = A + k;
            Acc* b = B + k;
            if (c.wx < 0) {
                for (int i = 0; i < 3; ++i) {
                    a[i] += src[i] * (1000 - wy);
                    b[i] += src[i] * wy;
                }
            } else {
                // A corner: the pixel's weight splits four ways.
                const Acc wx = c.wx;
                const Acc here = (1000 - wy) * (1000 - wx), below = (1000 - wx) * wy;
                const Acc right = (1000 - wy) * wx, belowRight = wy * wx;
                const std::int32_t o = static_cast<std::int32_t>(k / 3);
                for (int i = 0; i < 3; ++i) {
                    a[i] += src[i] * here / 1000;
                    b[i] += src[i] * below / 1000;
                }
                if (dst && o < nw)
                    for (int i = 0; i < 3; ++i)
                        dst[o * 3 + i] = perArea(a[i]);
                if (k < lastK) {
                    for (int i = 0; i < 3; ++i) {
                        a[3 + i] += src[i] * right / 1000;
                        b[3 + i] = src[i] * belowRight / 1000;
                    }
                    k += 3;
                }
            }
        }
        // The last pixel of the row, when its boundary lay beyond the last source pixel.
        const std::int32_t o = static_cast<std::int32_t>(k / 3);
        if (dst && o < nw)
            for (int i = 0; i < 3; ++i)
                dst[o * 3 + i] = perArea(A[k + i]);
        ey += sy;
        std::swap(A, B);
        B[0] = B[1] = B[2] = 0;
        ++r;
    }
    if (r < nh) {
        std::uint8_t* dst = out.Bits() + std::size_t(r) * out.rowStride;
        for (std::size_t j = 0; j < 3 * std::size_t(nw); ++j)
            dst[j] = perArea(A[j]);
    }
    return true;
}

} // namespace

bool RasterImage::FillAreaAverage(RasterImage& out) const
{
    // The largest sum is a whole output pixel's, 255 per channel times its
    // area in thousandths; a corner term alone reaches 255 * 10^6.
    const double area = static_cast<double>(Width()) / out.Width() * Height() / out.Height() * 1000;
    if (255.0 * (area + 2000) < 4.0e9)
        return AreaAverage<std::uint32_t>(*this, out);
    return AreaAverage<std::uint64_t>(*this, out);
}

void RasterImage::FillBilinear(RasterImage& out, float sx, float sy) const
{
    const std::int32_t w = Width(), h = Height();
    const bool palette = header.biClrUsed != 0;
    auto neighbour = [&](std::int32_t x, std::int32_t y, float* c) {
        if (palette) {
            std::uint32_t v = PaletteColor(ReadIndex(x, y));
            c[0] = float(v & 0xFF);
            c[1] = float(v >> 8 & 0xFF);
            c[2] = float(v >> 16 & 0xFF);
        } else {
            const std::uint8_t* p = Bits() + std::size_t(y) * rowStride + std::size_t(x) * 3;
            c[0] = p[0];
            c[1] = p[1];
            c[2] = p[2];
        }
    };
    for (std::int32_t yo = 0; yo < out.Height(); ++yo) {
        const float fy = static_cast<float>(yo) * sy;
        const std::int32_t iy = std::min(static_cast<std::int32_t>(fy), h - 1);
        const std::int32_t iy1 = std::min(iy + 1, h - 1);
        const float dy = fy - static_cast<float>(iy);
        for (std::int32_t xo = 0; xo < out.Width(); ++xo) {
            const float fx = static_cast<float>(xo) * sx;
            const std::int32_t ix = std::min(static_cast<std::int32_t>(fx), w - 1);
            const std::int32_t ix1 = std::min(ix + 1, w - 1);
            const float dx = fx - static_cast<float>(ix);
            float p00[3], p10[3], p01[3], p11[3];
            neighbour(ix, iy, p00);
            neighbour(ix1, iy, p10);
            neighbour(ix, iy1, p01);
            neighbour(ix1, iy1, p11);
            std::uint32_t v[3];
            for (int i = 0; i < 3; ++i) {
                float left = p00[i] * (1 - dy) + p01[i] * dy;
                float right = p10[i] * (1 - dy) + p11[i] * dy;
                v[i] = static_cast<std::uint32_t>(right * dx + left * (1 - dx)) & 0xFF;
            }
            // Channel 0 is blue; WritePixelRgb takes red in the low byte.
            out.WritePixelRgb(xo, yo, v[2] | v[1] << 8 | v[0] << 16);
        }
    }
}

void RasterImage::FillNearest(RasterImage& out, float sx, float sy) const
{
    for (std::int32_t yo = 0; yo < out.Height(); ++yo) {
        const std::int32_t y = std::min(static_cast<std::int32_t>(static_cast<float>(yo) * sy), Height() - 1);
        for (std::int32_t xo = 0; xo < out.Width(); ++xo) {
            const std::int32_t x = std::min(static_cast<std::int32_t>(static_cast<float>(xo) * sx), Width() - 1);
            if (header.biClrUsed)
                out.WriteIndex(xo, yo, ReadIndex(x, y));
            else
                out.WritePixel(xo, yo, ReadPixel(x, y));
        }
    }
}

namespace {
// Cubic B-spline kernel.
double CubicWeight(double t)
{
    auto p = [](double u) { return u > 0 ? u * u * u : 0.0; };
    return (p(t + 2) - 4 * p(t + 1) + 6 * p(t) - 4 * p(t - 1)) / 6;
}
} // namespace

void RasterImage::FillBicubic(RasterImage& out, float sx, float sy) const
{
    for (std::int32_t yo = 0; yo < out.Height(); ++yo) {
        const double fy = static_cast<double>(yo) * sy;
        const std::int32_t iy = static_cast<std::int32_t>(fy);
        const double dy = fy - iy;
        for (std::int32_t xo = 0; xo < out.Width(); ++xo) {
            const double fx = static_cast<double>(xo) * sx;
            const std::int32_t ix = static_cast<std::int32_t>(fx);
            const double dx = fx - ix;
            double sum[3] = {0, 0, 0};
            for (int n = -1; n <= 2; ++n) {
                const double wy = CubicWeight(n - dy);
                const std::int32_t yy = std::clamp(iy + n, 0, Height() - 1);
                for (int m = -1; m <= 2; ++m) {
                    const double wgt = wy * CubicWeight(m - dx);
                    const std::uint32_t c = ReadPixel(std::clamp(ix + m, 0, Width() - 1), yy);
                    sum[0] += wgt * (c & 0xFF);
                    sum[1] += wgt * (c >> 8 & 0xFF);
                    sum[2] += wgt * (c >> 16 & 0xFF);
                }
            }
            std::uint32_t v[3];
            for (int i = 0; i < 3; ++i)
                v[i] = static_cast<std::uint32_t>(std::clamp(sum[i], 0.0, 255.0));
            out.WritePixelRgb(xo, yo, v[2] | v[1] << 8 | v[0] << 16);
        }
    }
}

std::int32_t RasterImage::DrawTo(Canvas* dc, std::int32_t x, std::int32_t y, std::int32_t width, std::int32_t height,
                                 const CanvasRect* clip)
{
    if (!dib || !dc || width == 0 || height == 0)
        return 0;
    if (width < 0)
        width = Width();
    if (height < 0)
        height = Height();
    // Drawing at another size is not needed by the program.
    if (width != Width() || height != Height())
        return 0;

    CanvasRect area{0, 0, dc->Width(), dc->Height()};
    if (clip)
        area = {std::max(area.left, clip->left), std::max(area.top, clip->top), std::min(area.right, clip->right),
                std::min(area.bottom, clip->bottom)};
    const std::int64_t x0 = std::max<std::int64_t>(x, area.left), x1 = std::min<std::int64_t>(std::int64_t(x) + width, area.right);
    const std::int64_t y0 = std::max<std::int64_t>(y, area.top), y1 = std::min<std::int64_t>(std::int64_t(y) + height, area.bottom);
    for (std::int64_t cy = y0; cy < y1; ++cy) {
        // The picture's top row is the last row in memory.
        const std::int32_t row = static_cast<std::int32_t>(Height() - 1 - (cy - y));
        std::uint8_t* out = dc->Row(static_cast<std::int32_t>(cy)) + std::size_t(x0) * 3;
        const std::int32_t sx0 = static_cast<std::int32_t>(x0 - x);
        if (!header.biClrUsed) {
            std::memcpy(out, Bits() + std::size_t(row) * rowStride + std::size_t(sx0) * 3, std::size_t(x1 - x0) * 3);
        } else {
            for (std::int64_t cx = x0; cx < x1; ++cx, out += 3) {
                std::uint32_t c = ReadPixel(static_cast<std::int32_t>(cx - x), row);
                out[0] = static_cast<std::uint8_t>(c);
                out[1] = static_cast<std::uint8_t>(c >> 8);
                out[2] = static_cast<std::uint8_t>(c >> 16);
            }
        }
    }
    return 1;
}

void RasterImage::LoadFromBitmap(const Canvas* bitmap)
{
    Release();
    dib = nullptr;
    if (!bitmap)
        return;
    if (!Allocate(bitmap->Width(), bitmap->Height(), 24, ImageFormat::Unknown)) {
        SetLastError("GetDIBits failed");
        return;
    }
    for (std::int32_t y = 0; y < Height(); ++y)
        std::memcpy(Bits() + std::size_t(Height() - 1 - y) * rowStride, bitmap->Row(y), std::size_t(Width()) * 3);
    // The row padding is part of the block too.
    if (rowStride > std::uint32_t(Width()) * 3)
        for (std::int32_t y = 0; y < Height(); ++y)
            std::memset(Bits() + std::size_t(y) * rowStride + std::size_t(Width()) * 3, 0, rowStride - std::size_t(Width()) * 3);
}

} // namespace slidewell
