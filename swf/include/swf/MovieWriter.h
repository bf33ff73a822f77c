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
struct MovieBuffer;
struct SlideExportRecord;

class MovieWriter {
public:
    explicit MovieWriter(MessageSink& messages);
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;

    // Builds the movie of `pictures` in memory and writes it to outputPath in
    // one piece. Returns whether the file was written; failures have shown
    // their message, a cancel shows none. A failed or cancelled movie leaves
    // an earlier file of that name as it was.
    bool WriteMovie(ConversionSettings& settings, const SlideExportRecord& record, ProgressSink& progress);

    // Header, configuration text and player into an empty buffer; 1, or -1
    // after a message.
    int WriteMovieHead(MovieBuffer& buffer, ConversionSettings& settings, const SlideExportRecord& record);

    // Steps the progress, then appends slide i's bitmap record (i from 1);
    // 1, or -1 after a failure or a cancel.
    int WriteSlideFrame(int i, MovieBuffer& buffer, const ConversionSettings& settings, ProgressSink& progress);

    // Appends slide i's shape: a frame-sized rectangle filled with its bitmap.
    int WriteSlideShape(int i, MovieBuffer& buffer, const ConversionSettings& settings);

    // Loads one picture file, fits it into the frame and encodes it as JPEG
    // into a malloc block; the JPEG length, or -1 after a message.
    std::int32_t PrepareSlidePicture(const std::string& path, std::uint8_t*& jpeg, const ConversionSettings& settings);

    MessageSink& Messages() { return messages_; }

    // Work image reused for every slide picture.
    RasterImage slideImage;
    // Full paths of the slide pictures, in movie order.
    std::vector<std::string> pictures;
    // Colour value (red in the low byte) of the bands around a picture of
    // another shape than the frame.
    std::uint32_t backgroundColor = 0;
    std::string outputPath;
    // Extension of the exported pictures, carried from the export to the
    // picture list.
    std::string pictureExt = "bmp";

private:
    MessageSink& messages_;
};

} // namespace slidewell
