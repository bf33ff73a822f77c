#pragma once
// The per-presentation work folder under the temporary folder.

#include <string>

namespace slidewell {

class MessageSink;
struct ConversionSettings;

// TempPath + WorkFolderName(sourcePath).
std::string WorkFolderPath(const ConversionSettings& settings, const std::string& sourcePath);

// The source's stem + "_zzz_", within the file-name limit.
std::string WorkFolderName(const std::string& sourcePath);

// The prefix of the private folder, named after the owning process, that
// holds one presentation's work folder.
inline constexpr const char* kPrivateWorkPrefix = "slidewell-";

// True when nothing is at path or all of it was removed; otherwise shows
// "Can't remove tempary files" and returns false.
bool RemoveWorkFolder(const std::string& path, MessageSink& messages);

// Removes a folder with everything in it, stopping at the first failure.
bool DeleteTree(const std::string& path);

} // namespace slidewell
