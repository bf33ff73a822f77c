/*
 * Serialises output from several threads through one mutex: each public method locks, updates
 * status_ or detail_, then redraws. The live line is redrawn with a carriage return plus
 * erase-to-end-of-line escape. drawn_ records whether a live line is on screen, so the escape is
 * only written when there is something to clear. Off a terminal Draw only flushes, so just the
 * lines from PrintAbove reach the stream.
 */
#include "cli/TerminalLines.h"

#include "base/Utf8.h"

#include <cstdlib>
#include <sys/ioctl.h>
#include <unistd.h>

namespace slidewell::cli {
namespace {

// Back to the line's start and clear it.
constexpr const char* kEraseLine = "\r\x1b[K";

// Tries the terminal's size first, then a positive COLUMNS, then 80. A COLUMNS of "0" or "abc"
// gives 80.
int Columns(std::FILE* out)
{
    winsize size{};
    if (::ioctl(::fileno(out), TIOCGWINSZ, &size) == 0 && size.ws_col > 0)
        return size.ws_col;
    const char* columns = std::getenv("COLUMNS");
    const int fromEnvironment = columns ? std::atoi(columns) : 0;
    return fromEnvironment > 0 ? fromEnvironment : 80;
}

} // namespace

TerminalLines::TerminalLines(std::FILE* out, bool terminal, std::function<int()> columns)
    : out_(out), terminal_(terminal), columns_(std::move(columns))
{
}

// The lambda queries the width on each draw, so a resized terminal is followed.
TerminalLines::TerminalLines(std::FILE* out)
    : TerminalLines(out, ::isatty(::fileno(out)) != 0, [out] { return Columns(out); })
{
}

void TerminalLines::PrintLine(const std::string& text)
{
    std::lock_guard lock(mutex_);
    PrintAbove(text);
    Draw();
}

void TerminalLines::PrintLine(const std::string& text, const std::string& status)
{
    std::lock_guard lock(mutex_);
    PrintAbove(text);
    status_ = status;
    Draw();
}

void TerminalLines::SetStatus(const std::string& status)
{
    std::lock_guard lock(mutex_);
    status_ = status;
    Draw();
}

void TerminalLines::SetDetail(const std::string& detail)
{
    std::lock_guard lock(mutex_);
    detail_ = detail;
    Draw();
}

void TerminalLines::KeepLive()
{
    std::lock_guard lock(mutex_);
    // The newline moves below the drawn line; with drawn_ false, the next Erase leaves that line
    // alone.
    if (drawn_)
        std::fputc('\n', out_);
    drawn_ = false;
    status_.clear();
    detail_.clear();
    std::fflush(out_);
}

void TerminalLines::ClearLive()
{
    std::lock_guard lock(mutex_);
    Erase();
    status_.clear();
    detail_.clear();
    std::fflush(out_);
}

void TerminalLines::Draw()
{
    // With nothing to show, the old live line is erased rather than replaced by an empty one.
    if (terminal_ && status_.empty() && detail_.empty()) {
        Erase();
    } else if (terminal_) {
        std::string line = status_;
        if (!status_.empty() && !detail_.empty())
            line += "  ";
        line += detail_;
        // One column short of the width: a character in the last column
        // wraps the cursor on some terminals.
        const int width = columns_();
        // One column short of the width, e.g. 79 on an 80-column terminal; a width of 1 or less
        // leaves nothing.
        line.resize(Utf8PrefixLength(line, width > 1 ? static_cast<std::size_t>(width - 1) : 0));
        std::fprintf(out_, "%s%s", kEraseLine, line.c_str());
        drawn_ = true;
    }
    std::fflush(out_);
}

void TerminalLines::PrintAbove(const std::string& text)
{
    Erase();
    // Erasing first puts the text at column 0 of a cleared line; the caller redraws the live line
    // after it.
    std::fprintf(out_, "%s\n", text.c_str());
}

void TerminalLines::Erase()
{
    if (drawn_)
        std::fputs(kEraseLine, out_);
    drawn_ = false;
}

std::string OneLine(const std::string& text)
{
    std::string line = text;
    for (char& c : line) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return line;
}

} // namespace slidewell::cli
