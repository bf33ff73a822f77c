#pragma once
// Writing a whole file so that a failure never damages the file it replaces.

#include <string>
#include <string_view>

namespace slidewell {

// Writes data to a temporary file beside path and renames it into place.
// On failure nothing at path has changed and the result is the errno value;
// 0 on success.
int WriteFileAtomically(const std::string& path, std::string_view data);

} // namespace slidewell
