#pragma once
// Project files (.sdj): a saved list of presentation paths.
//
// Layout, little-endian: "SDJ", a count byte N, then N entries of a 32-bit
// length L followed by L path bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace slidewell {

class MessageSink;

// The largest project file read: 255 entries of paths as long as the
// system's longest (4096 bytes). Anything larger is refused unread.
inline constexpr std::size_t kMaxProjectFileBytes = 4 + 255 * (4 + 4096);

// The list box's lines and its unsaved-changes mark, owned by the main window.
struct FileList {
    std::vector<std::string> lines;
    bool modified = false;
};

// The file dialogs, supplied by the desktop program.
class ProjectFileDialogs {
public:
    virtual ~ProjectFileDialogs() = default;
    // The chosen path, or nothing when the user cancels.
    virtual std::optional<std::string> AskSaveProjectPath() = 0;
    virtual std::optional<std::string> AskOpenProjectPath() = 0;
};

// The file's bytes for these lines; the count byte holds the low 8 bits.
std::string EncodeProjectFile(const std::vector<std::string>& lines);

// The entries, or nothing when the magic is wrong or a count or length
// claims more bytes than the data holds.
std::optional<std::vector<std::string>> DecodeProjectFile(std::span<const std::uint8_t> data);

// Asks for a file name and writes the list; clears the mark on success.
// Returns whether a file was written.
bool SaveFileList(FileList& list, ProjectFileDialogs& dialogs, MessageSink& messages);

// Offers to save unsaved changes, asks for a project file and replaces the
// list with those of its entries whose files still exist.
void OpenFileList(FileList& list, ProjectFileDialogs& dialogs, MessageSink& messages);

} // namespace slidewell
