#pragma once
// The pictures a movie shows are made at PixelRatio times the frame's pixels
// each way and placed at 1/PixelRatio scale, so that the frame and its
// layout stay as they are.

#include "image/SlidePicture.h"

namespace slidewell {

struct ConversionSettings;

// The size and quality slide pictures, help and end pages and the pictures
// command's pictures are made at.
FrameFormat PictureFormat(const ConversionSettings& settings);

} // namespace slidewell
