#include "image/SlidePicture.h"

#include "base/Messages.h"
#include "base/MessageSink.h"
#include "base/RunCancel.h"
#include "base/TextFormat.h"
#include "image/Canvas.h"
#include "image/RasterImage.h"
#include "image/ImageStream.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdlib>

namespace slidewell {

namespace {
std::string LowerEnding(const std::string& path, std::size_t length)
{
    std::string ending = path.size() < length ? std::string() : path.substr(path.size() - length);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return ending;
}

ImageFormat FormatFromName(const std::string& path)
{
    const std::string ending = LowerEnding(path, 3);
    if (ending == "bmp")
        return ImageFormat::Bmp;
    if (ending == "jpg" || LowerEnding(path, 5) == ".jpeg")
        return ImageFormat::Jpeg;
    if (ending == "wmf")
        return ImageFormat::Metafile;
    return ImageFormat::Unknown;
}
} // namespace

namespace {

// Loading done, the rest of the preparation; false after a message.
bool FinishSlidePicture(RasterImage& slideImage, bool loaded, const std::string& name, const FrameFormat& frame,
                        std::uint32_t backgroundColor, std::vector<std::uint8_t>& jpeg, MessageSink& messages)
{
    // A cancelled run stops without a word about the picture in hand.
    if (!loaded && RunCancelRequested())
        return false;
    if (!loaded) {
        // The reader's reason, when it gave one, tells a damaged or oversized
        // file from a missing one.
        std::string message = ImageLoadFailure(name);
        if (slideImage.lastError[0] != '\0')
            message += std::string("\n") + slideImage.lastError;
        messages.ShowMessage(message);
        return false;
    }
    if (slideImage.truncated)
        messages.ShowMessage(FormatText("The picture file %s ends early: part of the slide is blank.", name.c_str()));
    if (!slideImage.HasGreyPalette() && !slideImage.RaiseBitDepth(24)) {
        messages.ShowMessage("Failed to increase image Bpp");
        return false;
    }
    if (!FitPictureToFrame(slideImage, frame.width, frame.height, backgroundColor)) {
        if (RunCancelRequested())
            return false;
        messages.ShowMessage("Failed to adjust imagae");
        return false;
    }
    slideImage.jpegQuality = static_cast<std::uint8_t>(frame.quality);
    std::uint8_t* buffer = nullptr;
    std::size_t length = 0;
    const bool encoded = slideImage.EncodeToBuffer(buffer, length, ImageFormat::Jpeg) && length > 0;
    if (encoded)
        jpeg.assign(buffer, buffer + length);
    std::free(buffer);
    if (!encoded)
        messages.ShowMessage("Failed to encode image");
    return encoded;
}

} // namespace

bool PrepareSlidePicture(RasterImage& slideImage, const std::string& path, const FrameFormat& frame,
                         std::uint32_t backgroundColor, std::vector<std::uint8_t>& jpeg, MessageSink& messages)
{
    const ImageFormat format = FormatFromName(path);
    if (format == ImageFormat::Unknown) {
        messages.ShowMessage("Unknown picture file type");
        return false;
    }
    slideImage.SetLastError("");
    const bool loaded = slideImage.LoadFile(path.c_str(), format);
    return FinishSlidePicture(slideImage, loaded, path, frame, backgroundColor, jpeg, messages);
}

bool PrepareSlidePicture(RasterImage& slideImage, std::span<const std::uint8_t> bytes, const std::string& name,
                         const FrameFormat& frame, std::uint32_t backgroundColor, std::vector<std::uint8_t>& jpeg,
                         MessageSink& messages)
{
    const ImageFormat format = FormatFromName(name);
    if (format == ImageFormat::Unknown) {
        messages.ShowMessage("Unknown picture file type");
        return false;
    }
    slideImage.SetLastError("");
    ReadOnlyMemoryStream stream(bytes.data(), bytes.size());
    const bool loaded = slideImage.DecodeStream(stream, format);
    return FinishSlidePicture(slideImage, loaded, name, frame, backgroundColor, jpeg, messages);
}

PixelPlace FittedPlace(std::int32_t width, std::int32_t height, std::int32_t frameWidth, std::int32_t frameHeight)
{
    if (width == frameWidth && height == frameHeight)
        return {0, 0, width, height};
    const PixelSize fitted = FittedSize(width, height, frameWidth, frameHeight);
    return {(frameWidth - fitted.width) >> 1, (frameHeight - fitted.height) >> 1, fitted.width, fitted.height};
}

PixelSize FittedSize(double width, double height, std::int32_t frameWidth, std::int32_t frameHeight)
{
    if (!(width > 0) || !(height > 0) || frameWidth <= 0 || frameHeight <= 0)
        return {0, 0};
    // A side less than a pixel short of the frame comes from sizes rounded to
    // whole pixels (28 x 21 cm is 1058 x 794): it fills the frame rather
    // than leave a column of background. Others round to the nearest pixel.
    auto side = [](double exact, std::int32_t frame) {
        return exact > frame - 1.0 ? frame : static_cast<std::int32_t>(std::lround(exact));
    };
    const double sx = frameWidth / width, sy = frameHeight / height;
    if (sx <= sy)
        return {frameWidth, side(height * sx, frameHeight)};
    return {side(width * sy, frameWidth), frameHeight};
}

bool FitPictureToFrame(RasterImage& slideImage, std::int32_t frameWidth, std::int32_t frameHeight,
                       std::uint32_t backgroundColor)
{
    const std::int32_t W = frameWidth, H = frameHeight;
    const std::int32_t w = slideImage.Width(), h = slideImage.Height();
    if (w == W && h == H)
        return true;
    if (w <= 0 || h <= 0 || W <= 0 || H <= 0)
        return false;

    // Every picture, exported at the frame's size or not, is shown whole in
    // the frame with its own shape.
    const PixelPlace fitted = FittedPlace(w, h, W, H);
    if (!slideImage.Resize(fitted.width, fitted.height, 0, nullptr))
        return false;

    // The frame canvas: bands of the background colour around the centred picture.
    Canvas canvas;
    if (!canvas.Create(W, H))
        return false;
    canvas.FillRect({0, 0, W, H}, backgroundColor);
    if (slideImage.DrawTo(&canvas, fitted.x, fitted.y, -1, -1, nullptr) == 0)
        return false;
    slideImage.Release();
    slideImage.LoadFromBitmap(&canvas);
    return true;
}

} // namespace slidewell
