// Runs programs that crash on purpose and reads the reports they leave.
#include "crash/CallStack.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <csignal>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace slidewell {
namespace {

using test::TempDir;
namespace fs = std::filesystem;

// Each report begins with this line, and SplitReports cuts the file on it.
const std::string kSeparator = "//=====================================================";

// A copy per test, so tests running side by side never share a report file.
std::string CopyProgram(const TempDir& dir, const std::string& from)
{
    // The report is written beside the program as "<program>.RPT", so each copy gets its own. The
    // canonical path is returned so that it can be compared with the module named in a report.
    std::string to = dir / fs::path(from).filename().string();
    fs::copy_file(from, to);
    return fs::canonical(to).string();
}

// inChild runs in the child just before the program starts.
int RunProgram(const std::string& program, const char* argument, const char* preload = nullptr,
               const std::function<void()>& inChild = {})
{
    // The child sets the preload, turns off core dumps, runs the hook and execs the program; 127
    // means the exec failed. The parent returns the raw wait status.
    pid_t pid = ::fork();
    if (pid == 0) {
        if (preload)
            ::setenv("LD_PRELOAD", preload, 1);
        rlimit noCore = {0, 0};
        ::setrlimit(RLIMIT_CORE, &noCore);
        if (inChild)
            inChild();
        ::execl(program.c_str(), program.c_str(), argument, static_cast<char*>(nullptr));
        ::_exit(127);
    }
    int status = 0;
    ::waitpid(pid, &status, 0);
    return status;
}

// Only text ended by a newline becomes a line, so an unterminated tail is dropped.
std::vector<std::string> SplitLines(const std::string& text)
{
    std::vector<std::string> lines;
    std::size_t start = 0;
    for (std::size_t end; (end = text.find('\n', start)) != std::string::npos; start = end + 1)
        lines.push_back(text.substr(start, end - start));
    return lines;
}

// Each report as its lines; a report starts at a separator line.
std::vector<std::vector<std::string>> SplitReports(const std::string& text)
{
    // Lines before the first separator belong to no report and are skipped.
    std::vector<std::vector<std::string>> reports;
    for (const std::string& line : SplitLines(text)) {
        if (line == kSeparator)
            reports.emplace_back();
        if (!reports.empty())
            reports.back().push_back(line);
    }
    return reports;
}

struct ParsedReport {
    std::string codeLine;
    std::uint64_t faultAddress = 0;
    unsigned section = 0;
    std::string module;
    std::uint64_t rip = 0;
    // Program counter, frame address and location of each stack line, in order.
    std::vector<std::string> frames;  // "pc  frame  where" lines
};

// Checks the layout line by line and takes out the values the tests look at.
ParsedReport ParseReport(const std::vector<std::string>& lines)
{
    // Each entry is a regular expression that the report line at the same position must match in
    // full.
    static const std::vector<std::string> kHead = {
        kSeparator,
        "Exception code: [0-9A-F]{8} .+",
        "Fault address:  [0-9A-F]{16} [0-9A-F]{2}:[0-9A-F]{8} .*",
        "",
        "Registers:",
        "RAX:[0-9A-F]{16}", "RBX:[0-9A-F]{16}", "RCX:[0-9A-F]{16}", "RDX:[0-9A-F]{16}",
        "RSI:[0-9A-F]{16}", "RDI:[0-9A-F]{16}",
        "R8:[0-9A-F]{16}", "R9:[0-9A-F]{16}", "R10:[0-9A-F]{16}", "R11:[0-9A-F]{16}",
        "R12:[0-9A-F]{16}", "R13:[0-9A-F]{16}", "R14:[0-9A-F]{16}", "R15:[0-9A-F]{16}",
        "CS:RIP:[0-9A-F]{4}:[0-9A-F]{16}",
        "SS:RSP:[0-9A-F]{4}:[0-9A-F]{16}  RBP:[0-9A-F]{16}",
        "DS:[0-9A-F]{4}  ES:[0-9A-F]{4}  FS:[0-9A-F]{4}  GS:[0-9A-F]{4}",
        "Flags:[0-9A-F]{8}",
        "",
        "Call stack:",
        "Address           Frame",
    };
    ParsedReport parsed;
    // The head must be followed by at least one frame line and the closing empty line.
    if (lines.size() < kHead.size() + 2) {
        ADD_FAILURE() << "report too short: " << lines.size() << " lines";
        return parsed;
    }
    for (std::size_t i = 0; i < kHead.size(); ++i)
        EXPECT_TRUE(std::regex_match(lines[i], std::regex(kHead[i])))
            << "line " << i + 1 << ": \"" << lines[i] << "\" is not \"" << kHead[i] << "\"";
    parsed.codeLine = lines[1];
    // "Fault address:  " is 16 characters, so the address fills columns 16 to 31. The section
    // fills 33 and 34, the offset 36 to 43, and the module starts at column 45.
    parsed.faultAddress = std::stoull(lines[2].substr(16, 16), nullptr, 16);
    parsed.section = static_cast<unsigned>(std::stoul(lines[2].substr(33, 2), nullptr, 16));
    parsed.module = lines[2].substr(45);
    parsed.rip = std::stoull(lines[19].substr(12, 16), nullptr, 16);
    std::size_t i = kHead.size();
    // Frame lines run until the first empty line.
    for (; i < lines.size() && !lines[i].empty(); ++i) {
        EXPECT_TRUE(std::regex_match(lines[i], std::regex("[0-9A-F]{16}  [0-9A-F]{16}  .+")))
            << lines[i];
        parsed.frames.push_back(lines[i]);
    }
    // Exactly one empty line may follow the last frame, with nothing after it.
    EXPECT_EQ(i + 1, lines.size()) << "the stack ends with one empty line";
    return parsed;
}

// Only the first count frames are searched, so a name deeper in the stack does not count.
bool NamedInFirstFrames(const ParsedReport& report, const std::string& function, std::size_t count)
{
    for (std::size_t i = 0; i < report.frames.size() && i < count; ++i)
        if (report.frames[i].find(function) != std::string::npos)
            return true;
    return false;
}

std::string FramesText(const ParsedReport& report)
{
    std::string text;
    for (const std::string& f : report.frames)
        text += f + "\n";
    return text;
}

// A program ended by the preloaded library's fault on writing to standard
// error leaves exactly one report of it.
void ExpectOneFaultOnStderr(const std::string& program, int status, ParsedReport& report)
{
    // The program must end on SIGSEGV and leave one report, which names an access violation with
    // FaultOnStderr in its first frame.
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    auto reports = SplitReports(test::ReadFileBytes(program + ".RPT"));
    ASSERT_EQ(1u, reports.size());
    report = ParseReport(reports[0]);
    EXPECT_EQ("Exception code: C0000005 ACCESS_VIOLATION", report.codeLine);
    EXPECT_TRUE(NamedInFirstFrames(report, "FaultOnStderr", 1)) << FramesText(report);
}

struct CrashCase {
    const char* mode;
    int signal;
    const char* codeLine;
    const char* function;
    // For abort, the report's first frames lie in the C library rather than in the program.
    bool faultsInProgram;  // abort raises its signal inside the C library
};

void PrintTo(const CrashCase& c, std::ostream* out)
{
    *out << c.mode;
}

class CrashReportTest : public ::testing::TestWithParam<CrashCase> {};

// Each mode runs a fresh copy and must end by its own signal with exactly one report. The fault
// address must equal RIP and the first stack pc, and the mode's crashing function must be named.
TEST_P(CrashReportTest, LeavesOneReportAndEndsBySignal)
{
    const CrashCase& c = GetParam();
    TempDir dir;
    std::string program = CopyProgram(dir, CRASH_TARGET);

    int status = RunProgram(program, c.mode);
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(c.signal, WTERMSIG(status));

    std::string text = test::ReadFileBytes(program + ".RPT");
    ASSERT_EQ(0u, text.rfind(kSeparator, 0)) << text;
    auto reports = SplitReports(text);
    ASSERT_EQ(1u, reports.size()) << text;
    ParsedReport report = ParseReport(reports[0]);

    EXPECT_EQ(std::string("Exception code: ") + c.codeLine, report.codeLine);
    EXPECT_EQ(report.faultAddress, report.rip);
    EXPECT_NE(0u, report.section) << "fault address in no section of " << report.module;
    // A fault inside the program must name the copied program as its module; abort must name the C
    // library.
    if (c.faultsInProgram)
        EXPECT_EQ(program, report.module);
    else
        EXPECT_NE(std::string::npos, report.module.find("libc.so")) << report.module;

    ASSERT_FALSE(report.frames.empty());
    EXPECT_EQ(report.faultAddress, std::stoull(report.frames[0].substr(0, 16), nullptr, 16))
        << "the stack starts at the fault";
    // The crashing function must be in the first frame, or, for abort, within the first six
    // frames, since the C library's frames come first.
    EXPECT_TRUE(NamedInFirstFrames(report, c.function, c.faultsInProgram ? 1 : 6))
        << FramesText(report);
    EXPECT_LE(report.frames.size(), static_cast<std::size_t>(kMaxStackFrames));
}

INSTANTIATE_TEST_SUITE_P(
    Crashes, CrashReportTest,
    ::testing::Values(
        CrashCase{"null-write", SIGSEGV, "C0000005 ACCESS_VIOLATION", "CrashByNullWrite", true},
        CrashCase{"divide-by-zero", SIGFPE, "C0000094 INT_DIVIDE_BY_ZERO", "CrashByDivideByZero", true},
        CrashCase{"stack-overflow", SIGSEGV, "C00000FD STACK_OVERFLOW", "CrashByStackOverflow", true},
        // Each thread needs an alternate stack of its own to report its overflow.
        CrashCase{"thread-stack-overflow", SIGSEGV, "C00000FD STACK_OVERFLOW", "CrashByStackOverflow", true},
        CrashCase{"abort", SIGABRT, "40000015 ABORT", "CrashByAbort", false},
        // A trap resumes after its instruction, so it has to be raised again.
        CrashCase{"breakpoint", SIGTRAP, "80000003 BREAKPOINT", "CrashByBreakpoint", true},
        CrashCase{"illegal-instruction", SIGILL, "C000001D ILLEGAL_INSTRUCTION",
                  "CrashByIllegalInstruction", true}),
    [](const auto& info) {
        // Test names drop the dashes; for example, "null-write" becomes "nullwrite".
        std::string name = info.param.mode;
        std::erase(name, '-');
        return name;
    });

// The second crash appends to the same file, and the reports come out in the order of the runs.
TEST(CrashReporter, TwoCrashesAppendTwoReports)
{
    TempDir dir;
    std::string program = CopyProgram(dir, CRASH_TARGET);
    RunProgram(program, "null-write");
    RunProgram(program, "divide-by-zero");

    std::string text = test::ReadFileBytes(program + ".RPT");
    ASSERT_EQ(0u, text.rfind(kSeparator, 0));
    auto reports = SplitReports(text);
    ASSERT_EQ(2u, reports.size()) << text;
    EXPECT_EQ("Exception code: C0000005 ACCESS_VIOLATION", ParseReport(reports[0]).codeLine);
    EXPECT_EQ("Exception code: C0000094 INT_DIVIDE_BY_ZERO", ParseReport(reports[1]).codeLine);
}

// A folder in the report's place means no report is written. The folder stays empty, and the test
// folder holds only the program copy and that folder.
TEST(CrashReporter, UnwritableReportPathLeavesNoReport)
{
    TempDir dir;
    std::string program = CopyProgram(dir, CRASH_TARGET);
    // A folder in the report's place cannot be opened for writing, even by root.
    fs::create_directory(program + ".RPT");

    int status = RunProgram(program, "null-write");
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    EXPECT_TRUE(fs::is_empty(program + ".RPT"));
    EXPECT_EQ(2, std::distance(fs::directory_iterator(dir.path()), fs::directory_iterator()));
}

// The program exits with status 42 instead of dying by a signal, with one report written. This
// shows the fault was handed on after it was reported.
TEST(CrashReporter, PassesTheFaultOnToThePreviousHandler)
{
    TempDir dir;
    std::string program = CopyProgram(dir, CRASH_TARGET);

    int status = RunProgram(program, "previous-handler");
    ASSERT_TRUE(WIFEXITED(status)) << "status " << status;
    EXPECT_EQ(42, WEXITSTATUS(status));
    auto reports = SplitReports(test::ReadFileBytes(program + ".RPT"));
    ASSERT_EQ(1u, reports.size());
    EXPECT_EQ("Exception code: C0000005 ACCESS_VIOLATION", ParseReport(reports[0]).codeLine);
}

// The crash still ends by SIGSEGV, but no report file is created at all.
TEST(CrashReporter, ReportsNothingOnceDestroyed)
{
    TempDir dir;
    std::string program = CopyProgram(dir, CRASH_TARGET);

    int status = RunProgram(program, "after-reporter");
    ASSERT_TRUE(WIFSIGNALED(status)) << "status " << status;
    EXPECT_EQ(SIGSEGV, WTERMSIG(status));
    EXPECT_FALSE(fs::exists(program + ".RPT"));
}

// With no arguments, the program writes to standard error and the preloaded library faults there.
// The report must name that library as the module and have main within the first six frames.
TEST(CrashReporter, CommandLineProgramReportsItsCrash)
{
    TempDir dir;
    std::string program = CopyProgram(dir, SLIDEWELL_PROGRAM);

    // Without arguments slidewell writes its usage to standard error, where
    // the preloaded library faults.
    ParsedReport report;
    ASSERT_NO_FATAL_FAILURE(ExpectOneFaultOnStderr(program, RunProgram(program, nullptr, CRASH_PRELOAD), report));
    EXPECT_EQ(fs::canonical(CRASH_PRELOAD).string(), report.module);
    EXPECT_TRUE(NamedInFirstFrames(report, "  main+", 6)) << FramesText(report);
}

// The environment makes the program run without a display and keeps its settings in the test
// folder. The 60-second alarm ends a run that never faults, which then fails the SIGSEGV check.
TEST(CrashReporter, DesktopProgramReportsItsCrash)
{
    TempDir dir;
    std::string program = CopyProgram(dir, QUILLANT_PROGRAM);

    // On a display-less platform with no runtime folder the toolkit warns on
    // standard error during start-up, where the preloaded library faults.
    const int status = RunProgram(program, nullptr, CRASH_PRELOAD, [&] {
        ::setenv("QT_QPA_PLATFORM", "offscreen", 1);
        ::unsetenv("XDG_RUNTIME_DIR");
        ::setenv("QT_FORCE_STDERR_LOGGING", "1", 1);
        ::setenv("HOME", dir.path().c_str(), 1);
        ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
        // A program that never crashed must not hang the test.
        ::alarm(60);
    });
    ParsedReport report;
    ASSERT_NO_FATAL_FAILURE(ExpectOneFaultOnStderr(program, status, report));
}

} // namespace
} // namespace slidewell
