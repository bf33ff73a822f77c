#include "cli/TerminalMessages.h"

#include <cstdio>

namespace slidewell::cli {

void TerminalMessages::ShowMessage(const std::string& text)
{
    ++shownCount;
    std::string line = text;
    for (char& c : line) {
        if (c == '\r')
            c = ' ';
    }
    std::fprintf(stderr, "slidewell: %s\n", line.c_str());
}

bool TerminalMessages::AskYesNo(const std::string& text)
{
    std::fprintf(stderr, "slidewell: %s (answered No)\n", text.c_str());
    return false;
}

} // namespace slidewell::cli
