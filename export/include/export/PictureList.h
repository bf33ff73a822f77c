#pragma once
// The slide pictures of a work folder in movie order, with the help page in
// front and the blank end page behind for a single movie.

#include <string>

namespace slidewell {

class MessageSink;
struct ConversionSettings;
struct SlideExportRecord;

// Fills record.pictures; false only when an embedded page could not be
// written (its message shown).
bool BuildPictureList(const std::string& workFolder, const ConversionSettings& settings, SlideExportRecord& record,
                      const std::string& pictureExt, MessageSink& messages);

// Writes the whole "BIN" resource of that number to a new file at path.
bool WriteResourceToFile(const std::string& path, int resourceId, MessageSink& messages);

} // namespace slidewell
