#include "export/EngineProcess.h"

#include "settings/ConversionSettings.h"

#include <atomic>
#include <rtl/digest.h>
#include <cstdio>
#include <cstring>
#include <sys/stat.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <map>
#include <mutex>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

extern char** environ;

namespace slidewell::engine {

namespace {

const char* const kProfileHead =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<oor:items xmlns:oor=\"http://openoffice.org/2001/registry\" "
    "xmlns:xs=\"http://www.w3.org/2001/XMLSchema\" xmlns:xsi=\"http://www.w3.org/2001/XMLSchema-instance\">\n";

// The engine never leaves lock files beside the presentations it opens,
// nor meets those of others.
const char* const kProfileSettings =
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseLocking\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseDocumentOOoLockFile\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n"
    "<item oor:path=\"/org.openoffice.Office.Common/Misc\"><prop oor:name=\"UseDocumentSystemFileLocking\" "
    "oor:op=\"fuse\"><value>false</value></prop></item>\n";

// A profile the engine has made once, kept in the user's cache folder. A
// new private profile starts as a copy of it: an empty one makes the engine
// build it and restart itself first, half a second of every conversion.
std::string ProfileTemplateFolder()
{
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (cache && *cache == '/')
        return std::string(cache) + "/slidewell/engine-profile";
    const char* home = std::getenv("HOME");
    if (home && *home == '/')
        return std::string(home) + "/.cache/slidewell/engine-profile";
    return {};
}

// Copies the template's user folder into a new profile; false leaves the
// profile to be made from scratch.
bool CopyProfileTemplate(const std::string& profile)
{
    const std::string from = ProfileTemplateFolder();
    std::error_code ec;
    if (from.empty() || !std::filesystem::is_directory(from + "/user", ec))
        return false;
    std::filesystem::copy(from + "/user", profile + "/user",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    if (ec) {
        std::filesystem::remove_all(profile + "/user", ec);
        return false;
    }
    return true;
}

// Keeps a whole profile as the template, unless there is one: copied under
// a temporary name, then renamed, so a template is never half there.
void SaveProfileTemplate(const std::string& profile)
{
    const std::string to = ProfileTemplateFolder();
    std::error_code ec;
    if (to.empty() || std::filesystem::exists(to, ec))
        return;
    const std::filesystem::path parent = std::filesystem::path(to).parent_path();
    std::filesystem::create_directories(parent, ec);
    std::string staging = (parent / "engine-profile.XXXXXX").string();
    if (ec || !::mkdtemp(staging.data()))
        return;
    std::filesystem::copy(profile + "/user", staging + "/user",
                          std::filesystem::copy_options::recursive | std::filesystem::copy_options::copy_symlinks, ec);
    if (ec || ::rename(staging.c_str(), to.c_str()) != 0)
        std::filesystem::remove_all(staging, ec);
}

// The program's real path: looked up on PATH when it has no "/", links
// followed.
std::string ResolveProgram(const std::string& program)
{
    std::string found = program;
    if (program.find('/') == std::string::npos) {
        found.clear();
        const char* path = std::getenv("PATH");
        std::string dirs = path ? path : "/usr/bin:/bin";
        std::size_t from = 0;
        while (from <= dirs.size()) {
            std::size_t to = dirs.find(':', from);
            if (to == std::string::npos)
                to = dirs.size();
            const std::string candidate = (to > from ? dirs.substr(from, to - from) : ".") + "/" + program;
            if (::access(candidate.c_str(), X_OK) == 0) {
                found = candidate;
                break;
            }
            from = to + 1;
        }
    }
    std::error_code ec;
    const std::filesystem::path real = std::filesystem::canonical(found, ec);
    return ec ? std::string() : real.string();
}

// The installation's "major.minor" version (ooSetupVersion in its main
// registry file, beside the program folder), or "" when it cannot be read.
std::string ReadInstalledVersion(const std::string& program)
{
    const std::string real = ResolveProgram(program);
    if (real.empty())
        return {};
    const std::filesystem::path registry =
        std::filesystem::path(real).parent_path().parent_path() / "share/registry/main.xcd";
    std::FILE* f = std::fopen(registry.c_str(), "rb");
    if (!f)
        return {};
    std::string text;
    char buffer[65536];
    for (std::size_t n; (n = std::fread(buffer, 1, sizeof buffer, f)) > 0;)
        text.append(buffer, n);
    std::fclose(f);
    // The value, not the schema's declaration (which carries a type).
    const std::string key = "<prop oor:name=\"ooSetupVersion\">";
    const std::size_t at = text.find(key);
    if (at == std::string::npos)
        return {};
    const std::size_t open = text.find("<value>", at + key.size());
    const std::size_t end = text.find("</prop>", at + key.size());
    if (open == std::string::npos || end == std::string::npos || open > end)
        return {};
    const std::size_t from = open + 7;
    const std::size_t to = text.find('<', from);
    const std::string version = text.substr(from, to - from);
    const bool plain = !version.empty() && version.find_first_not_of("0123456789.") == std::string::npos
                       && std::isdigit(static_cast<unsigned char>(version.front()));
    return plain ? version : std::string();
}

// Read once per program for the life of the process.
std::string InstalledVersion(const std::string& program)
{
    static std::mutex mutex;
    static std::map<std::string, std::string> versions;
    std::lock_guard lock(mutex);
    auto it = versions.find(program);
    if (it == versions.end())
        it = versions.emplace(program, ReadInstalledVersion(program)).first;
    return it->second;
}

// Writes the profile's settings: ours after whatever a template holds, and
// the engine's version as the last one that ran here. Without that record
// every start counts as the first after an upgrade and runs the engine's
// graphics self-test, most of a second.
void WriteProfileSettings(const std::string& user, const std::string& version)
{
    const std::string path = user + "/registrymodifications.xcu";
    std::string kept;
    if (std::FILE* f = std::fopen(path.c_str(), "rb")) {
        char line[8192];
        std::string text;
        while (std::fgets(line, sizeof line, f))
            text += line;
        std::fclose(f);
        // The template's own items, one a line, less those set here.
        std::size_t from = 0;
        while (from < text.size()) {
            std::size_t to = text.find('\n', from);
            to = to == std::string::npos ? text.size() : to + 1;
            const std::string one = text.substr(from, to - from);
            from = to;
            if (one.find("<item ") != std::string::npos && one.find("\"ooSetupLastVersion\"") == std::string::npos)
                kept += one;
        }
    }
    std::string items;
    if (!version.empty())
        items = "<item oor:path=\"/org.openoffice.Setup/Product\"><prop oor:name=\"ooSetupLastVersion\" "
                "oor:op=\"fuse\"><value>"
                + version + "</value></prop></item>\n";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    if (!f)
        return;
    std::fputs(kProfileHead, f);
    std::fputs(kept.c_str(), f);
    // Later items win over the template's.
    std::fputs(kProfileSettings, f);
    std::fputs(items.c_str(), f);
    std::fputs("</oor:items>\n", f);
    std::fclose(f);
}

// file:// URL of an absolute path, with every byte outside the unreserved
// set escaped.
std::string FileUrl(const std::string& path)
{
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
            url += char(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace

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
    static std::atomic<unsigned> counter{0};
    std::unique_ptr<EngineProcess> p(new EngineProcess);
    p->callLimit_ = callLimit;

    std::string tmpl = TemporaryFolder() + "slidewell-engine-XXXXXX";
    if (!::mkdtemp(tmpl.data())) {
        failureCode = StartFailureCode(errno);
        return nullptr;
    }
    p->profile_ = tmpl;
    p->pipeName_ = "slidewell_" + std::to_string(::getpid()) + "_" + std::to_string(counter++) + "_"
                   + tmpl.substr(tmpl.size() - 6);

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
    const std::string user = p->profile_ + "/user";
    if (!CopyProfileTemplate(p->profile_))
        ::mkdir(user.c_str(), 0700);
    WriteProfileSettings(user, InstalledVersion(program));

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

    posix_spawn_file_actions_t files;
    posix_spawn_file_actions_init(&files);
    posix_spawn_file_actions_addopen(&files, 0, "/dev/null", O_RDONLY, 0);
    posix_spawn_file_actions_addopen(&files, 1, "/dev/null", O_WRONLY, 0);
    posix_spawn_file_actions_addopen(&files, 2, "/dev/null", O_WRONLY, 0);
    // None of our files, above all no other engine's pipe, goes with it.
    posix_spawn_file_actions_addclosefrom_np(&files, 3);
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    // A process group of its own, so that the whole engine can be ended at once.
    posix_spawnattr_setpgroup(&attr, 0);
    sigset_t none, defaults;
    sigemptyset(&none);
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGPIPE);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGTERM);
    posix_spawnattr_setsigmask(&attr, &none);
    posix_spawnattr_setsigdefault(&attr, &defaults);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF);
    const bool searchPath = program.find('/') == std::string::npos;
    int rc = searchPath ? posix_spawnp(&p->pid_, program.c_str(), &files, &attr, argv.data(), envp.data())
                        : posix_spawn(&p->pid_, program.c_str(), &files, &attr, argv.data(), envp.data());
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&files);
    if (rc != 0) {
        p->pid_ = -1;
        std::error_code ec;
        std::filesystem::remove_all(p->profile_, ec);
        failureCode = StartFailureCode(rc);
        return nullptr;
    }
    p->watchdog_ = std::thread([raw = p.get()] { raw->Watch(); });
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
        if (std::chrono::steady_clock::now() >= *deadline_) {
            deadline_.reset();
            timedOut_ = true;
            if (pid_ > 0 && !reaped_)
                KillEngine();
            continue;
        }
        wake_.wait_until(lock, *deadline_);
    }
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
    while (!HasExited() && std::chrono::steady_clock::now() < until)
        std::this_thread::sleep_for(std::chrono::milliseconds(20));
    KillGroup();
    // An engine that was killed leaves the sockets of its pipes behind: the
    // one we named, and its single-instance pipe, named after the MD5 of the
    // profile's URL in UTF-16. Both belong to this profile alone.
    if (!profile_.empty()) {
        const std::string url = FileUrl(profile_);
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
            for (const std::string& name : {pipeName_, "SingleOfficeIPC_" + hash}) {
                const std::string path = folder + prefix + name;
                struct stat st {};
                if (::lstat(path.c_str(), &st) == 0 && S_ISSOCK(st.st_mode))
                    ::unlink(path.c_str());
            }
        }
    }
    if (!profile_.empty()) {
        if (endedCleanly_)
            SaveProfileTemplate(profile_);
        std::error_code ec;
        std::filesystem::remove_all(profile_, ec);
        profile_.clear();
    }
}

} // namespace slidewell::engine
