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

// Little-endian fields written into the movie.
inline void PutLe16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value & 0xFF);
    at[1] = static_cast<std::uint8_t>((value >> 8) & 0xFF);
}

inline void PutLe32(std::uint8_t* at, std::uint32_t value)
{
    PutLe16(at, value & 0xFFFF);
    PutLe16(at + 2, value >> 16);
}

// Re-encode the frame RECT, or a slide rectangle's edges, for widthPx x heightPx
// at `offset`, where the old record has oldSize bytes followed by tailLength
// bytes that move with it. Returns the size change, or nothing after
// "Memory Overflow".
std::optional<int> PatchRect(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                             int tailLength, MessageSink& messages);
std::optional<int> PatchEdges(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                              int tailLength, MessageSink& messages);

} // namespace slidewell
