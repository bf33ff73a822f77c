#pragma once
// A batch as the command line shows it: one line per presentation as it
// ends and, on a terminal, a live status line below them with the
// presentations done, the failures, the slides per second and the time left.

#include <functional>
#include <mutex>
#include <optional>
#include <string>

namespace slidewell {
struct PresentationReport;
}

namespace slidewell::cli {

class TerminalLines;

// Seconds from any start, never going back.
using SecondsClock = std::function<double()>;
SecondsClock SteadySeconds();

// Slides per second so far; nothing before the first slide or any time.
std::optional<double> SlidesPerSecond(int slides, double elapsed);
// Seconds left at the pace so far; nothing before the first presentation ends.
std::optional<double> SecondsLeft(int done, int total, double elapsed);
// "4.2s", "3m05s", "2h10m".
std::string FormatSeconds(double seconds);

// "[2/5] talks/Deck.ppt: 12 slides in 8.3s -> out/Deck.swf, out/Deck.htm",
// or "[3/5] talks/Bad.ppt: FAILED after 0.2s: <reason>".
std::string EndLine(const PresentationReport& report, int done, int total);
// "[2/5] 1 failed, 3.1 slides/s, 12s left"; "--" for a figure not known yet.
std::string StatusLine(int done, int total, int failed, int slides, double elapsed);

class BatchStatus {
public:
    // quiet keeps only the lines of presentations that failed.
    BatchStatus(TerminalLines& lines, int total, bool quiet, SecondsClock clock = SteadySeconds());
    // From any worker.
    void Ended(const PresentationReport& report);
    // Takes the live line away, before the summary.
    void Finish();

private:
    TerminalLines& lines_;
    const int total_;
    const bool quiet_;
    const SecondsClock clock_;
    const double start_;
    std::mutex mutex_;
    int done_ = 0;
    int failed_ = 0;
    int slides_ = 0;
};

} // namespace slidewell::cli
