#pragma once
// One exported presentation into one movie, or one movie per slide.

#include <string>

namespace slidewell {

class MovieWriter;
class ProgressSink;
struct ConversionSettings;
struct SlideExportRecord;

// Lists the pictures of the work folder and writes the movies. False on an
// empty presentation, a failed picture list or a cancel. allMoviesWritten
// tells whether every movie file was actually written.
bool ConvertPresentation(MovieWriter& batch, const std::string& sourcePath, const std::string& workFolder,
                         ConversionSettings& settings, SlideExportRecord& record, ProgressSink& progress,
                         bool& allMoviesWritten);

} // namespace slidewell
