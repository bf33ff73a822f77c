#pragma once
// Names for per-slide movies and pages, made from the slide titles.

#include <cstddef>
#include <string>
#include <vector>

namespace slidewell {

// A name made from a title keeps at most this many bytes before the copy
// suffixes, leaving room for them and ".swf" within a 255-byte file name.
inline constexpr std::size_t kMaxTitleNameBytes = 200;

// Makes every title safe as a file name and unique within the list, in
// place: trimmed, unsafe characters replaced by "_", cut to
// kMaxTitleNameBytes, empty ones
// "(untitled_n)", copies told apart by "_1", "_2" and so on.
void MakeNamesFromTitles(std::vector<std::string>& titles);

// Whether two texts are equal without regard to letter case.
bool EqualIgnoringCase(const std::string& a, const std::string& b);

} // namespace slidewell
