#pragma once
// Project files (.sdj): a saved list of presentation paths.
//
// Layout, little-endian: "SDJ", a count byte N, then N entries of a 32-bit
// length L followed by L path bytes.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace slidewell {

// The largest project file read: 255 entries of paths as long as the
// system's longest (4096 bytes). Anything larger is refused unread.
inline constexpr std::size_t kMaxProjectFileBytes = 4 + 255 * (4 + 4096);

// The file's bytes for these lines; the count byte holds the low 8 bits.
std::string EncodeProjectFile(const std::vector<std::string>& lines);

// The entries, or nothing when the magic is wrong or a count or length
// claims more bytes than the data holds.
std::optional<std::vector<std::string>> DecodeProjectFile(std::span<const std::uint8_t> data);

// Writes the lines to path as a whole; the message that says why it could
// not, or nothing.
std::optional<std::string> WriteProjectFile(const std::string& path, const std::vector<std::string>& lines);

// What reading a project file came to.
struct ProjectFileContents {
    // The entries whose files still exist, in order; nothing when the file
    // was refused.
    std::optional<std::vector<std::string>> lines;
    // What to tell the user, in order: why the file was refused, or each
    // entry left out.
    std::vector<std::string> messages;
};

// Reads the project file at path.
ProjectFileContents ReadProjectFile(const std::string& path);

} // namespace slidewell
