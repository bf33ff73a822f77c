#pragma once
// Exports every slide of one presentation as a picture into its work folder,
// with notes slides, titles and timings, through the presentation engine.

#include <string>

namespace slidewell {

class MessageSink;
class ProgressSink;
struct ConversionSettings;
struct SlideExportRecord;
namespace engine {
class ApplicationFactory;
}

// True when the pictures were written; false on cancel, a missing engine or a
// work folder that could not be made (messages shown). Errors raised by the
// engine pass through as EngineError. pictureExt becomes "jpg" or "bmp" on
// the per-slide paths and stays as it was on the default-size path.
bool ExportSlides(const std::string& sourcePath, const std::string& workFolder, const ConversionSettings& settings,
                  SlideExportRecord& record, ProgressSink& progress, MessageSink& messages,
                  engine::ApplicationFactory& engine, std::string& pictureExt);

} // namespace slidewell
