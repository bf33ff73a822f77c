#pragma once
// The Flash Player emulator (Ruffle) that pages load when no Flash plug-in is there.

#include <optional>
#include <string>

namespace slidewell {

class MessageSink;
struct ConversionSettings;

// Where the program keeps the emulator's files: share/slidewell/ruffle beside
// the folder of the running program.
std::string InstalledWebPlayerFolder();

// Copies the files of `from` into folder/ruffle, each only when missing there,
// older than the program's or of another size; safe while other threads or
// processes copy into the same folder. Shows a message and returns false
// when that fails or `from` holds no player.
bool CopyWebPlayer(const std::string& from, const std::string& folder, MessageSink& messages);

// Why the pages of a run with these settings could not bring their player
// (WebPlayer on for pages, none installed), told before anything is exported.
std::optional<std::string> WebPlayerUnavailable(const ConversionSettings& settings);

} // namespace slidewell
