#pragma once
// One movie from picture files, for the pictures command.

#include <string>
#include <vector>

namespace slidewell {

class MessageSink;
class ProgressSink;
struct ConversionSettings;

// Each picture (BMP, JPEG or placeable metafile) fitted into the frame, in
// the order given, as one movie at outputPath. The progress steps before
// each picture. Returns whether the movie was written; failures have shown
// their message, a cancel shows none.
bool MakeMovieFromPictures(const std::vector<std::string>& paths, ConversionSettings& settings,
                           const std::string& outputPath, ProgressSink& progress, MessageSink& messages);

} // namespace slidewell
