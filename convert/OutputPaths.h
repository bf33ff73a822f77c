#pragma once
// Where a presentation's outputs go: movie, page and autorun names.

#include <string>

namespace slidewell {

struct ConversionSettings;

// The source's file name with its last three characters replaced by ext
// ("swf", "htm"): Deck.ppt gives Deck.swf.
std::string SingleOutputName(const std::string& sourcePath, const std::string& ext);

// The movie of picture i (from 0) of a split presentation: the slide's
// title, or the source name less four characters followed by "_<i+1>".
std::string SplitMoviePath(const std::string& sourcePath, const ConversionSettings& settings,
                           const std::string& title, int i);

} // namespace slidewell
