#pragma once
// Makes a file refuse to be opened for writing for as long as the guard
// lives: mode 0444 for ordinary users; root ignores mode bits, so for root
// the file is marked immutable as well, where the file system allows it.
// locked() says whether the file really refuses writers.

#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace slidewell::test {

class ReadOnlyFile {
public:
    explicit ReadOnlyFile(std::string path) : path_(std::move(path))
    {
        ::chmod(path_.c_str(), 0444);
        if (::geteuid() == 0)
            immutable_ = SetImmutable(true);
        const int fd = ::open(path_.c_str(), O_WRONLY | O_CLOEXEC);
        locked_ = fd < 0;
        if (fd >= 0)
            ::close(fd);
    }
    ~ReadOnlyFile()
    {
        if (immutable_)
            SetImmutable(false);
        ::chmod(path_.c_str(), 0644);
    }
    ReadOnlyFile(const ReadOnlyFile&) = delete;
    ReadOnlyFile& operator=(const ReadOnlyFile&) = delete;

    bool locked() const { return locked_; }

private:
    bool SetImmutable(bool on)
    {
        int flags = 0;
        bool done = false;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags = on ? flags | FS_IMMUTABLE_FL : flags & ~FS_IMMUTABLE_FL;
            done = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
        return done;
    }

    std::string path_;
    bool immutable_ = false;
    bool locked_ = false;
};

} // namespace slidewell::test
