#pragma once
// One presentation from its source file to its movies and side files.

#include <string>
#include <vector>

namespace slidewell {

class MessageSink;
class OutputClaims;
class ProgressSink;
struct ConversionSettings;
struct PresentationReport;
struct SlideExportRecord;
namespace engine {
class ApplicationFactory;
}

// One presentation: work folder, export, movies, side files, clean-up. True
// when everything was written and no cancel was seen.
// claims, when given, refuses a presentation whose names from slide titles
// meet those of an earlier presentation of the batch.
// report, when given, gets the slides converted and the files written.
bool ConvertFile(const std::string& sourcePath, ConversionSettings& settings, ProgressSink& progress,
                 engine::ApplicationFactory& engine, MessageSink& messages, OutputClaims* claims = nullptr,
                 PresentationReport* report = nullptr);

// The movies of an exported presentation: one, or one per slide, from the
// record's frames (with the help and end pages added for one movie). False
// on an empty presentation, a page that could not be made or a cancel.
// allMoviesWritten tells whether every movie file was actually written;
// written, when given, gets the path of each.
bool ConvertPresentation(const std::string& sourcePath, ConversionSettings& settings, SlideExportRecord& record,
                         ProgressSink& progress, bool& allMoviesWritten, MessageSink& messages,
                         std::vector<std::string>* written = nullptr);

} // namespace slidewell
