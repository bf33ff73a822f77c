#pragma once
// Makes a folder refuse new, renamed and removed entries for as long as the
// guard lives. Permission bits do that for ordinary users; root ignores
// them, so for root the folder is marked immutable instead, where the file
// system allows it. locked() says whether either worked.

#include <cerrno>
#include <fcntl.h>
#include <linux/fs.h>
#include <string>
#include <sys/ioctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>

namespace slidewell::test {

class LockedFolder {
public:
    explicit LockedFolder(std::string path) : path_(std::move(path))
    {
        if (::geteuid() != 0) {
            locked_ = ::chmod(path_.c_str(), 0555) == 0;
            return;
        }
        int flags = 0;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags |= FS_IMMUTABLE_FL;
            immutable_ = locked_ = ::ioctl(fd, FS_IOC_SETFLAGS, &flags) == 0;
        }
        if (fd >= 0)
            ::close(fd);
    }
    ~LockedFolder() { Unlock(); }
    LockedFolder(const LockedFolder&) = delete;
    LockedFolder& operator=(const LockedFolder&) = delete;

    bool locked() const { return locked_; }

    void Unlock()
    {
        if (!locked_)
            return;
        locked_ = false;
        if (!immutable_) {
            ::chmod(path_.c_str(), 0755);
            return;
        }
        int flags = 0;
        const int fd = ::open(path_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (fd >= 0 && ::ioctl(fd, FS_IOC_GETFLAGS, &flags) == 0) {
            flags &= ~FS_IMMUTABLE_FL;
            ::ioctl(fd, FS_IOC_SETFLAGS, &flags);
        }
        if (fd >= 0)
            ::close(fd);
    }

private:
    std::string path_;
    bool locked_ = false;
    bool immutable_ = false;
};

} // namespace slidewell::test
