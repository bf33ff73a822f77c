#pragma once
// Stepping through UTF-8 text by whole characters. A byte that does not
// start a well-formed sequence counts as one character of its own, so that
// invalid text is kept byte for byte.

#include <cstddef>
#include <string_view>

namespace slidewell {

// Length in bytes of the character that starts at pos (pos < text.size()).
std::size_t Utf8CharLength(std::string_view text, std::size_t pos);

// Length in bytes of the longest run of whole characters from the start
// that fits in maxBytes.
std::size_t Utf8PrefixLength(std::string_view text, std::size_t maxBytes);

// Byte offset where the last n characters begin (0 when there are fewer).
std::size_t Utf8OffsetFromEnd(std::string_view text, std::size_t n);

// Byte offset just after the last "/" (0 when there is none).
std::size_t FileNameOffset(std::string_view path);

} // namespace slidewell
