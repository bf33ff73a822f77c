#include "export/EngineProcess.h"

#include "base/OwnedFolder.h"
#include "base/RunCancel.h"
#include "base/SignalStack.h"
#include "base/UrlEncoding.h"
#include "export/EngineProfile.h"
#include "settings/ConversionSettings.h"

#include <algorithm>
#include <atomic>
#include <rtl/digest.h>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <initializer_list>
#include <poll.h>
#include <spawn.h>
#include <sys/prctl.h>
#include <sys/signalfd.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace slidewell::engine {

namespace {

constexpr std::chrono::milliseconds kCancelPoll{100};
const char* const kProfilePrefix = "slidewell-engine-";

// The name of the pipe an engine with this profile listens on, made from
// the profile's own name, so that the sockets of a killed run's engine can
// be found from its profile.
std::string PipeNameOf(const std::string& profile)
{
    std::string name = "slidewell_" + profile.substr(profile.rfind('/') + 1 + std::strlen(kProfilePrefix));
    std::replace(name.begin(), name.end(), '-', '_');
    return name;
}

// Removes the sockets of the profile's engine: the pipe we named, and its
// single-instance pipe, named after the MD5 of the profile's URL in UTF-16.
// Both belong to this profile alone.
void RemovePipeSockets(const std::string& profile)
{
    const std::string url = FileUrl(profile);
    std::u16string wide(url.begin(), url.end());
    sal_uInt8 digest[RTL_DIGEST_LENGTH_MD5];
    std::string hash;
    if (rtl_digest_MD5(wide.data(), sal_uInt32(wide.size() * 2), digest, sizeof digest) == rtl_Digest_E_None) {
        char hex[4];
        for (sal_uInt8 b : digest) {
            std::snprintf(hex, sizeof hex, "%x", unsigned(b));
            hash += hex;
        }
    }
    const std::string prefix = "/OSL_PIPE_" + std::to_string(::getuid()) + "_";
    for (const char* folder : {"/tmp", "/var/tmp"}) {
        for (const std::string& name : {PipeNameOf(profile), "SingleOfficeIPC_" + hash}) {
            const std::string path = folder + prefix + name;
            struct stat st {};
            if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
                ::unlink(path.c_str());
        }
    }
}

// Closes every file from 3 on but keep1 and keep2 (keep1 < keep2).
void CloseAllBut(int keep1, int keep2)
{
    ::close_range(3, unsigned(keep1) - 1, 0);
    ::close_range(unsigned(keep1) + 1, unsigned(keep2) - 1, 0);
    ::close_range(unsigned(keep2) + 1, ~0u, 0);
}

// The engine's guard, forked from us and leader of the engine's process
// group; only async-signal-safe calls from here on. It starts the launcher,
// reaps the whole engine tree (as subreaper it also gets what the launcher
// leaves), exits with the launcher's status once all of it is gone, and ends
// the whole group when we go: the lifeline pipe, whose only writer is our
// process, reads end of file then, whichever thread or signal ended us.
[[noreturn]] void RunGuard(const char* path, const posix_spawn_file_actions_t* files, const posix_spawnattr_t* attr,
                           char* const* argv, char* const* envp, int lifeline, int report)
{
    ::setpgid(0, 0);
    sigset_t watched;
    sigemptyset(&watched);
    for (int signal : {SIGCHLD, SIGTERM, SIGHUP, SIGINT, SIGQUIT})
        sigaddset(&watched, signal);
    ::sigprocmask(SIG_SETMASK, &watched, nullptr);
    ::prctl(PR_SET_CHILD_SUBREAPER, 1);
    CloseAllBut(std::min(lifeline, report), std::max(lifeline, report));
    const int signals = ::signalfd(-1, &watched, SFD_CLOEXEC);
    pid_t launcher = -1;
    const int rc = ::posix_spawn(&launcher, path, files, attr, argv, envp);
    if (rc != 0) {
        [[maybe_unused]] ssize_t n = ::write(report, &rc, sizeof rc);
        ::_exit(127);
    }
    ::close(report);
    int launcherStatus = 0;
    for (;;) {
        int status = 0;
        pid_t ended;
        while ((ended = ::waitpid(-1, &status, WNOHANG)) > 0) {
            if (ended == launcher)
                launcherStatus = status;
        }
        if (ended < 0 && errno == ECHILD)
            ::_exit(WIFEXITED(launcherStatus) ? WEXITSTATUS(launcherStatus) : 128 + WTERMSIG(launcherStatus));
        pollfd waits[2] = {{lifeline, POLLIN, 0}, {signals, POLLIN, 0}};
        if (::poll(waits, 2, -1) < 0)
            continue;
        bool end = waits[0].revents != 0;
        if (waits[1].revents & POLLIN) {
            signalfd_siginfo info {};
            if (::read(signals, &info, sizeof info) == ssize_t(sizeof info) && info.ssi_signo != SIGCHLD)
                end = true;
        }
        if (end)
            ::kill(0, SIGKILL);
    }
}

} // namespace

std::string ExecutablePath(const std::string& program)
{
    if (program.find('/') != std::string::npos)
        return program;
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    std::size_t from = 0;
    while (from <= dirs.size()) {
        std::size_t to = dirs.find(':', from);
        if (to == std::string::npos)
            to = dirs.size();
        const std::string candidate = (to > from ? dirs.substr(from, to - from) : ".") + "/" + program;
        if (::access(candidate.c_str(), X_OK) == 0)
            return candidate;
        from = to + 1;
    }
    return {};
}

std::vector<pid_t> GroupMembers(pid_t group)
{
    std::vector<pid_t> members;
    std::error_code ec;
    // Processes come and go while /proc is read; an error ends the walk
    // rather than the program.
    for (std::filesystem::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::filesystem::directory_entry& entry = *it;
        const std::string name = entry.path().filename().string();
        if (name.empty() || name.find_first_not_of("0123456789") != std::string::npos)
            continue;
        std::FILE* f = std::fopen((entry.path() / "stat").c_str(), "r");
        if (!f)
            continue;
        char line[1024];
        const bool read = std::fgets(line, sizeof line, f) != nullptr;
        std::fclose(f);
        if (!read)
            continue;
        // pid (comm) state ppid pgrp ...; comm may hold spaces and brackets.
        const char* close = std::strrchr(line, ')');
        char state = 0;
        long ppid = 0, pgrp = 0;
        if (close && std::sscanf(close + 1, " %c %ld %ld", &state, &ppid, &pgrp) == 3 && pgrp == group) {
            const pid_t pid = pid_t(std::atol(name.c_str()));
            if (pid != group)
                members.push_back(pid);
        }
    }
    return members;
}

std::unique_ptr<EngineProcess> EngineProcess::Start(const std::string& program, std::chrono::milliseconds callLimit,
                                                    std::uint32_t& failureCode)
{
    std::unique_ptr<EngineProcess> p(new EngineProcess);
    p->callLimit_ = callLimit;
    p->program_ = program;

    // What engines of runs that were killed left: ended by their guards,
    // their profiles and sockets are still there.
    RemoveAbandonedFolders(TemporaryFolder(), kProfilePrefix, RemovePipeSockets);
    p->owned_ = std::make_unique<OwnedFolder>(TemporaryFolder(), kProfilePrefix);
    if (p->owned_->path().empty()) {
        failureCode = StartFailureCode(errno);
        return nullptr;
    }
    p->profile_ = p->owned_->path();
    p->pipeName_ = PipeNameOf(p->profile_);

    std::vector<std::string> args = {
        program,
        "-env:UserInstallation=" + FileUrl(p->profile_),
        "--headless",
        "--invisible",
        "--nologo",
        "--norestore",
        "--nodefault",
        "--nolockcheck",
        "--accept=pipe,name=" + p->pipeName_ + ";urp;StarOffice.ComponentContext",
    };
    PrepareProfile(p->profile_, program);

    // The engine's own temporary files live in the profile and go with it.
    const std::string engineTmp = p->profile_ + "/tmp";
    ::mkdir(engineTmp.c_str(), 0700);
    std::vector<std::string> env;
    for (char** e = environ; *e; ++e) {
        if (std::strncmp(*e, "TMPDIR=", 7) != 0)
            env.push_back(*e);
    }
    env.push_back("TMPDIR=" + engineTmp);
    std::vector<char*> envp;
    for (auto& e : env)
        envp.push_back(e.data());
    envp.push_back(nullptr);

    std::vector<char*> argv;
    for (auto& a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    const std::string path = ExecutablePath(program);

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // None of our files, above all no other engine's pipe, goes with it.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    for (int signal : {SIGPIPE, SIGINT, SIGTERM, SIGHUP, SIGCHLD})
        sigaddset(&defaults, signal);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);

    int lifeline[2] = {-1, -1}, report[2] = {-1, -1};
    int rc = path.empty() ? ENOENT : 0;
    if (rc == 0 && (::pipe2(lifeline, O_CLOEXEC) != 0 || ::pipe2(report, O_CLOEXEC) != 0))
        rc = errno;
    if (rc == 0) {
        p->pid_ = ::fork();
        if (p->pid_ == 0)
            RunGuard(path.c_str(), &files, &attr, argv.data(), envp.data(), lifeline[0], report[1]);
        if (p->pid_ < 0) {
            rc = errno;
        } else {
            // Also here, so that the group exists before anything signals it.
            ::setpgid(p->pid_, p->pid_);
            ::close(report[1]);
            report[1] = -1;
            // End of file once the launcher runs; an errno when it could not.
            int error = 0;
            ssize_t n;
            while ((n = ::read(report[0], &error, sizeof error)) < 0 && errno == EINTR) {
            }
            if (n == ssize_t(sizeof error)) {
                rc = error;
                int status = 0;
                while (::waitpid(p->pid_, &status, 0) < 0 && errno == EINTR) {
                }
            }
        }
    }
    for (int fd : {lifeline[0], report[0], report[1]}) {
        if (fd >= 0)
            ::close(fd);
    }
    p->lifeline_ = lifeline[1];
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        p->pid_ = -1;
        p->owned_->Remove();
        failureCode = StartFailureCode(rc);
        return nullptr;
    }
    p->watchdog_ = std::thread([raw = p.get()] {
        EnableSignalStackForThisThread();
        raw->Watch();
    });
    return p;
}

EngineProcess::~EngineProcess()
{
    End(std::chrono::milliseconds(0));
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    if (watchdog_.joinable())
        watchdog_.join();
}

std::string EngineProcess::ConnectionUrl() const
{
    return "uno:pipe,name=" + pipeName_ + ";urp;StarOffice.ComponentContext";
}

void EngineProcess::Arm(std::chrono::milliseconds limit)
{
    {
        std::lock_guard lock(mutex_);
        deadline_ = std::chrono::steady_clock::now() + limit;
    }
    wake_.notify_all();
}

void EngineProcess::Disarm()
{
    std::lock_guard lock(mutex_);
    deadline_.reset();
}

bool EngineProcess::TimedOut() const
{
    std::lock_guard lock(mutex_);
    return timedOut_;
}

void EngineProcess::Watch()
{
    std::unique_lock lock(mutex_);
    while (!stop_) {
        if (!deadline_) {
            wake_.wait(lock);
            continue;
        }
        // A cancel of the run ends a call in hand within a fraction of a
        // second, however long the engine would take.
        if (RunCancelRequested() && !cancelled_) {
            cancelled_ = true;
            if (pid_ > 0 && !reaped_)
                KillEngine();
        }
        if (std::chrono::steady_clock::now() >= *deadline_) {
            deadline_.reset();
            timedOut_ = true;
            if (pid_ > 0 && !reaped_)
                KillEngine();
            continue;
        }
        wake_.wait_until(lock, std::min(*deadline_, std::chrono::steady_clock::now() + kCancelPoll));
    }
}

bool EngineProcess::Cancelled() const
{
    std::lock_guard lock(mutex_);
    return cancelled_;
}

bool EngineProcess::HasExited()
{
    std::lock_guard lock(mutex_);
    if (pid_ <= 0 || reaped_)
        return true;
    int status = 0;
    if (::waitpid(pid_, &status, WNOHANG) == pid_) {
        reaped_ = true;
        endedCleanly_ = WIFEXITED(status) && WEXITSTATUS(status) == 0;
        return true;
    }
    return false;
}

// Kills the engine under the launcher that leads the group, and lets the
// launcher run on so that it reaps it: a launcher killed first would leave
// the engine to init, where it may stay a zombie.
void EngineProcess::KillEngine()
{
    for (pid_t member : GroupMembers(pid_))
        ::kill(member, SIGKILL);
    ::kill(-pid_, SIGCONT);
}

void EngineProcess::KillGroup()
{
    std::unique_lock lock(mutex_);
    if (pid_ <= 0)
        return;
    if (!reaped_) {
        KillEngine();
        // The launcher ends once its engine is gone.
        for (int i = 0; i < 500 && !reaped_; ++i) {
            int status = 0;
            if (::waitpid(pid_, &status, WNOHANG) == pid_) {
                reaped_ = true;
                break;
            }
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(20));
            lock.lock();
        }
        if (!reaped_) {
            ::kill(-pid_, SIGKILL);
            int status = 0;
            while (::waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
            }
            reaped_ = true;
        }
    }
    // Whatever a launcher that went first left behind.
    for (pid_t member : GroupMembers(pid_))
        ::kill(member, SIGKILL);
}

void EngineProcess::End(std::chrono::milliseconds grace)
{
    const auto until = std::chrono::steady_clock::now() + grace;
    while (!HasExited() && std::chrono::steady_clock::now() < until && !RunCancelRequested())
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    KillGroup();
    if (lifeline_ >= 0) {
        ::close(lifeline_);
        lifeline_ = -1;
    }
    // An engine that was killed leaves the sockets of its pipes behind.
    if (!profile_.empty())
        RemovePipeSockets(profile_);
    if (!profile_.empty()) {
        if (endedCleanly_)
            SaveProfileTemplate(profile_, program_);
        owned_->Remove();
        profile_.clear();
    }
}

} // namespace slidewell::engine
