#pragma once
// Exports every slide of one presentation as the movie's frame, with notes
// slides, titles and timings, through the presentation engine.

#include <string>

namespace slidewell {

class MessageSink;
class ProgressSink;
struct ConversionSettings;
struct SlideExportRecord;
namespace engine {
class ApplicationFactory;
}

// True when record.frames holds every slide's frame in slide order; false on
// cancel, a missing engine or a work folder that could not be made (messages
// shown). The work folder holds the engine's PDF while its pages are drawn.
// Errors raised by the engine pass through as EngineError.
bool ExportSlides(const std::string& sourcePath, const std::string& workFolder, const ConversionSettings& settings,
                  SlideExportRecord& record, ProgressSink& progress, MessageSink& messages,
                  engine::ApplicationFactory& engine);

} // namespace slidewell
