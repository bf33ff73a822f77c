/*
 * Turns the command line into an Arguments value and builds the help texts. ParseArguments reads
 * the command word first, then walks the remaining words in order: plain words become inputs,
 * named options fill their own fields, and the friendly flags in kFlags or --set NAME=VALUE become
 * name/value overrides. Every number goes through ParseInt, and --set values are also checked
 * against the option's allowed values. A failure returns no value and leaves the reason in error.
 * ShardOf picks one part of the inputs for --shard. UsageText, StoredOptionsText and UsageError
 * build per-command help, taking allowed values and defaults from the stored option table.
 */
#include "cli/Arguments.h"

#include "cli/DefaultJobs.h"
#include "convert/InputFormats.h"
#include "settings/ConversionSettings.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <limits>

namespace slidewell::cli {
namespace {

// Accepts only a base-10 whole number that fits in int32: strtoll must use every character, leave
// errno unset and stay within range. For example, "12x" fails on the leftover 'x' and "3000000000"
// fails the range check. On failure, out is not written.
bool ParseInt(const std::string& text, std::int32_t& out)
{
    // strtoll on an empty string returns 0 with end pointing at the terminating zero, so the
    // checks below would accept it; this test rejects it first.
    if (text.empty())
        return false;
    char* end = nullptr;
    // Cleared so that an ERANGE seen below can only come from this call.
    errno = 0;
    long long v = std::strtoll(text.c_str(), &end, 10);
    if (errno || *end || v < std::numeric_limits<std::int32_t>::min() || v > std::numeric_limits<std::int32_t>::max())
        return false;
    out = static_cast<std::int32_t>(v);
    return true;
}

// Friendly flags: each sets one or two stored options.
struct Flag {
    const char* flag;
    const IntOption* option;
    std::int32_t value; // used when the flag takes no argument
    // When true, the next argument is parsed as the value and the value field is ignored; when
    // false, the fixed value field is stored.
    bool takesValue;
};

// Each entry stores into one option from the stored option table. ParseArguments compares these
// pointers with &Option("Delay"), so the comparison relies on Option returning the same entry each
// time.
const Flag kFlags[] = {
    {"--width", &Option("Width"), 0, true},
    {"--height", &Option("Height"), 0, true},
    {"--quality", &Option("JpgQlt"), 0, true},
    {"--pixel-ratio", &Option("PixelRatio"), 0, true},
    {"--delay", &Option("Delay"), 0, true},
    {"--nav", &Option("ShowNav"), 0, false},
    {"--no-nav", &Option("ShowNav"), 1, false},
    {"--loop", &Option("Loop"), 1, false},
    {"--autostart", &Option("AutoStart"), 1, false},
    {"--no-fade", &Option("Fade"), 0, false},
    {"--split", &Option("SplitPPT"), 1, false},
    {"--notes", &Option("Notes"), 1, false},
    {"--no-html", &Option("GenHTML"), 0, false},
    {"--no-links", &Option("Links"), 0, false},
    {"--vector", &Option("Vector"), 1, false},
};

} // namespace

// On success, returns the command, inputs and overrides in command-line order. On any error,
// returns no value with error set; parsing stops at the first bad argument.
std::optional<Arguments> ParseArguments(const std::vector<std::string>& args, std::string& error)
{
    Arguments a;
    if (args.empty()) {
        error = "no command given";
        return std::nullopt;
    }
    a.command = args[0];
    // A word after help is kept as an input so that RunCommand prints that command's usage instead
    // of the general list.
    if (a.command == "--help" || a.command == "-h" || a.command == "help") {
        a.command = "help";
        if (args.size() > 1)
            a.inputs.push_back(args[1]);
        return a;
    }
    if (a.command != "pictures" && a.command != "convert" && a.command != "settings") {
        error = "unknown command '" + a.command + "'";
        return std::nullopt;
    }

    // Set by "--"; every later word is an input, even if it starts with '-'.
    bool optionsEnded = false;
    for (std::size_t i = 1; i < args.size(); ++i) {
        const std::string& arg = args[i];
        // Takes the following word as this option's value and advances i, so the loop does not
        // read it again as an argument. The value may itself start with '-', so "-o -x" outputs to
        // "-x".
        auto next = [&](std::string& value) {
            if (i + 1 >= args.size()) {
                error = arg + " needs a value";
                return false;
            }
            value = args[++i];
            return true;
        };
        // Empty words and a lone "-" count as inputs, not options.
        if (optionsEnded || arg.empty() || arg[0] != '-' || arg == "-") {
            a.inputs.push_back(arg);
            continue;
        }
        if (arg == "--") {
            optionsEnded = true;
        } else if (arg == "--help" || arg == "-h") {
            // Help given after a command shows that command's usage; the rest of the arguments are
            // ignored.
            a.inputs = {a.command};
            a.command = "help";
            return a;
        } else if (arg == "-q" || arg == "--quiet") {
            a.quiet = true;
        } else if (arg == "-o" || arg == "--output") {
            std::string v;
            if (!next(v))
                return std::nullopt;
            // When -o is given more than once, the last one wins.
            a.output = v;
        } else if (arg == "--shard") {
            std::string v;
            if (!next(v))
                return std::nullopt;
            // "2/5" gives k=2 and n=5. "5/5" is refused because K must be below N, and "3" is
            // refused because it has no slash.
            const auto slash = v.find('/');
            std::int32_t k = -1;
            std::int32_t n = 0;
            if (slash == std::string::npos || !ParseInt(v.substr(0, slash), k) || !ParseInt(v.substr(slash + 1), n) ||
                n < 1 || k < 0 || k >= n) {
                error = "--shard needs K/N with 0 <= K < N, not '" + v + "'";
                return std::nullopt;
            }
            a.shard = std::make_pair(k, n);
        } else if (arg == "-j" || arg == "--jobs") {
            std::string v;
            if (!next(v))
                return std::nullopt;
            std::int32_t jobs = 0;
            // The count must lie between 1 and kMaxJobs; zero or a negative count is an error, not
            // "use the default".
            if (!ParseInt(v, jobs) || jobs < 1 || jobs > kMaxJobs) {
                error = arg + " needs a whole number from 1 to " + std::to_string(kMaxJobs) + ", not '" + v + "'";
                return std::nullopt;
            }
            a.jobs = jobs;
        } else if (arg == "--set") {
            std::string v;
            if (!next(v))
                return std::nullopt;
            // With no '=', name is the whole word and option stays null, so the NAME=VALUE error
            // is reported. "Width=800" gives name "Width" and value 800, and the value is then
            // checked with IsAllowed.
            auto eq = v.find('=');
            std::string name = v.substr(0, eq);
            std::int32_t value = 0;
            const IntOption* option = eq == std::string::npos ? nullptr : FindIntOption(name);
            if (!option) {
                error = "--set needs NAME=VALUE with NAME one of the stored options, not '" + v + "'";
                return std::nullopt;
            }
            if (!ParseInt(v.substr(eq + 1), value) || !IsAllowed(*option, value)) {
                error = "--set " + name + " needs " + AllowedValues(*option) + ", not '" + v.substr(eq + 1) + "'";
                return std::nullopt;
            }
            // RunCommand applies overrides in this order, so later settings of the same name come
            // after earlier ones.
            a.overrides.emplace_back(name, value);
        } else {
            const Flag* flag = nullptr;
            for (const Flag& f : kFlags) {
                if (arg == f.flag)
                    flag = &f;
            }
            if (!flag) {
                error = "unknown option '" + arg + "'";
                return std::nullopt;
            }
            // For flags without an argument, this fixed value from the table is what gets stored.
            std::int32_t value = flag->value;
            if (flag->takesValue) {
                std::string v;
                if (!next(v))
                    return std::nullopt;
                // Here the value is only checked to be an int32. For width, height and quality,
                // the ranges are checked later by CheckRanges on the loaded settings.
                if (!ParseInt(v, value)) {
                    error = arg + " needs a whole number, not '" + v + "'";
                    return std::nullopt;
                }
            }
            a.overrides.emplace_back(flag->option->name, value);
            // A fixed interval only means something when the player uses it.
            if (flag->option == &Option("Delay"))
                a.overrides.emplace_back(Option("UsePptTime").name, 1);
        }
    }
    return a;
}

// Takes every n-th input starting at index k. With 7 inputs, k=1 and n=3, it returns indices 1 and
// 4. The result is empty when k is at or beyond the list's end.
std::vector<std::string> ShardOf(const std::vector<std::string>& inputs, int k, int n)
{
    std::vector<std::string> part;
    for (std::size_t i = static_cast<std::size_t>(k); i < inputs.size(); i += static_cast<std::size_t>(n))
        part.push_back(inputs[i]);
    return part;
}

// Writes two lines per stored option: first the name padded to 14 columns with its allowed values
// and default, then the meaning indented to the same column.
std::string StoredOptionsText()
{
    std::string text;
    for (const IntOption& o : kIntOptions) {
        std::string head = std::string("  ") + o.name;
        // resize also truncates, so a name longer than 12 characters is cut to fit the column.
        head.resize(14, ' ');
        text += head + AllowedValues(o) + " (default " + std::to_string(o.defaultValue) + ")\n";
        text += std::string(14, ' ') + o.meaning + "\n";
    }
    return text;
}

// Prints the reason followed by the command's usage to stderr, and returns kUsageError so callers
// can return its result directly.
int UsageError(const std::string& reason, const std::string& command)
{
    std::fprintf(stderr, "slidewell: %s\n\n%s", reason.c_str(), UsageText(command).c_str());
    return kUsageError;
}

// An empty or unknown command gets the general command list. The shared options block is put
// first, and convert appends its own extra options after it.
std::string UsageText(const std::string& command, bool withStoredOptions)
{
    // Allowed values are spliced in from the option table, so the help always matches what
    // IsAllowed accepts.
    std::string options =
        "Options (each applies to this run only; stored settings never change):\n"
        "  --set NAME=VALUE  override a stored option by its name (listed below),\n"
        "                    e.g. --set Width=800 --set JpgQlt=75 --set ShowNav=0\n"
        "  --width N, --height N  frame size in pixels (" +
        AllowedValues(Option("Width")) +
        ")\n"
        "  --quality N       JPEG quality, " +
        AllowedValues(Option("JpgQlt")) +
        "\n"
        "  --pixel-ratio N   pictures at N times the frame's pixels, " +
        AllowedValues(Option("PixelRatio")) +
        "\n"
        "  --delay N         autoplay every N seconds (fixed interval)\n"
        "  --nav, --no-nav   show or hide the navigation panel\n"
        "  --loop            play endlessly\n"
        "  --autostart       start autoplay when the movie has loaded\n"
        "  --no-fade         no cross-fade between slides\n"
        "  --no-links        the slides' links are not clickable\n"
        "  --vector          slides as vector shapes and text instead of pictures\n";
    // The stored-options table is appended only when asked for, because it is long.
    const std::string stored =
        withStoredOptions ? "\nStored options (NAME, allowed values, default, meaning):\n" + StoredOptionsText() : "";
    if (command == "pictures")
        return "usage: slidewell pictures [options] -o MOVIE.swf PICTURE...\n"
               "Makes one movie from picture files (.bmp, .jpg/.jpeg, .wmf), in the order given.\n"
               "Slides advance on the fixed interval (Delay).\n\n" +
               options + stored + "\nExit status: 0 when the movie was written, 1 when not, 2 for a usage error.\n";
    if (command == "convert")
        return "usage: slidewell convert [options] [-o DIR] PRESENTATION...\n"
               "Converts presentations into movies, HTML pages and an autorun file in DIR\n"
               "(default: the stored output folder, created if missing). Formats:\n"
               "  " + PresentationExtensionList() + "\n"
               "The list is processed from its last entry to its first.\n\n" +
               options +
               "  --split           one movie per slide\n"
               "  --notes           speaker notes as extra slides\n"
               "  --no-html         no HTML page\n"
               "  --shard K/N       convert only part K (from 0) of N disjoint parts of the list,\n"
               "                    every N-th presentation from the K-th, so that N machines\n"
               "                    given the same list cover it exactly once\n"
               "  -j, --jobs N      convert N presentations at once, each with an engine of its\n"
               "                    own; outputs are the same. Default: the processors the\n"
               "                    program may run on, no more than its control group's\n"
               "                    processor quota, one per " + std::to_string(kJobMemory >> 20) +
               " MiB of memory available\n"
               "                    (the group's limit or the machine's) and at most " + std::to_string(kMaxJobs) + "\n"
               "  -q, --quiet       print only the presentations that failed and the summary\n" +
               stored +
               "\nEach presentation gets a line as it ends: its slides, seconds and the files\n"
               "written, or why it failed. On a terminal a status line below them shows the\n"
               "presentations done, the failures, slides per second and the time left.\n"
               "Ctrl-C cancels a presentation in hand; twice ends the program.\n"
               "Exit status: 0 when every presentation converted; 1 when some presentation\n"
               "could not be converted because of the presentation itself (missing, empty,\n"
               "damaged, refused name) or was cancelled; 3 when the engine could not start,\n"
               "died or hung on some presentation, or the web player could not be copied\n"
               "into DIR (worth trying again); 2 for a usage error\n"
               "or options the run cannot work with (such as WebPlayer=1 without the web\n"
               "player installed), found before anything is converted.\n";
    if (command == "settings")
        return "usage: slidewell settings [options]\n"
               "Shows the options a conversion would use and the player configuration\n"
               "a movie would carry.\n\n" +
               options + stored;
    return "usage: slidewell COMMAND [options] ...\n"
           "Commands:\n"
           "  convert   presentations to movies, pages and autorun file\n"
           "  pictures  picture files to one movie\n"
           "  settings  show the options a conversion would use\n"
           "Run 'slidewell COMMAND --help' for a command's options.\n";
}

} // namespace slidewell::cli
