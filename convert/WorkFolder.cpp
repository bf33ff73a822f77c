#include "convert/WorkFolder.h"

#include "base/MessageSink.h"
#include "convert/OutputPaths.h"
#include "settings/ConversionSettings.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace slidewell {

std::string WorkFolderPath(const ConversionSettings& settings, const std::string& sourcePath)
{
    return settings.TempPath + WorkFolderName(sourcePath);
}

std::string WorkFolderName(const std::string& sourcePath)
{
    return FitFileName(SourceStem(sourcePath), "_zzz_");
}

bool RemoveWorkFolder(const std::string& path, MessageSink& messages)
{
    struct stat st {};
    if (::lstat(path.c_str(), &st) != 0)
        return true;
    if (!DeleteTree(path)) {
        messages.ShowMessage("Can't remove tempary files");
        return false;
    }
    return true;
}

bool DeleteTree(const std::string& path)
{
    // Never follow a link in place of the folder: the temporary folder is
    // shared, and a planted link must not lead the removal elsewhere.
    int fd = ::open(path.c_str(), O_RDONLY | O_DIRECTORY | O_NOFOLLOW | O_CLOEXEC);
    DIR* dir = fd >= 0 ? ::fdopendir(fd) : nullptr;
    if (fd >= 0 && !dir)
        ::close(fd);
    if (dir) {
        while (dirent* entry = ::readdir(dir)) {
            std::string name = entry->d_name;
            if (name == "." || name == "..")
                continue;
            std::string child = path + "/" + name;
            // lstat, so that a link to a folder is removed as a link and
            // nothing outside the tree is touched.
            struct stat st {};
            bool ok = ::lstat(child.c_str(), &st) == 0;
            if (ok)
                ok = S_ISDIR(st.st_mode) ? DeleteTree(child) : ::unlink(child.c_str()) == 0;
            if (!ok) {
                ::closedir(dir);
                return false;
            }
        }
        ::closedir(dir);
    }
    return ::rmdir(path.c_str()) == 0;
}

} // namespace slidewell
