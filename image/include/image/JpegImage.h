#pragma once
// JPEG files through the IJG library (version 6b interface), plus a pre-pass
// over the marker segments for the EXIF resolution.

#include "image/RasterImage.h"

#include <string>

namespace slidewell {

// From this quality on, a picture with colour keeps every chroma sample
// (4:4:4); below it, and for grey pictures, chroma is halved both ways (4:2:0).
inline constexpr int kFullChromaQuality = 85;

// A progressive file with more scans than this is refused: each scan makes the
// reader pass over every coefficient again, so a small file of empty scans
// could keep it busy for minutes. (The library's own tools use the same cap.)
inline constexpr int kMaxJpegScans = 500;

// Rows of 32-bit pixels, top row first, bytes blue, green, red and one
// unused (as cairo draws them), encoded straight into a JPEG in a malloc
// block (bytes null on entry; the caller frees it): the same bytes as a
// 24-bit picture of those pixels, that quality and dpi would give, without
// making that picture. False with the library's reason in error.
bool EncodeBgrxJpeg(const std::uint8_t* pixels, std::size_t stride, std::int32_t width, std::int32_t height,
                    int quality, int dpi, std::uint8_t*& bytes, std::size_t& size, std::string& error);

// What the marker pre-pass found.
struct JpegMarkerInfo {
    bool exifFound = false;
    float xResolution = 0;
    float yResolution = 0;
    // Dots per unit divided by this factor give dots per inch; 0 when the file names no unit.
    float resolutionUnit = 0;
    std::string comment;
    int frameWidth = 0;
    int frameHeight = 0;
    int frameComponents = 0;
    bool isColor = false;
    std::string errorText;
};

class JpegImage : public RasterImage {
public:
    JpegImage() : RasterImage(ImageFormat::Jpeg) {}
    ~JpegImage() override = default;

    bool DecodeJpeg(ImageStream& stream);
    bool EncodeJpeg(ImageStream& stream);
    // Restores the stream position; true when the scan data was reached.
    bool ReadJpegMarkers(ImageStream& stream);

    JpegMarkerInfo markers;

private:
    bool ParseExif(const std::uint8_t* data, std::size_t size);
};

} // namespace slidewell
