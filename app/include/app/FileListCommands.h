#pragma once
// Saving and opening the main window's list as a project file, with the
// questions and messages around them.

#include <optional>
#include <string>
#include <vector>

namespace slidewell {

class MessageSink;

// Asked before a list with unsaved changes is replaced.
inline constexpr const char* kSaveUnsavedListQuestion = "File list was not saved, do you want to save it now?";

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

// Asks for a file name and writes the list; clears the mark on success.
// Returns whether a file was written.
bool SaveFileList(FileList& list, ProjectFileDialogs& dialogs, MessageSink& messages);

// Offers to save unsaved changes, asks for a project file and replaces the
// list with those of its entries whose files still exist.
void OpenFileList(FileList& list, ProjectFileDialogs& dialogs, MessageSink& messages);

} // namespace slidewell
