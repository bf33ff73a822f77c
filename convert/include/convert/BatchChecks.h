#pragma once
// Checks a batch makes before it writes anything: the output folder, the
// source files, and outputs that would land on each other.

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace slidewell {

struct ConversionSettings;
struct SlideExportRecord;

// The system's reason why outputs cannot be written into folder (an
// existing folder), or nothing when they can.
std::optional<std::string> OutputFolderProblem(const std::string& folder);

// The message that skips a source that is not a regular file or is empty,
// or nothing when it can go to the engine.
std::optional<std::string> SourceFileProblem(const std::string& sourcePath);

// The message that skips a presentation whose single movie or page would
// replace a folder, or nothing.
std::optional<std::string> OutputInTheWay(const std::string& sourcePath, const ConversionSettings& settings);

// The file names a presentation's outputs take that are known before its
// export: the movie in single-movie mode, the first numbered movie in split
// mode; none when the names come from slide titles.
std::vector<std::string> NamesBeforeExport(const std::string& sourcePath, const ConversionSettings& settings);

// The movie names of a split presentation named after its slide titles.
std::vector<std::string> NamesFromTitles(const SlideExportRecord& record);

// Output names taken by the presentations of one batch. A presentation
// whose names meet those of an earlier one is refused, never renamed, so
// every output keeps the name the user expects and nothing is overwritten.
class OutputClaims {
public:
    // Takes the names for sourcePath and returns nothing, or returns the
    // message that refuses it and takes none of them.
    std::optional<std::string> Claim(const std::vector<std::string>& names, const std::string& sourcePath);

private:
    std::map<std::string, std::string> owners_;
};

} // namespace slidewell
