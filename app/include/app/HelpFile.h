#pragma once
// Opens the program's help file, "Quillant.chm" beside the program.

#include <string>

class QWidget;

namespace slidewell {

class MessageSink;

// The program's folder + "/Quillant.chm".
std::string HelpFilePath();

// Opens the file with the desktop's handler, or says that it is missing.
void OpenHelpFile(QWidget* owner, MessageSink& messages);

} // namespace slidewell
