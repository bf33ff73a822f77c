/*
 * Turns an errno value from a file operation into a sentence that names the path; related codes
 * share one wording, and any other code gets a general one.
 */
#include "base/FileError.h"

#include <cerrno>

namespace slidewell {

std::string FileErrorMessage(const std::string& path, int error)
{
    switch (error) {
    case ENOENT:
    case ENOTDIR:
        return path + " was not found.";
    case EACCES:
    case EPERM:
    case EROFS:
        return "Access to " + path + " was denied.";
    case ENOSPC:
    case EDQUOT:
        return "The disk is full while accessing " + path + ".";
    case EISDIR:
        return path + " is a folder, not a file.";
    default:
        return "An unexpected error occurred while accessing " + path + ".";
    }
}

} // namespace slidewell
