#include "base/AtomicFile.h"

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <random>
#include <sys/stat.h>
#include <unistd.h>

namespace slidewell {

namespace {

// Created with the mode a plain create would give (the umask applies), and
// never by changing the process umask: other threads may be creating files.
int CreateUniqueTemporary(const std::string& path, std::string& temp)
{
    static const char letters[] = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789";
    thread_local std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, sizeof letters - 2);
    for (int attempt = 0; attempt < 100; ++attempt) {
        temp = path + ".";
        for (int i = 0; i < 6; ++i)
            temp += letters[pick(random)];
        int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd >= 0 || errno != EEXIST)
            return fd;
    }
    errno = EEXIST;
    return -1;
}

} // namespace

int WriteFileAtomically(const std::string& path, std::string_view data)
{
    // The temporary name is the file name and "." with six letters, the file
    // name cut to its first 248 bytes so that any name that fits fits here too.
    constexpr std::size_t kMaxName = 255, kSuffix = 7;
    const std::size_t slash = path.rfind('/');
    const std::size_t nameStart = slash == std::string::npos ? 0 : slash + 1;
    const std::string base = path.substr(0, nameStart + std::min(path.size() - nameStart, kMaxName - kSuffix));
    std::string temp;
    int fd = CreateUniqueTemporary(base, temp);
    if (fd < 0)
        return errno;

    // A replaced file keeps its mode.
    int error = 0;
    struct stat old {};
    if (::stat(path.c_str(), &old) == 0 && S_ISREG(old.st_mode) && ::fchmod(fd, old.st_mode & 07777) != 0)
        error = errno;

    const char* p = data.data();
    std::size_t left = data.size();
    while (!error && left > 0) {
        ssize_t n = ::write(fd, p, left);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            error = errno;
            break;
        }
        p += n;
        left -= static_cast<std::size_t>(n);
    }
    if (!error && ::fsync(fd) != 0)
        error = errno;
    if (::close(fd) != 0 && !error)
        error = errno;
    if (!error && ::rename(temp.c_str(), path.c_str()) != 0)
        error = errno;
    if (error)
        ::unlink(temp.c_str());
    return error;
}

} // namespace slidewell
