#pragma once
// The per-presentation work folder under the temporary folder.

#include <string>

namespace slidewell {

class MessageSink;
struct ConversionSettings;

// TempPath + the source's stem + "_zzz_", within the file-name limit.
std::string WorkFolderPath(const ConversionSettings& settings, const std::string& sourcePath);

// True when nothing is at path or all of it was removed; otherwise shows
// "Can't remove tempary files" and returns false.
bool RemoveWorkFolder(const std::string& path, MessageSink& messages);

// Removes a folder with everything in it, stopping at the first failure.
bool DeleteTree(const std::string& path);

} // namespace slidewell
