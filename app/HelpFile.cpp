#include "app/HelpFile.h"

#include "base/MessageSink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace slidewell {

std::string HelpFilePath()
{
    // Beside the program, as built; an installed program finds it in its
    // share folder.
    const QString dir = QCoreApplication::applicationDirPath();
    const QString beside = dir + QStringLiteral("/Quillant.chm");
    const QString installed = dir + QStringLiteral("/../share/slidewell/Quillant.chm");
    if (!QFileInfo(beside).isFile() && QFileInfo(installed).isFile())
        return QFileInfo(installed).canonicalFilePath().toStdString();
    return beside.toStdString();
}

void OpenHelpFile(QWidget*, MessageSink& messages)
{
    const QString path = QString::fromStdString(HelpFilePath());
    if (!QFileInfo(path).isFile()) {
        messages.ShowMessage("Can't find the help file - Quillant.chm!");
        return;
    }
    // A failure of the handler itself goes unreported.
    QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace slidewell
