#pragma once
// Whole lines on a stream written from several threads and, on a terminal,
// one live line kept below them and redrawn in place: finished lines scroll
// above it. Off a terminal only whole lines are written, so logs stay plain.

#include <cstdio>
#include <functional>
#include <mutex>
#include <string>

namespace slidewell::cli {

class TerminalLines {
public:
    // columns tells the terminal's width at the time of drawing.
    TerminalLines(std::FILE* out, bool terminal, std::function<int()> columns);
    // out's own kind and width.
    explicit TerminalLines(std::FILE* out);

    bool terminal() const { return terminal_; }

    // One line (or several) above the live line.
    void PrintLine(const std::string& text);
    // The same, with a new status on the live line below it.
    void PrintLine(const std::string& text, const std::string& status);
    // The live line is status, then detail; each is kept until replaced.
    // Nothing is drawn off a terminal.
    void SetStatus(const std::string& status);
    void SetDetail(const std::string& detail);
    // Leaves the live line on the screen and starts a new one below it.
    void KeepLive();
    // Erases the live line.
    void ClearLive();

private:
    void PrintAbove(const std::string& text);
    void Draw();
    void Erase();

    std::FILE* out_;
    bool terminal_;
    std::function<int()> columns_;
    std::mutex mutex_;
    std::string status_;
    std::string detail_;
    bool drawn_ = false;
};

// A message on one line: its line breaks become spaces.
std::string OneLine(const std::string& text);

} // namespace slidewell::cli
