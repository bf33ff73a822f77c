/*
 * The frame's pixel size is the settings' width and height times the pixel ratio, with the JPEG
 * quality.
 */
#include "export/PictureFormat.h"

#include "settings/ConversionSettings.h"

namespace slidewell {

FrameFormat PictureFormat(const ConversionSettings& settings)
{
    return {settings.Width * settings.PixelRatio, settings.Height * settings.PixelRatio, settings.JpgQlt};
}

} // namespace slidewell
