#pragma once
// The file and folder dialogs of the main window.

#include "app/FileListCommands.h"

#include <optional>
#include <string>
#include <vector>

class QWidget;

namespace slidewell {

class MainDlgDialogs : public ProjectFileDialogs {
public:
    // The chosen presentations in the dialog's order; empty when cancelled.
    virtual std::vector<std::string> AskPresentations() = 0;
    // The chosen output folder, or nothing.
    virtual std::optional<std::string> AskOutputFolder() = 0;
};

// The desktop's standard dialogs, owned by a window.
class QtMainDlgDialogs : public MainDlgDialogs {
public:
    explicit QtMainDlgDialogs(QWidget* owner) : owner_(owner) {}
    std::optional<std::string> AskSaveProjectPath() override;
    std::optional<std::string> AskOpenProjectPath() override;
    std::vector<std::string> AskPresentations() override;
    std::optional<std::string> AskOutputFolder() override;

private:
    QWidget* owner_;
};

} // namespace slidewell
