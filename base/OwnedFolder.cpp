#include "base/OwnedFolder.h"

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slidewell {

namespace {

const char* const kLockName = "/.owner";

// The owner's process id of a name prefix + "<pid>-XXXXXX", or 0.
long OwnerOf(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return 0;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != 6
        || rest.find_first_not_of("0123456789") != dash)
        return 0;
    return std::strtol(rest.c_str(), nullptr, 10);
}

} // namespace

bool ProcessAlive(long pid)
{
    return pid > 0 && (::kill(pid_t(pid), 0) == 0 || errno == EPERM);
}

OwnedFolder::OwnedFolder(const std::string& parent, const std::string& prefix)
{
    std::string tmpl = parent + prefix + std::to_string(::getpid()) + "-XXXXXX";
    if (!::mkdtemp(tmpl.data()))
        return;
    lock_ = ::open((tmpl + kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0) {
        const int error = errno;
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
        std::error_code ec;
        std::filesystem::remove_all(tmpl, ec);
        errno = error;
        return;
    }
    path_ = tmpl;
}

OwnedFolder::~OwnedFolder()
{
    Remove();
}

void OwnedFolder::Remove()
{
    if (!path_.empty()) {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
        path_.clear();
    }
    if (lock_ >= 0) {
        ::close(lock_);
        lock_ = -1;
    }
}

void RemoveAbandonedFolders(const std::string& parent, const std::string& prefix,
                            const std::function<void(const std::string&)>& before)
{
    DIR* dir = ::opendir(parent.c_str());
    if (!dir)
        return;
    while (dirent* entry = ::readdir(dir)) {
        const std::string name = entry->d_name;
        const long owner = OwnerOf(name, prefix);
        if (owner <= 0 || ProcessAlive(owner))
            continue;
        const std::string path = parent + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        // The lock is the proof: a process id may also be alive in another
        // process namespace sharing this folder.
        const int lock = ::open((path + kLockName).c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
        if (lock >= 0 && ::flock(lock, LOCK_EX | LOCK_NB) != 0) {
            ::close(lock);
            continue;
        }
        if (before)
            before(path);
        std::error_code ec;
        std::filesystem::remove_all(path, ec);
        if (lock >= 0)
            ::close(lock);
    }
    ::closedir(dir);
}

} // namespace slidewell
