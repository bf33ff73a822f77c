#pragma once
// The XML text that carries the options to the player inside every movie.

#include <string>

namespace slidewell {

struct ConversionSettings;
struct SlideExportRecord;

// Builds the configuration from the settings and the slide timings. In
// split mode it hides the panel in the snapshot for the rest of the run.
void BuildPlayerConfig(ConversionSettings& settings, const SlideExportRecord& record, std::string& out);

} // namespace slidewell
