#include "cli/TerminalProgress.h"

#include "cli/Interrupt.h"

#include <unistd.h>

namespace slidewell::cli {
namespace {

constexpr int kBarWidth = 30;

// The status text on one line: its line breaks become spaces.
std::string OneLine(const std::string& text)
{
    std::string s = text;
    for (char& c : s) {
        if (c == '\n' || c == '\r')
            c = ' ';
    }
    return s;
}

} // namespace

TerminalProgress::TerminalProgress(const std::string& title, std::FILE* out, bool bar)
    : model_(title), out_(out), terminal_(::isatty(::fileno(out)) != 0), bar_(bar)
{
}

TerminalProgress::~TerminalProgress()
{
    EndLine();
}

void TerminalProgress::SetStatusText(const std::string& text)
{
    if (cancelled_ || text == status_)
        return;
    status_ = text;
    EndLine();
    std::fprintf(out_, "%s\n", OneLine(text).c_str());
    Draw();
}

void TerminalProgress::SetRange(int lower, int upper, int step)
{
    if (!cancelled_)
        model_.SetRange(lower, upper, step);
}

int TerminalProgress::SetPos(int position)
{
    if (cancelled_)
        return model_.position();
    bool changed = false;
    int previous = model_.SetPos(position, changed);
    if (terminal_ || changed)
        Draw();
    return previous;
}

int TerminalProgress::StepIt()
{
    if (cancelled_)
        return model_.position();
    return SetPos(model_.NextStepPosition());
}

void TerminalProgress::PumpMessages(bool escapeCancels)
{
    // The command says "Cancelled." once, as it ends.
    if (!cancelled_ && escapeCancels && Interrupted()) {
        cancelled_ = true;
        EndLine();
    }
}

void TerminalProgress::Draw()
{
    if (!bar_)
        return;
    if (!terminal_) {
        std::fprintf(out_, "%s\n", model_.Caption().c_str());
        std::fflush(out_);
        return;
    }
    int filled = model_.percent() * kBarWidth / 100;
    if (filled < 0)
        filled = 0;
    if (filled > kBarWidth)
        filled = kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    std::fprintf(out_, "\r[%s] %3d%%", bar.c_str(), model_.percent());
    std::fflush(out_);
    lineOpen_ = true;
}

void TerminalProgress::EndLine()
{
    if (lineOpen_) {
        std::fputc('\n', out_);
        lineOpen_ = false;
    }
}

} // namespace slidewell::cli
