#pragma once
// The navigation help page in front of the slides and the blank end page
// behind them, for a single movie.

#include "swf/SlideFrame.h"

#include <vector>

namespace slidewell {

class MessageSink;
struct ConversionSettings;

// Adds the pages the settings ask for to frames, drawn from the embedded
// metafiles into the frame; false when one could not be made (its message
// shown).
bool AddExtraPages(const ConversionSettings& settings, std::vector<SlideFrame>& frames, MessageSink& messages);

} // namespace slidewell
