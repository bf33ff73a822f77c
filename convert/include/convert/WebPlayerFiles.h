#pragma once
// The Flash Player emulator (Ruffle) that pages load when no Flash plug-in is there.

#include <string>

namespace slidewell {

class MessageSink;

// Where the program keeps the emulator's files: share/slidewell/ruffle beside
// the folder of the running program.
std::string InstalledWebPlayerFolder();

// Copies the files of `from` into folder/ruffle, each only when missing there,
// older than the program's or of another size; shows a message and returns
// false when that fails or `from` holds no player.
bool CopyWebPlayer(const std::string& from, const std::string& folder, MessageSink& messages);

} // namespace slidewell
