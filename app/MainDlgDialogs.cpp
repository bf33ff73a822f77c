/*
 * Supplies the main window's file and folder prompts as Qt dialogs parented to owner_. They save
 * or open a project file, pick several presentations or pick an output folder. Each returns an
 * empty optional, or an empty vector, when the user cancels.
 */
#include "app/MainDlgDialogs.h"

#include "convert/InputFormats.h"

#include <QFile>
#include <QFileDialog>
#include <QStandardPaths>
#include <string_view>

namespace slidewell {
namespace {

const QString kProjectFilter = QStringLiteral("Slidewell Project (.sdj) (*.sdj)");

std::optional<std::string> Chosen(const QFileDialog& dialog, int result)
{
    // An accepted dialog with no selection counts as cancelled; only the first chosen file is
    // returned.
    if (result != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    // The path is returned as UTF-8 through toStdString, while AskPresentations uses the local
    // file-name encoding.
    return dialog.selectedFiles().first().toStdString();
}

} // namespace

std::optional<std::string> QtMainDlgDialogs::AskSaveProjectPath()
{
    // The save dialog keeps the platform's own title.
    QFileDialog dialog(owner_);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(kProjectFilter);
    // The default suffix adds .sdj to a name typed without an extension.
    dialog.setDefaultSuffix(QStringLiteral("sdj"));
    return Chosen(dialog, dialog.exec());
}

std::optional<std::string> QtMainDlgDialogs::AskOpenProjectPath()
{
    QFileDialog dialog(owner_, QStringLiteral("Select Slidewell Project"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // The existence check is the command's own, with its own message.
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    dialog.setNameFilter(kProjectFilter);
    dialog.setDefaultSuffix(QStringLiteral("sdj"));
    dialog.setOption(QFileDialog::ReadOnly, false);
    return Chosen(dialog, dialog.exec());
}

std::vector<std::string> QtMainDlgDialogs::AskPresentations()
{
    QFileDialog dialog(owner_, QStringLiteral("Select PowerPoint Slides"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFiles);
    // Names differ in case here; both spellings of the extensions are shown.
    dialog.setOption(QFileDialog::HideNameFilterDetails);
    std::string shown;
    for (std::string_view ext : kPresentationExtensions)
        shown += std::string(shown.empty() ? "*." : "; *.") + std::string(ext);
    dialog.setNameFilter(
        QString::fromStdString("Presentations (" + shown + ") (" + PresentationPatterns() + ")"));
    std::vector<std::string> paths;
    if (dialog.exec() == QDialog::Accepted) {
        for (const QString& file : dialog.selectedFiles())
            paths.push_back(QFile::encodeName(file).toStdString());
    }
    return paths;
}

std::optional<std::string> QtMainDlgDialogs::AskOutputFolder()
{
    // The chooser starts on the desktop, and an empty result means the user cancelled.
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    const QString folder =
        QFileDialog::getExistingDirectory(owner_, QStringLiteral("Please select the output directory"), desktop);
    if (folder.isEmpty())
        return std::nullopt;
    // The folder is returned as UTF-8 through toStdString.
    return folder.toStdString();
}

} // namespace slidewell
