#pragma once
// The XML text that carries the options to the player inside every movie.

#include "swf/MovieAssembly.h"

#include <cstdint>
#include <string>
#include <vector>

namespace slidewell {

struct ConversionSettings;

// Builds the configuration from the settings and the slide timings (whole
// seconds, one per slide). In split mode it hides the panel in the snapshot
// for the rest of the run.
void BuildPlayerConfig(ConversionSettings& settings, const std::vector<std::int32_t>& timings, std::string& out);

// The movie the settings ask for: the frame size and that configuration.
MovieDescription DescribeMovie(ConversionSettings& settings, const std::vector<std::int32_t>& timings);

} // namespace slidewell
