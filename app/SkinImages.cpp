/*
 * Loads bitmap and icon resources by number and turns pictures into window regions. RunsToRegion
 * scans each row for runs of pixels that pass a test, records each run as a one-pixel-high
 * rectangle and unites them into the result in batches. ShapeFromBackground keeps every pixel that
 * is not near black, and RegionFromMask keeps every pixel that is not pure white.
 */
#include "app/SkinImages.h"

#include "resources/ResourceTable.h"

#include <vector>

namespace slidewell {
namespace {

// Joins one-pixel-high runs into a region in batches: uniting rectangle by
// rectangle is quadratic on large pictures.
template <typename InRun>
QRegion RunsToRegion(const QImage& picture, InRun inRun)
{
    // Converting to RGB32 lets each scan line be read directly as QRgb values.
    const QImage image = picture.convertToFormat(QImage::Format_RGB32);
    QRegion result;
    std::vector<QRect> rects;
    rects.reserve(3000);
    auto flush = [&] {
        QRegion part;
        part.setRects(rects.data(), static_cast<int>(rects.size()));
        result += part;
        rects.clear();
    };
    for (int y = 0; y < image.height(); ++y) {
        const QRgb* row = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        int x = 0;
        while (x < image.width()) {
            if (!inRun(row[x])) {
                ++x;
                continue;
            }
            int start = x;
            while (x < image.width() && inRun(row[x]))
                ++x;
            rects.emplace_back(start, y, x - start, 1);
            // The batch size matches the reservation above, so the vector never reallocates.
            if (rects.size() == 3000)
                flush();
        }
    }
    flush();
    return result;
}

} // namespace

QImage LoadBitmapResource(int number)
{
    auto bytes = FindResource("BITMAP", number);
    if (!bytes)
        return {};
    // A missing resource or undecodable data gives a null image.
    return QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
}

QIcon LoadProgramIcon()
{
    QIcon icon;
    auto bytes = FindResource("ICON", 128);
    if (bytes) {
        QImage image = QImage::fromData(bytes->data(), static_cast<int>(bytes->size()));
        if (!image.isNull()) {
            // Every size is scaled from the same source image, keeping its aspect ratio.
            for (int size : {16, 24, 32, 48, 64, 128, 256})
                icon.addPixmap(QPixmap::fromImage(image.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation)));
        }
    }
    return icon;
}

QRegion ShapeFromBackground(const QImage& background)
{
    if (background.isNull())
        return {};
    // Near black means each channel is at most 16.
    QRegion black = RunsToRegion(background, [](QRgb c) { return qRed(c) <= 16 && qGreen(c) <= 16 && qBlue(c) <= 16; });
    // Since the black region lies inside the picture's rectangle, xoring it with that rectangle
    // leaves the non-black pixels.
    return black.xored(QRegion(background.rect()));
}

QRegion RegionFromMask(const QImage& mask)
{
    return RunsToRegion(mask, [](QRgb c) { return (c & 0xFFFFFF) != 0xFFFFFF; });
}

} // namespace slidewell
