#include "base/OwnedFolder.h"

#include <cerrno>
#include <cstdio>
#include <ctime>
#include <dirent.h>
#include <fcntl.h>
#include <filesystem>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slidewell {

namespace {

const char* const kLockName = "/.owner";
// A folder is made under this name, locked, and only then renamed into place.
const char* const kNewPrefix = "new-";
constexpr int kRandomLength = 6;
// Between its making and its lock a new folder is unlocked for a moment;
// one that stays unlocked this long was left by a run killed in between.
constexpr std::time_t kNewFolderGrace = 60;

enum class Kind { Other, Owned, New };

// What a name prefix + "<pid>-XXXXXX" or prefix + "new-XXXXXX" is.
Kind KindOf(const std::string& name, const std::string& prefix)
{
    if (name.compare(0, prefix.size(), prefix) != 0)
        return Kind::Other;
    const std::string rest = name.substr(prefix.size());
    const std::size_t dash = rest.find('-');
    if (dash == 0 || dash == std::string::npos || rest.size() - dash - 1 != kRandomLength)
        return Kind::Other;
    if (rest.compare(0, dash + 1, kNewPrefix) == 0)
        return Kind::New;
    return rest.find_first_not_of("0123456789") == dash ? Kind::Owned : Kind::Other;
}

} // namespace

OwnedFolder::OwnedFolder(const std::string& parent, const std::string& prefix)
{
    // A sweep never looks at a folder under its new name, so no other run
    // (in another process namespace, where our id means nothing) can take
    // it for abandoned before its lock is held.
    std::string staged = parent + prefix + kNewPrefix + "XXXXXX";
    if (!::mkdtemp(staged.data()))
        return;
    const std::string named =
        parent + prefix + std::to_string(::getpid()) + "-" + staged.substr(staged.size() - kRandomLength);
    lock_ = ::open((staged + kLockName).c_str(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, 0600);
    // Never onto another folder: rename would replace an empty one.
    if (lock_ < 0 || ::flock(lock_, LOCK_EX | LOCK_NB) != 0
        || ::renameat2(AT_FDCWD, staged.c_str(), AT_FDCWD, named.c_str(), RENAME_NOREPLACE) != 0) {
        const int error = errno;
        if (lock_ >= 0)
            ::close(lock_);
        lock_ = -1;
        std::error_code ec;
        std::filesystem::remove_all(staged, ec);
        errno = error;
        return;
    }
    path_ = named;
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
        const Kind kind = KindOf(name, prefix);
        if (kind == Kind::Other)
            continue;
        const std::string path = parent + name;
        struct stat st {};
        if (::lstat(path.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != ::getuid())
            continue;
        if (kind == Kind::New && std::time(nullptr) - st.st_mtime < kNewFolderGrace)
            continue;
        // The lock alone tells: the process id in the name may be alive in
        // another process namespace sharing this folder, or reused here.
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
