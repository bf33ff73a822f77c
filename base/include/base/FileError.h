#pragma once
// The standard file-error texts that name the file.

#include <string>

namespace slidewell {

// The text for an errno value met while creating, writing or reading path.
std::string FileErrorMessage(const std::string& path, int error);

} // namespace slidewell
