#pragma once
// Prepares one slide picture for a movie: load, 24 bits, fit into the frame,
// JPEG into a heap block. The movie writer's slideImage is passed in and
// reused for every picture.

#include <cstddef>
#include <cstdint>
#include <string>

namespace slidewell {

class MessageSink;
class RasterImage;
struct ConversionSettings;

// Returns the JPEG length (> 0) with a malloc block in jpegBuffer (null on
// entry; the caller frees it), or -1 after showing a message.
// backgroundColor is a GDI colour value (red in the low byte).
std::int32_t PrepareSlidePicture(RasterImage& slideImage, std::string path, std::uint8_t*& jpegBuffer,
                                 const ConversionSettings& settings, std::uint32_t backgroundColor,
                                 MessageSink& messages);

// Scales the picture into the frame (aspect kept) and centres it on bands of
// backgroundColor; leaves it alone when it has the frame's size.
bool FitPictureToFrame(RasterImage& slideImage, const ConversionSettings& settings, std::uint32_t backgroundColor);

struct PixelSize {
    std::int32_t width;
    std::int32_t height;
};

// The largest size of a width x height shape inside a frameWidth x
// frameHeight frame: one side fills the frame, the other is rounded to the
// nearest pixel (0 for a shape too thin to show).
PixelSize FittedSize(double width, double height, std::int32_t frameWidth, std::int32_t frameHeight);

} // namespace slidewell
