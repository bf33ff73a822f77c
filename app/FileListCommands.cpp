/*
 * Saves and loads the batch's list of paths as a project file and reports each problem through a
 * message sink. The list's modified flag is cleared only after a successful write or a fully
 * accepted read.
 */
#include "app/FileListCommands.h"

#include "base/MessageSink.h"
#include "settings/ProjectFile.h"

namespace slidewell {

bool SaveFileList(FileList& list, ProjectFileDialogs& dialogs, MessageSink& messages)
{
    // An empty list is refused before any dialog opens.
    if (list.lines.empty()) {
        messages.ShowMessage("The list is empty!");
        return false;
    }
    std::optional<std::string> path = dialogs.AskSaveProjectPath();
    if (!path)
        return false;
    if (std::optional<std::string> failure = WriteProjectFile(*path, list.lines)) {
        messages.ShowMessage(*failure);
        return false;
    }
    list.modified = false;
    return true;
}

void OpenFileList(FileList& list, ProjectFileDialogs& dialogs, MessageSink& messages)
{
    // A declined or failed save doesn't stop the open; the user is still asked for a file.
    if (list.modified && messages.AskYesNo(kSaveUnsavedListQuestion))
        SaveFileList(list, dialogs, messages);

    std::optional<std::string> path = dialogs.AskOpenProjectPath();
    if (!path)
        return;
    ProjectFileContents read = ReadProjectFile(*path);
    for (const std::string& message : read.messages)
        messages.ShowMessage(message);
    // The old list goes only once the whole file has been accepted.
    if (!read.lines)
        return;
    list.lines = std::move(*read.lines);
    list.modified = false;
}

} // namespace slidewell
