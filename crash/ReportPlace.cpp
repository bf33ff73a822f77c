/*
 * Picks the path of the crash report and can make its folder. An absolute program path gets its
 * report beside it when an existing report there is writable, or when no report exists and the
 * program's folder is. Otherwise the report goes under an absolute XDG state home, else under an
 * absolute home's .local/state, and an empty place means neither was usable. Every path is built
 * by Join and bounded by PATH_MAX, and MakeReportFolder creates the chosen folder one component at
 * a time.
 */
#include "crash/ReportPlace.h"

#include <cerrno>
#include <cstring>
#include <sys/stat.h>
#include <initializer_list>
#include <unistd.h>

namespace slidewell {

namespace {

// Appends parts to out; false (out left cut) when they do not fit.
bool Join(char (&out)[PATH_MAX], std::initializer_list<const char*> parts)
{
    std::size_t length = std::strlen(out);
    for (const char* part : parts) {
        const std::size_t n = std::strlen(part);
        // Using >= keeps room for the terminating zero, which is copied with each part.
        if (length + n >= sizeof out)
            return false;
        std::memcpy(out + length, part, n + 1);
        length += n;
    }
    return true;
}

bool WritableBeside(const char* reportPath, const char* programPath)
{
    // An existing report is appended to, so its own write permission decides; otherwise the folder
    // must allow creating a file, which needs write and search rights.
    if (::access(reportPath, F_OK) == 0)
        return ::access(reportPath, W_OK) == 0;
    const char* slash = std::strrchr(programPath, '/');
    if (!slash)
        return false;
    char folder[PATH_MAX] = {};
    // Copies up to and including the last slash; the zeroed buffer supplies the terminator.
    std::memcpy(folder, programPath, static_cast<std::size_t>(slash - programPath) + 1);
    return ::access(folder, W_OK | X_OK) == 0;
}

} // namespace

ReportPlace ChooseReportPlace(const char* programPath, const char* stateHome, const char* home)
{
    ReportPlace place;
    // Only an absolute program path is used, so that its folder is known; otherwise the place
    // stays empty.
    if (!programPath || programPath[0] != '/')
        return place;
    if (Join(place.path, {programPath, ".RPT"}) && WritableBeside(place.path, programPath))
        return place;

    // Reset so that a rejected path beside the program does not remain.
    place = ReportPlace{};
    // The path starts with '/', so strrchr always finds a slash and name is the part after it.
    const char* name = std::strrchr(programPath, '/') + 1;
    const bool placed = stateHome && stateHome[0] == '/'
                            ? Join(place.folder, {stateHome, "/slidewell"})
                            : home && home[0] == '/' && Join(place.folder, {home, "/.local/state/slidewell"});
    if (!placed || !Join(place.path, {place.folder, "/", name, ".RPT"}))
        return ReportPlace{};
    return place;
}

bool MakeReportFolder(const char* folder)
{
    char partial[PATH_MAX] = {};
    const std::size_t length = std::strlen(folder);
    if (length == 0 || length >= sizeof partial)
        return false;
    std::memcpy(partial, folder, length);
    // Each '/' and the final terminator end a prefix that is made in turn: for "/a/b" that is "/a"
    // and then "/a/b". Starting at 1 skips the root, and folders that already exist are accepted.
    for (std::size_t i = 1; i <= length; ++i) {
        if (partial[i] != '/' && partial[i] != '\0')
            continue;
        const char kept = partial[i];
        partial[i] = '\0';
        if (::mkdir(partial, 0700) != 0 && errno != EEXIST)
            return false;
        partial[i] = kept;
    }
    return true;
}

} // namespace slidewell
