#include "convert/Autorun.h"

#include "base/MessageSink.h"
#include "base/TextFormat.h"
#include "base/AtomicFile.h"
#include "base/Utf8.h"

namespace slidewell {

bool WriteAutorun(const std::string& pagePath, const std::string& autorunPath, MessageSink& messages)
{
    const std::string pageName = pagePath.substr(FileNameOffset(pagePath));
    // No line end after the closing quote.
    const std::string content = "[autorun]\r\nShellExecute=\"" + pageName + "\"";
    if (WriteFileAtomically(autorunPath, content) != 0) {
        messages.ShowMessage(FormatText("Exception when output autorun file %s!", autorunPath.c_str()));
        return false;
    }
    return true;
}

} // namespace slidewell
