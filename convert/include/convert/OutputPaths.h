#pragma once
// How a presentation's outputs are named: movies, pages, work folder.

#include <string>

namespace slidewell {

struct ConversionSettings;

// The source's file name (after the last "/") less its last n characters.
std::string SourceNameWithout(const std::string& sourcePath, std::size_t n);

// The source's file name with its last three characters replaced by ext
// ("swf", "htm"): Deck.ppt gives Deck.swf.
std::string SingleOutputName(const std::string& sourcePath, const std::string& ext);

// The file name of picture i's movie or page (i from 0) of a split
// presentation: the slide's title with UseTitle, else the source name less
// four characters followed by "_<i+1>"; then "." and ext.
std::string SplitOutputName(const std::string& sourcePath, const ConversionSettings& settings,
                            const std::string& title, int i, const std::string& ext);

} // namespace slidewell
