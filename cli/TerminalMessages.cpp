/*
 * Turns each message into one "slidewell: " line, sent through the shared TerminalLines when
 * given, so it lands above the live line, else straight to stderr.
 */
#include "cli/TerminalMessages.h"

#include "cli/TerminalLines.h"

#include <cstdio>

namespace slidewell::cli {

void TerminalMessages::ShowMessage(const std::string& text)
{
    ++shownCount;
    std::string line = text;
    for (char& c : line) {
        // Only carriage returns are replaced; newlines stay, so a multi-line message prints as
        // several lines.
        if (c == '\r')
            c = ' ';
    }
    Print("slidewell: " + line);
}

bool TerminalMessages::AskYesNo(const std::string& text)
{
    Print("slidewell: " + text + " (answered No)");
    return false;
}

void TerminalMessages::Print(const std::string& line)
{
    if (lines_)
        lines_->PrintLine(line);
    else
        std::fprintf(stderr, "%s\n", line.c_str());
}

} // namespace slidewell::cli
