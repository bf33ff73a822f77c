#include "app/HelpFile.h"

#include "base/MessageSink.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace slidewell {

std::string HelpFilePath()
{
    // The program's own path with its extension replaced; Linux programs
    // have none, so the name is added.
    return (QCoreApplication::applicationDirPath() + QStringLiteral("/Quillant.chm")).toStdString();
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
