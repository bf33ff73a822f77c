/*
 * Percent-encodes text byte by byte with uppercase hex, leaving the RFC 3986 unreserved characters
 * and a caller-chosen set as they are.
 */
#include "base/UrlEncoding.h"

namespace slidewell {
namespace {

bool IsUnreserved(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '-' || c == '.' ||
           c == '_' || c == '~';
}

std::string Encode(std::string_view text, std::string_view keep)
{
    static const char* hex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (IsUnreserved(c) || keep.find(char(c)) != std::string_view::npos) {
            out += char(c);
        } else {
            out += '%';
            out += hex[c >> 4];
            out += hex[c & 15];
        }
    }
    return out;
}

} // namespace

std::string EncodeUrlName(std::string_view name)
{
    // Sub-delimiters and @ stay literal, while "/" becomes %2F.
    return Encode(name, "!$'()*+,;=@");
}

std::string FileUrl(std::string_view absolutePath)
{
    return "file://" + Encode(absolutePath, "/");
}

} // namespace slidewell
