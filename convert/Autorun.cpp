#include "convert/Autorun.h"

#include "base/Messages.h"
#include "base/AtomicFile.h"
#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "base/Utf8.h"

#include <cstring>

namespace slidewell {
namespace {

// The entry has no escapes: a quote would end the name early and a line
// break would end the entry.
bool FitsBetweenQuotes(const std::string& name)
{
    for (unsigned char c : name) {
        if (c == '"' || c < 0x20 || c == 0x7F)
            return false;
    }
    return true;
}

} // namespace

bool WriteAutorun(const std::string& pagePath, const std::string& autorunPath, MessageSink& messages)
{
    const std::string pageName = pagePath.substr(FileNameOffset(pagePath));
    if (!FitsBetweenQuotes(pageName)) {
        messages.ShowMessage(OutputFileFailure(
            "autorun", autorunPath,
            FormatText("the page name %s holds a double quote or a control character", pageName.c_str())));
        return false;
    }
    // No line end after the closing quote.
    const std::string content = "[autorun]\r\nShellExecute=\"" + pageName + "\"";
    if (int error = WriteFileAtomically(autorunPath, content)) {
        messages.ShowMessage(
            OutputFileFailure("autorun", autorunPath, error));
        return false;
    }
    return true;
}

} // namespace slidewell
