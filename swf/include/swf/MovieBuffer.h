#pragma once
// The movie under assembly, and the patching of its size-dependent records.

#include <cstddef>
#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

namespace slidewell {

class MessageSink;

struct MovieBuffer {
    std::vector<std::uint8_t> bytes;
    // The most bytes a movie may have: its offsets and the file length field
    // are 32-bit. Tests lower it to make growth fail.
    std::size_t limit = std::numeric_limits<std::int32_t>::max();

    int Length() const { return static_cast<int>(bytes.size()); }
    // Adds `by` zero bytes at the end; false, with nothing changed, when the
    // movie would pass its limit or memory runs out.
    bool Grow(std::size_t by);
};

// Re-encode the frame RECT, or a slide rectangle's edges, for widthPx x heightPx
// at `offset`, where the old record has oldSize bytes followed by tailLength
// bytes that move with it. Returns the size change, or nothing after
// "Memory Overflow".
std::optional<int> PatchRect(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                             int tailLength, MessageSink& messages);
std::optional<int> PatchEdges(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                              int tailLength, MessageSink& messages);

} // namespace slidewell
