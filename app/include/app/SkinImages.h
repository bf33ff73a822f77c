#pragma once
// The skin's pictures, compiled into the program as numbered resources.

#include <QIcon>
#include <QImage>
#include <QRegion>

namespace slidewell {

// Bitmap resource `number`, or a null image when there is none.
QImage LoadBitmapResource(int number);

// Icon resource 128 and its siblings.
QIcon LoadProgramIcon();

// The window's shape: the picture's rectangle less every pixel whose red,
// green and blue are all at most 16.
QRegion ShapeFromBackground(const QImage& background);

// A button's shape: every pixel of the mask that is not pure white.
QRegion RegionFromMask(const QImage& mask);

} // namespace slidewell
