#pragma once
// How a presentation's outputs are named: movies, pages, work folder.

#include <cstddef>
#include <string>

namespace slidewell {

struct ConversionSettings;

// The longest file name the file systems take, in bytes.
inline constexpr std::size_t kMaxFileNameBytes = 255;

// The source's file name (after the last "/") less its extension when that
// is a presentation extension (Deck.pptx gives Deck); other names stay whole.
std::string SourceStem(const std::string& sourcePath);

// stem + tail, the stem cut at a character boundary where the whole would
// pass kMaxFileNameBytes.
std::string FitFileName(const std::string& stem, const std::string& tail);

// The source's stem followed by "." and ext ("swf", "htm"): Deck.ppt and
// Deck.pptx give Deck.swf.
std::string SingleOutputName(const std::string& sourcePath, const std::string& ext);

// The file name of picture i's movie or page (i from 0) of a split
// presentation: the slide's title with UseTitle, else the source's stem
// followed by "_<i+1>"; then "." and ext.
std::string SplitOutputName(const std::string& sourcePath, const ConversionSettings& settings,
                            const std::string& title, int i, const std::string& ext);

} // namespace slidewell
