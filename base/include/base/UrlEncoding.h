#pragma once
// Percent-encoding of file names and paths for URLs. Bytes are encoded as
// they are, so names that are not valid UTF-8 keep their exact bytes.

#include <string>
#include <string_view>

namespace slidewell {

// A file name as a relative URL: letters, digits and "-._~!$'()*+,;=@" stay,
// every other byte becomes %XX. The result needs no HTML escaping, and a
// ":" cannot be taken for a scheme nor "#" or "?" end the path.
std::string EncodeUrlName(std::string_view name);

// "file://" and an absolute path with every byte outside "-._~/", letters
// and digits percent-encoded.
std::string FileUrl(std::string_view absolutePath);

} // namespace slidewell
