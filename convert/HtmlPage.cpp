#include "convert/HtmlPage.h"

#include "base/Messages.h"
#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "base/AtomicFile.h"
#include "base/UrlEncoding.h"
#include "convert/OutputPaths.h"
#include "convert/WebPlayerFiles.h"
#include "resources/ResourceTable.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"

#include <cstring>
#include <filesystem>
#include <string_view>
#include <vector>

namespace slidewell {
namespace {

constexpr int kPageTemplate = 216;

// Links and movie names are URLs: a name with "#", "%", "&", a space or
// non-ASCII letters is percent-encoded, which also keeps it from ending an
// attribute. Names that need no encoding pass unchanged.
std::string LinkBlock(const std::string& prevName, const std::string& nextName)
{
    if (prevName.empty() && nextName.empty())
        return {};
    std::string out;
    if (!prevName.empty())
        out += "<a href=\"" + EncodeUrlName(prevName) + "\">Prev</a> ";
    if (!nextName.empty())
        out += "<a href=\"" + EncodeUrlName(nextName) + "\">Next</a>";
    return out + "<p>\r\n";
}

// Ruffle from the folder beside the page, playing at once without its
// overlays, with the keyboard: once Ruffle's player, put in place of the
// movie's element, has loaded the movie, the page gives it the focus.
// Script access lets the movie's links open pages in its own tab (mail
// links, the slides' pages of a split presentation); the movies call no
// script themselves.
constexpr std::string_view kWebPlayer =
    "<script>\r\n"
    "window.RufflePlayer = window.RufflePlayer || {};\r\n"
    "window.RufflePlayer.config = { publicPath: \"ruffle/\", autoplay: \"on\", unmuteOverlay: \"hidden\",\r\n"
    "  splashScreen: false, letterbox: \"on\", allowFullscreen: true, warnOnUnsupportedContent: false,\r\n"
    "  allowScriptAccess: true };\r\n"
    "window.addEventListener(\"load\", function () {\r\n"
    "  var tries = 300;\r\n"
    "  (function focusPlayer() {\r\n"
    "    var player = document.querySelector(\"ruffle-object, ruffle-embed\");\r\n"
    "    if (player && player.readyState === 2) player.focus();\r\n"
    "    else if (--tries > 0) setTimeout(focusPlayer, 100);\r\n"
    "  })();\r\n"
    "});\r\n"
    "</script>\r\n"
    "<script src=\"ruffle/ruffle.js\"></script>\r\n";

// The template is stored with plain line ends and {NAME} fields.
std::string FillTemplate(std::string_view tmpl, const std::string& links, const std::string& width,
                         const std::string& height, const std::string& movie, const std::string& player)
{
    std::string out;
    for (std::size_t pos = 0; pos < tmpl.size();) {
        if (tmpl[pos] == '\n') {
            out += "\r\n";
            ++pos;
            continue;
        }
        if (tmpl[pos] == '{') {
            std::size_t end = tmpl.find('}', pos);
            if (end != std::string_view::npos) {
                std::string_view field = tmpl.substr(pos + 1, end - pos - 1);
                const std::string* value = field == "LINKS" ? &links
                                           : field == "WIDTH" ? &width
                                           : field == "HEIGHT" ? &height
                                           : field == "MOVIE" ? &movie
                                           : field == "PLAYER" ? &player
                                                               : nullptr;
                if (value) {
                    out += *value;
                    pos = end + 1;
                    continue;
                }
            }
        }
        out += tmpl[pos++];
    }
    return out;
}

} // namespace

bool WriteHtmlPage(const std::string& movieName, const std::string& pagePath, const ConversionSettings& settings,
                   const std::string& prevName, const std::string& nextName, MessageSink& messages)
{
    auto tmpl = LoadResource("HTML", kPageTemplate, messages);
    if (!tmpl)
        return false;
    std::string player;
    if (settings.WebPlayer != 0) {
        if (!CopyWebPlayer(InstalledWebPlayerFolder(), std::filesystem::path(pagePath).parent_path().string(),
                           messages))
            return false;
        player = kWebPlayer;
    }
    std::string page = FillTemplate(std::string_view(reinterpret_cast<const char*>(tmpl->data()), tmpl->size()),
                                    LinkBlock(prevName, nextName), FormatText("%d", settings.Width),
                                    FormatText("%d", settings.Height), EncodeUrlName(movieName), player);
    if (int error = WriteFileAtomically(pagePath, page)) {
        messages.ShowMessage(
            OutputFileFailure("html", pagePath, error));
        return false;
    }
    return true;
}

bool WriteSplitPages(const std::string& sourcePath, const ConversionSettings& settings,
                     const SlideExportRecord& record, MessageSink& messages, std::vector<std::string>* written)
{
    const std::size_t n = record.frames.size();
    std::vector<std::string> pageNames, movieNames;
    for (std::size_t i = 0; i < n; ++i) {
        const std::string& title = i < record.titles.size() ? record.titles[i] : std::string();
        pageNames.push_back(SplitOutputName(sourcePath, settings, title, int(i), "htm"));
        movieNames.push_back(SplitOutputName(sourcePath, settings, title, int(i), "swf"));
    }
    for (std::size_t i = 0; i < n; ++i) {
        const std::string prev = i > 0 ? pageNames[i - 1] : std::string();
        const std::string next = i + 1 < n ? pageNames[i + 1] : std::string();
        const std::string pagePath = settings.OutputDir + "/" + pageNames[i];
        if (!WriteHtmlPage(movieNames[i], pagePath, settings, prev, next, messages))
            return false;
        if (written)
            written->push_back(pagePath);
    }
    return true;
}

} // namespace slidewell
