#pragma once
// One exported presentation into one movie, or one movie per slide.

#include <string>

namespace slidewell {

class MessageSink;
class ProgressSink;
struct ConversionSettings;
struct SlideExportRecord;

// Lists the pictures of the work folder and writes the movies. False on an
// empty presentation, a failed picture list or a cancel. allMoviesWritten
// tells whether every movie file was actually written. pictureExt is the
// extension of the exported pictures.
bool ConvertPresentation(const std::string& sourcePath, const std::string& workFolder, const std::string& pictureExt,
                         ConversionSettings& settings, SlideExportRecord& record, ProgressSink& progress,
                         bool& allMoviesWritten, MessageSink& messages);

} // namespace slidewell
