#pragma once
// The movie under assembly, and the patching of its size-dependent records.

#include <cstddef>
#include <cstdint>
#include <optional>

namespace slidewell {

class MessageSink;

// One heap block grown with realloc by the exact size of each piece; length
// and allocated move together, so they stay equal through an assembly.
struct MovieBuffer {
    std::uint8_t* bytes = nullptr;
    int length = 0;
    int allocated = 0;
    // Swappable so that tests can make growth fail.
    void* (*reallocate)(void*, std::size_t) = nullptr;

    MovieBuffer() = default;
    MovieBuffer(const MovieBuffer&) = delete;
    MovieBuffer& operator=(const MovieBuffer&) = delete;
    ~MovieBuffer() { Release(); }

    // Grows the block to allocated + by bytes and adds `by` to both counts.
    // On failure nothing changes and false is returned.
    bool Grow(int by);
    void Release();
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
