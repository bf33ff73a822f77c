#pragma once
// HTML pages that embed the movies.

#include <string>
#include <vector>

namespace slidewell {

class MessageSink;
struct ConversionSettings;
struct SlideExportRecord;

// Writes one page embedding movieName at the frame size; an empty prevName
// or nextName means no such link.
bool WriteHtmlPage(const std::string& movieName, const std::string& pagePath, const ConversionSettings& settings,
                   const std::string& prevName, const std::string& nextName, MessageSink& messages);

// Writes the chained pages of a presentation split into one movie per
// slide; written, when given, gets the path of each page written.
bool WriteSplitPages(const std::string& sourcePath, const ConversionSettings& settings,
                     const SlideExportRecord& record, MessageSink& messages,
                     std::vector<std::string>* written = nullptr);

} // namespace slidewell
