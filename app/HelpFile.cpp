/*
 * Finds the help, either a folder of pages or a single compiled help file, relative to the
 * program's folder. It then opens the requested topic through a URL opener. It falls back from the
 * topic page to the compiled file and reports through the message sink when neither exists or
 * nothing can open it.
 */
#include "app/HelpFile.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QUrl>

namespace slidewell {
namespace {

bool IsFile(const std::string& path)
{
    return QFileInfo(QString::fromStdString(path)).isFile();
}

std::string Canonical(const std::string& path)
{
    const QString canonical = QFileInfo(QString::fromStdString(path)).canonicalFilePath();
    // canonicalFilePath is empty for a path that doesn't exist, so the path is then kept as given.
    return canonical.isEmpty() ? path : canonical.toStdString();
}

} // namespace

HelpPlace FindHelp(const std::string& programFolder)
{
    // The pages lie where an installed program has them, in the build tree too.
    const std::string share = programFolder + "/../share/slidewell";
    HelpPlace place{Canonical(share + "/help"), programFolder + "/Quillant.chm"};
    // The file beside the program wins. The copy under share is used only when that one is missing
    // and the copy itself exists.
    if (!IsFile(place.file) && IsFile(share + "/Quillant.chm"))
        place.file = Canonical(share + "/Quillant.chm");
    return place;
}

void OpenHelp(const HelpPlace& place, const std::string& topic, const UrlOpener& open, MessageSink& messages)
{
    // A stock desktop has a browser but rarely a viewer for compiled help.
    std::string path = place.pages + "/" + topic;
    if (!IsFile(path))
        path = place.file;
    if (!IsFile(path)) {
        messages.ShowMessage("Can't find the help file - Quillant.chm!");
        return;
    }
    // The opener is a parameter; OpenHelpFile passes QDesktopServices::openUrl.
    if (!open(QUrl::fromLocalFile(QString::fromStdString(path))))
        messages.ShowMessage(FormatText("No program could open the help. You can read it at:\n%s", path.c_str()));
}

void OpenHelpFile(QWidget*, MessageSink& messages, const std::string& topic)
{
    OpenHelp(FindHelp(QCoreApplication::applicationDirPath().toStdString()), topic,
             [](const QUrl& url) { return QDesktopServices::openUrl(url); }, messages);
}

} // namespace slidewell
