#pragma once
// Placeable Windows metafiles and enhanced metafiles, rendered into a 24-bit
// picture on the window colour.

#include "image/RasterImage.h"

namespace slidewell {

class MetafileImage : public RasterImage {
public:
    MetafileImage() : RasterImage(ImageFormat::Metafile) {}
    ~MetafileImage() override = default;

    // A forced width or height other than 0 replaces the size the file gives.
    bool DecodeMetafile(ImageStream& stream, std::int32_t forcedWidth, std::int32_t forcedHeight);
    bool EncodeMetafile(ImageStream* stream);

    // Logical resolution of the screen the pictures are sized for (dots per inch).
    static void SetScreenDpi(int dpi);
    static int ScreenDpi();

    // The system window colour that fills the picture before playback (GDI colour value).
    static constexpr std::uint32_t kWindowColour = 0xFFFFFF;
    static constexpr std::int32_t kMaxSide = 4000;
    // The most a metafile may hold: it is read into memory whole.
    static constexpr std::uint64_t kMaxBytes = std::uint64_t(64) << 20;
};

} // namespace slidewell
