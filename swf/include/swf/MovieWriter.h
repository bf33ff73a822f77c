#pragma once
// The converter object: writes one SWF movie from a list of slide pictures.

#include "image/RasterImage.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {

class MessageSink;
class ProgressSink;
struct ConversionSettings;
struct SlideExportRecord;

class MovieWriter {
public:
    explicit MovieWriter(MessageSink& messages);
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Prepares every picture in turn, assembles the movie in memory and
    // writes it to outputPath in one piece. The progress steps before each
    // picture. Returns whether the file was written; failures have shown
    // their message, a cancel shows none. A failed or cancelled movie leaves
    // an earlier file of that name as it was.
    bool WriteMovie(ConversionSettings& settings, const SlideExportRecord& record, ProgressSink& progress);

    // Loads one picture file, fits it into the frame and encodes it as JPEG
    // into a malloc block; the JPEG length, or -1 after a message.
    std::int32_t PrepareSlidePicture(const std::string& path, std::uint8_t*& jpeg, const ConversionSettings& settings);

    // Work image reused for every slide picture.
    RasterImage slideImage;
    // Full paths of the slide pictures, in movie order.
    std::vector<std::string> pictures;
    // Colour value (red in the low byte) of the bands around a picture of
    // another shape than the frame.
    std::uint32_t backgroundColor = 0;
    // The ".jpg" pictures are the exporter's finished frames, taken as they
    // are; other pictures are still prepared.
    bool framesReady = false;
    std::string outputPath;

private:
    MessageSink& messages_;
};

} // namespace slidewell
