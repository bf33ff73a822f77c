/*
 * Reports a batch as it runs. Each ended presentation gets one line and, unless quiet, a live
 * status line below it showing done, failed, slides per second and time left. BatchStatus keeps
 * the running totals under a mutex because Ended may be called from several workers. Finish clears
 * the live line before the caller prints its summary. The free functions compute the rate and the
 * remaining time from a clock passed in, and return no value when no estimate is possible yet.
 */
#include "cli/BatchStatus.h"

#include "base/TextFormat.h"
#include "cli/TerminalLines.h"
#include "convert/PresentationReport.h"

#include <chrono>
#include <cmath>

namespace slidewell::cli {
namespace {

// A long split presentation writes a movie and a page per slide.
constexpr std::size_t kOutputsNamed = 3;

std::string Outputs(const std::vector<std::string>& outputs)
{
    if (outputs.empty())
        return "";
    std::string text = " ->";
    // At most kOutputsNamed names are listed, unless exactly one more would remain. With 4
    // outputs, all 4 are named; with 5, three are named followed by " and 2 more".
    const std::size_t named = outputs.size() > kOutputsNamed + 1 ? kOutputsNamed : outputs.size();
    for (std::size_t i = 0; i < named; ++i)
        text += (i ? ", " : " ") + outputs[i];
    if (named < outputs.size())
        text += FormatText(" and %zu more", outputs.size() - named);
    return text;
}

} // namespace

SecondsClock SteadySeconds()
{
    return [] {
        return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
    };
}

// There is no rate before the first slide or when no time has passed, which also avoids dividing
// by zero.
std::optional<double> SlidesPerSecond(int slides, double elapsed)
{
    if (slides <= 0 || elapsed <= 0)
        return std::nullopt;
    return slides / elapsed;
}

// Spreads the average time per finished presentation over the rest. With 4 of 10 done in 20 s,
// that is 5 s each, so 30 s remain. Once done reaches total, the result is 0.
std::optional<double> SecondsLeft(int done, int total, double elapsed)
{
    if (done >= total)
        return 0.0;
    if (done <= 0)
        return std::nullopt;
    // Workers side by side shorten the pace, not each presentation.
    return elapsed / done * (total - done);
}

std::string FormatSeconds(double seconds)
{
    // Below 59.95, "%.1f" rounds to at most "59.9s". From 59.95 up it would print "60.0s", so
    // minutes are used instead: 59.96 rounds to 60 and gives "1m00s". Negative values show as
    // "0.0s".
    if (seconds < 59.95)
        return FormatText("%.1fs", seconds < 0 ? 0.0 : seconds);
    const long whole = std::lround(seconds);
    if (whole < 3600)
        return FormatText("%ldm%02lds", whole / 60, whole % 60);
    // 3599.6 rounds to 3600 and so lands here as "1h00m"; seconds are dropped at this scale.
    return FormatText("%ldh%02ldm", whole / 3600, whole % 3600 / 60);
}

std::string EndLine(const PresentationReport& report, int done, int total)
{
    const std::string head = FormatText("[%d/%d] %s: ", done, total, report.path.c_str());
    if (!report.converted)
        return head + "FAILED after " + FormatSeconds(report.seconds) + ": " + OneLine(report.reason);
    return head + FormatText("%d slide%s in ", report.slides, report.slides == 1 ? "" : "s") +
           FormatSeconds(report.seconds) + Outputs(report.outputs);
}

std::string StatusLine(int done, int total, int failed, int slides, double elapsed)
{
    const std::optional<double> rate = SlidesPerSecond(slides, elapsed);
    const std::optional<double> left = SecondsLeft(done, total, elapsed);
    return FormatText("[%d/%d] %d failed, ", done, total, failed) + (rate ? FormatText("%.1f", *rate) : "--") +
           " slides/s, " + (left ? FormatSeconds(*left) : "--") + " left";
}

// start_ is initialised by calling clock_, so clock_ must be declared before start_ in the class,
// because members are initialised in declaration order.
BatchStatus::BatchStatus(TerminalLines& lines, int total, bool quiet, SecondsClock clock)
    : lines_(lines), total_(total), quiet_(quiet), clock_(std::move(clock)), start_(clock_())
{
    // The first status line shows "--" for both rate and time left, because nothing has ended yet.
    if (!quiet_)
        lines_.SetStatus(StatusLine(0, total_, 0, 0, 0));
}

void BatchStatus::Ended(const PresentationReport& report)
{
    // Held across the counter updates and the printing, so lines and counts from concurrent
    // workers stay in step.
    std::lock_guard lock(mutex_);
    ++done_;
    // The bool adds 1 only for a failed presentation.
    failed_ += !report.converted;
    slides_ += report.slides;
    const std::string line = EndLine(report, done_, total_);
    // Quiet runs print no status line and only the lines for failures.
    if (!quiet_)
        lines_.PrintLine(line, StatusLine(done_, total_, failed_, slides_, clock_() - start_));
    else if (!report.converted)
        lines_.PrintLine(line);
}

void BatchStatus::Finish()
{
    lines_.ClearLive();
}

} // namespace slidewell::cli
