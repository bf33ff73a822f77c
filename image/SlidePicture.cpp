#include "image/SlidePicture.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "image/Canvas.h"
#include "image/RasterImage.h"
#include "settings/ConversionSettings.h"

#include <cctype>

namespace slidewell {

namespace {
ImageFormat FormatFromName(const std::string& path)
{
    if (path.size() < 3)
        return ImageFormat::Unknown;
    std::string ending = path.substr(path.size() - 3);
    for (char& c : ending)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    if (ending == "bmp")
        return ImageFormat::Bmp;
    if (ending == "jpg")
        return ImageFormat::Jpeg;
    if (ending == "wmf")
        return ImageFormat::Metafile;
    return ImageFormat::Unknown;
}
} // namespace

std::int32_t PrepareSlidePicture(RasterImage& slideImage, std::string path, std::uint8_t*& jpegBuffer,
                                 const ConversionSettings& settings, std::uint32_t backgroundColor,
                                 MessageSink& messages)
{
    const ImageFormat format = FormatFromName(path);
    if (format == ImageFormat::Unknown) {
        messages.ShowMessage("Unknown picture file type");
        return -1;
    }
    if (!slideImage.LoadFile(path.c_str(), format)) {
        messages.ShowMessage(FormatText("Can't load image file %s!", path.c_str()));
        return -1;
    }
    if (!slideImage.HasGreyPalette() && !slideImage.RaiseBitDepth(24)) {
        messages.ShowMessage("Failed to increase image Bpp");
        return -1;
    }
    if (!FitPictureToFrame(slideImage, settings, backgroundColor)) {
        messages.ShowMessage("Failed to adjust imagae");
        return -1;
    }
    slideImage.jpegQuality = static_cast<std::uint8_t>(settings.JpgQlt);
    std::size_t length = 0;
    if (!slideImage.EncodeToBuffer(jpegBuffer, length, ImageFormat::Jpeg) || length == 0) {
        messages.ShowMessage("Failed to encode image");
        return -1;
    }
    return static_cast<std::int32_t>(length);
}

bool FitPictureToFrame(RasterImage& slideImage, const ConversionSettings& settings, std::uint32_t backgroundColor)
{
    const std::uint32_t W = static_cast<std::uint32_t>(settings.Width);
    const std::uint32_t H = static_cast<std::uint32_t>(settings.Height);
    const std::int32_t w = slideImage.Width(), h = slideImage.Height();
    if (settings.SharpFont != 0 || (std::uint32_t(w) == W && std::uint32_t(h) == H))
        return true;
    if (w <= 0 || h <= 0)
        return false;

    // sx in double, sy in single precision; the smaller one keeps the whole picture inside.
    const double sx = static_cast<double>(W) / w;
    const float sy = static_cast<float>(H) / static_cast<float>(h);
    const double d = sx <= sy ? sx : static_cast<double>(sy);
    const double newHeight = static_cast<double>(static_cast<float>(h)) * d;
    const double newWidth = static_cast<double>(w) * d;
    if (!(newWidth < 2147483648.0) || !(newHeight < 2147483648.0))
        return false;
    const std::int32_t nw = static_cast<std::int32_t>(newWidth), nh = static_cast<std::int32_t>(newHeight);
    if (!slideImage.Resize(nw, nh, 0, nullptr))
        return false;

    // The frame canvas: bands of the background colour around the centred picture.
    if (W > 0x7FFFFFFFu || H > 0x7FFFFFFFu)
        return false;
    Canvas canvas;
    if (!canvas.Create(static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)))
        return false;
    canvas.FillRect({0, 0, static_cast<std::int32_t>(W), static_cast<std::int32_t>(H)}, backgroundColor);
    const std::int32_t x = static_cast<std::int32_t>((W - std::uint32_t(nw)) >> 1);
    const std::int32_t y = static_cast<std::int32_t>((H - std::uint32_t(nh)) >> 1);
    if (slideImage.DrawTo(&canvas, x, y, -1, -1, nullptr) == 0)
        return false;
    slideImage.Release();
    slideImage.LoadFromBitmap(&canvas);
    return true;
}

} // namespace slidewell
