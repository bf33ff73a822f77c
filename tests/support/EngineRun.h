#pragma once
// What a test sees of a conversion's engine from outside: its processes and
// the moment its export begins, found through the run's temporary folder.

#include "tests/support/TempDir.h"

#include <algorithm>
#include <filesystem>
#include <string>
#include <sys/types.h>
#include <unistd.h>
#include <vector>

namespace slidewell::test {

// Processes but this one whose command line holds text: the engine names
// its profile, which lies in the run's temporary folder, in its own.
inline std::vector<pid_t> ProcessesMentioning(const std::string& text)
{
    namespace fs = std::filesystem;
    std::vector<pid_t> found;
    std::error_code ec;
    for (fs::directory_iterator it("/proc", ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos || std::stol(name) == ::getpid())
            continue;
        std::string line = ReadFileBytes(it->path() / "cmdline");
        std::replace(line.begin(), line.end(), '\0', ' ');
        if (line.find(text) != std::string::npos)
            found.push_back(pid_t(std::stol(name)));
    }
    return found;
}

// True once the engine has begun to write the slide pictures: a
// presentation's work folder exists in the temporary folder tmp.
inline bool ExportStarted(const std::string& tmp)
{
    namespace fs = std::filesystem;
    std::error_code ec;
    for (const auto& run : fs::directory_iterator(tmp, ec)) {
        for (const auto& e : fs::directory_iterator(run.path(), ec)) {
            if (e.path().filename().string().find("_zzz_") != std::string::npos)
                return true;
        }
    }
    return false;
}

} // namespace slidewell::test
