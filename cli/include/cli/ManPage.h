#pragma once
// Manual pages in roff, made from the same texts as the programs' help.

#include <string>

namespace slidewell::cli {

// slidewell(1): every command's usage, the stored options, exit statuses.
std::string CommandLineManPage(const std::string& version);

// Quillant(1): the desktop program, the options its sheet edits, its files.
std::string DesktopManPage(const std::string& version);

} // namespace slidewell::cli
