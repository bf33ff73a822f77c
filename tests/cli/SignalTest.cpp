// Signals to a real conversion: however the run ends, no engine process and
// no file of its own is left, and what a killed run left goes with the next.

#include "tests/support/EngineRun.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <functional>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <unistd.h>
#include <vector>

using slidewell::test::ExportStarted;
using slidewell::test::ProcessesMentioning;
using slidewell::test::ReadFileBytes;
using slidewell::test::TempDir;
namespace fs = std::filesystem;

namespace {

// Every run converts this one fixture deck, found through a folder path fixed when the test is
// built.
const std::string kDeck = std::string(SLIDEWELL_EXPORT_FIXTURES) + "/twelve.ppt";

// Waits, with a generous limit, for done to hold.
bool WaitFor(const std::function<bool()>& done)
{
    // Each wait is bounded at 90 seconds; polling every 50 ms, that is at most about 1800 checks
    // of done.
    const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(90);
    while (!done()) {
        if (std::chrono::steady_clock::now() > until)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
    }
    return true;
}

class SlidewellRun {
public:
    SlidewellRun(const TempDir& dir, const std::string& out)
    {
        // SLIDEWELL_BINARY_DIR must be set in the test's environment, since its value goes
        // straight into a std::string.
        const std::string program = std::string(std::getenv("SLIDEWELL_BINARY_DIR")) + "/cli/slidewell";
        const std::string err = dir / ("err-" + out + ".txt");
        const std::string output = dir / out;
        // The child points TMPDIR and XDG_CONFIG_HOME into the test folder, so the run's work
        // files land where Leftovers looks and no run shares settings with another.
        pid_ = ::fork();
        if (pid_ == 0) {
            ::setenv("TMPDIR", (dir / "tmp").c_str(), 1);
            ::setenv("XDG_CONFIG_HOME", (dir / "config").c_str(), 1);
            // The run's standard error goes to err-<out>.txt, which Errors reads back; if exec
            // fails, the child ends with status 127.
            const int fd = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            ::dup2(fd, 2);
            ::execl(program.c_str(), program.c_str(), "convert", "--jobs", "1", "--set", "GenHTML=0", "-o",
                    output.c_str(), kDeck.c_str(), static_cast<char*>(nullptr));
            ::_exit(127);
        }
        // Only the parent reaches this line, because the child either execs or exits.
        errPath_ = err;
    }
    ~SlidewellRun()
    {
        // A run that was never reaped is killed outright and waited for, so a failed assertion
        // never leaves the program running past its test.
        if (!ended_) {
            ::kill(pid_, SIGKILL);
            Wait();
        }
    }
    pid_t pid() const { return pid_; }
    bool Ended()
    {
        // Ended polls without blocking, and once it sees the exit it latches, so waitpid is never
        // called again on a reaped process.
        if (!ended_ && ::waitpid(pid_, &status_, WNOHANG) == pid_)
            ended_ = true;
        return ended_;
    }
    int Wait()
    {
        // Wait blocks until the exit and returns the raw waitpid status; after Ended has already
        // reaped the run, it returns the stored status.
        if (!ended_ && ::waitpid(pid_, &status_, 0) == pid_)
            ended_ = true;
        return status_;
    }
    std::string Errors() const { return ReadFileBytes(errPath_); }

private:
    pid_t pid_ = -1;
    // Holds 0 until the run is reaped.
    int status_ = 0;
    bool ended_ = false;
    std::string errPath_;
};

// What a run left: anything in its temporary folder, and the socket of its
// engine's pipe.
std::vector<std::string> Leftovers(const TempDir& dir, pid_t run)
{
    std::vector<std::string> left;
    for (const auto& e : fs::directory_iterator(dir / "tmp"))
        left.push_back(e.path().string());
    // The engine's pipe socket sits in /tmp under a name starting with its own prefix; for uid
    // 1000 and run 4242 the prefix is OSL_PIPE_1000_slidewell_4242_, and rfind at position 0 tests
    // that the name starts with it.
    const std::string socket = "OSL_PIPE_" + std::to_string(::getuid()) + "_slidewell_" + std::to_string(run) + "_";
    for (const auto& e : fs::directory_iterator("/tmp")) {
        if (e.path().filename().string().rfind(socket, 0) == 0)
            left.push_back(e.path().string());
    }
    return left;
}

// Waits until the run's export is under way.
void WaitForExport(SlidewellRun& run, const std::string& tmp)
{
    // Waiting on either condition keeps a run that dies early from costing the full 90 seconds;
    // the second assertion then fails with that run's standard error.
    ASSERT_TRUE(WaitFor([&] { return run.Ended() || ExportStarted(tmp); })) << run.Errors();
    ASSERT_FALSE(run.Ended()) << run.Errors();
}

} // namespace

TEST(Signals, CancelEndsTheEngineAndLeavesNothing)
{
    // Each signal gets a fresh folder and a fresh run, so nothing one case leaves can satisfy the
    // next one's checks.
    for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
        SCOPED_TRACE(strsignal(signal));
        TempDir dir;
        fs::create_directories(dir / "tmp");
        SlidewellRun run(dir, "out");
        WaitForExport(run, dir / "tmp");
        // Frozen, the engine holds the run in a call that never returns.
        for (pid_t p : ProcessesMentioning(dir / "tmp"))
            ::kill(p, SIGSTOP);
        ::kill(run.pid(), signal);
        // A frozen engine would hold the run for the watchdog's 10 minutes.
        ASSERT_TRUE(WaitFor([&] { return run.Ended(); })) << "the run waits for its frozen engine";
        const int status = run.Wait();
        // SIGINT has to end the run with exit code 1, while SIGTERM and SIGHUP have to end it by
        // the same signal.
        if (signal == SIGINT)
            EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 1) << status;
        else
            EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
        EXPECT_NE(run.Errors().find("Cancelled."), std::string::npos) << run.Errors();
        EXPECT_TRUE(ProcessesMentioning(dir / "tmp").empty());
        // The pid is still usable after reaping because Leftovers needs it only to build the
        // socket prefix.
        EXPECT_EQ(Leftovers(dir, run.pid()), std::vector<std::string>{});
        EXPECT_FALSE(fs::exists(dir / "out/twelve.swf"));
    }
}

TEST(Signals, KilledRunTakesItsEngineAlongAndTheNextRunClearsWhatItLeft)
{
    TempDir dir;
    fs::create_directories(dir / "tmp");
    pid_t killed = -1;
    {
        SlidewellRun run(dir, "first");
        WaitForExport(run, dir / "tmp");
        // The pid is kept here because the run object leaves scope before the checks below; after
        // Wait has reaped it, the destructor sends no second kill.
        killed = run.pid();
        ::kill(killed, SIGKILL);
        run.Wait();
    }
    EXPECT_TRUE(WaitFor([&] { return ProcessesMentioning(dir / "tmp").empty(); })) << "the engine outlived its run";
    // This check proves the killed run really left something behind, so the emptiness checked at
    // the end shows that the next run removed it.
    EXPECT_FALSE(Leftovers(dir, killed).empty()) << "nothing for the next run to clear";

    // The second run shares the same tmp folder and has to succeed on its own.
    SlidewellRun next(dir, "second");
    const int status = next.Wait();
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << next.Errors();
    EXPECT_TRUE(fs::exists(dir / "second/twelve.swf"));
    EXPECT_EQ(Leftovers(dir, killed), std::vector<std::string>{});
}
