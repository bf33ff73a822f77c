#pragma once
// Opens the program's help: its pages as HTML in the default browser, at
// the topic of the window that asked, or else "Quillant.chm" with the
// desktop's handler for it.

#include <functional>
#include <string>
#include <vector>

class QUrl;
class QWidget;

namespace slidewell {

class MessageSink;

// The pages the windows open.
inline constexpr const char* kMainWindowHelpTopic = "index.html";
inline constexpr const char* kOptionsHelpTopics[] = {"options-general.html", "options-quality.html",
                                                     "options-navigation.html", "options-output.html"};

// Hands an address to whatever shows it; false when nothing could.
using UrlOpener = std::function<bool(const QUrl&)>;

// The pages' folder, share/slidewell/help beside the program's folder (so
// in the build tree as once installed), and the compiled file, beside the
// program as built or in that share folder once installed.
struct HelpPlace {
    std::string pages;
    std::string file;
};
HelpPlace FindHelp(const std::string& programFolder);

// The topic's page when the pages are there, else the compiled file; a
// help that nothing opens is reported with where it lies.
void OpenHelp(const HelpPlace& place, const std::string& topic, const UrlOpener& open, MessageSink& messages);

// As the windows call it: the program's own help, the desktop's browser.
void OpenHelpFile(QWidget* owner, MessageSink& messages, const std::string& topic);

} // namespace slidewell
