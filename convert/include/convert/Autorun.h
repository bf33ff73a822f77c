#pragma once
// autorun.inf, which opens the presentation's page when a CD is inserted.

#include <string>

namespace slidewell {

class MessageSink;

// Writes "[autorun]\r\nShellExecute=\"<page file name>\"" to autorunPath.
bool WriteAutorun(const std::string& pagePath, const std::string& autorunPath, MessageSink& messages);

} // namespace slidewell
