/*
 * Adapts ProgressSink calls to terminal output: ProgressModel keeps range and position, status
 * texts are printed as lines, and the bar is the detail part of a TerminalLines live line. The
 * lines are either its own or shared with a batch. Once cancelled, every update is ignored, and
 * the destructor ends the bar.
 */
#include "cli/TerminalProgress.h"

#include "cli/Interrupt.h"
#include "cli/TerminalLines.h"

namespace slidewell::cli {
namespace {

constexpr int kBarWidth = 30;

} // namespace

TerminalProgress::TerminalProgress(const std::string& title, std::FILE* out, bool bar)
    : model_(title), ownLines_(std::make_unique<TerminalLines>(out)), lines_(*ownLines_),
      display_(bar ? ProgressDisplay::Bar : ProgressDisplay::StatusOnly)
{
}

TerminalProgress::TerminalProgress(const std::string& title, TerminalLines& lines, ProgressDisplay display)
    : model_(title), lines_(lines), display_(display)
{
}

TerminalProgress::~TerminalProgress()
{
    EndBar();
}

void TerminalProgress::SetStatusText(const std::string& text)
{
    // A repeated status text is not printed again.
    if (cancelled_ || text == status_)
        return;
    status_ = text;
    if (display_ != ProgressDisplay::Nothing)
        lines_.PrintLine(OneLine(text));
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
    // Off a terminal each Draw prints a caption line, so it only runs when the position changed.
    if (lines_.terminal() || changed)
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
        // A second EndBar from the destructor is harmless: KeepLive finds nothing drawn and only
        // flushes.
        EndBar();
    }
}

void TerminalProgress::Draw()
{
    if (display_ != ProgressDisplay::Bar)
        return;
    if (!lines_.terminal()) {
        lines_.PrintLine(model_.Caption());
        return;
    }
    // Example: 50 percent gives 15 '#' and 15 '.', then " 50%". Clamping keeps out-of-range
    // percents within 0 to 30.
    int filled = model_.percent() * kBarWidth / 100;
    if (filled < 0)
        filled = 0;
    if (filled > kBarWidth)
        filled = kBarWidth;
    std::string bar(static_cast<std::size_t>(filled), '#');
    bar.append(static_cast<std::size_t>(kBarWidth - filled), '.');
    char percent[8];
    std::snprintf(percent, sizeof percent, "%3d%%", model_.percent());
    lines_.SetDetail("[" + bar + "] " + percent);
}

void TerminalProgress::EndBar()
{
    if (display_ != ProgressDisplay::Bar || !lines_.terminal())
        return;
    // On its own stream the finished bar stays; on a batch's lines the
    // batch's status stays alone.
    if (ownLines_)
        lines_.KeepLive();
    else
        lines_.SetDetail("");
}

} // namespace slidewell::cli
