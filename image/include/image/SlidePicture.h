#pragma once
// Prepares one slide picture for a movie: load, 24 bits, fit into the frame,
// JPEG. The work picture is passed in and reused for every picture.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace slidewell {

class MessageSink;
class RasterImage;

// The frame slide pictures are made for.
struct FrameFormat {
    std::int32_t width = 640; // pixels
    std::int32_t height = 480;
    int quality = 90; // JPEG, 0 to 100
};

// The picture file at path (BMP, JPEG or placeable metafile, known by its
// extension) as the frame's JPEG in jpeg; false after showing a message.
// backgroundColor is a GDI colour value (red in the low byte).
bool PrepareSlidePicture(RasterImage& slideImage, const std::string& path, const FrameFormat& frame,
                         std::uint32_t backgroundColor, std::vector<std::uint8_t>& jpeg, MessageSink& messages);

// The same for a picture held in memory; name stands for it in messages
// and gives its format by its extension.
bool PrepareSlidePicture(RasterImage& slideImage, std::span<const std::uint8_t> bytes, const std::string& name,
                         const FrameFormat& frame, std::uint32_t backgroundColor, std::vector<std::uint8_t>& jpeg,
                         MessageSink& messages);

// Scales the picture into the frame (aspect kept) and centres it on bands of
// backgroundColor; leaves it alone when it has the frame's size.
bool FitPictureToFrame(RasterImage& slideImage, std::int32_t frameWidth, std::int32_t frameHeight,
                       std::uint32_t backgroundColor);

struct PixelSize {
    std::int32_t width;
    std::int32_t height;
};

// The largest size of a width x height shape inside a frameWidth x
// frameHeight frame: one side fills the frame, the other is rounded to the
// nearest pixel (0 for a shape too thin to show).
PixelSize FittedSize(double width, double height, std::int32_t frameWidth, std::int32_t frameHeight);

// Where a width x height picture lies in the frame once fitted: its fitted
// size, centred (the whole frame when it is the frame's size).
struct PixelPlace {
    std::int32_t x, y, width, height;
};
PixelPlace FittedPlace(std::int32_t width, std::int32_t height, std::int32_t frameWidth, std::int32_t frameHeight);

} // namespace slidewell
