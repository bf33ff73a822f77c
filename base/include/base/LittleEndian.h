#pragma once
// Little-endian integers in byte buffers: every file format the program reads
// or writes (movies, bitmaps, metafiles, project files) stores them so.

#include <cstdint>
#include <vector>

namespace slidewell {

inline std::uint16_t ReadLe16(const std::uint8_t* at)
{
    return static_cast<std::uint16_t>(at[0] | at[1] << 8);
}

inline std::uint32_t ReadLe32(const std::uint8_t* at)
{
    return std::uint32_t(at[0]) | std::uint32_t(at[1]) << 8 | std::uint32_t(at[2]) << 16 | std::uint32_t(at[3]) << 24;
}

// The low 16 bits of value.
inline void PutLe16(std::uint8_t* at, std::uint32_t value)
{
    at[0] = static_cast<std::uint8_t>(value);
    at[1] = static_cast<std::uint8_t>(value >> 8);
}

inline void PutLe32(std::uint8_t* at, std::uint32_t value)
{
    PutLe16(at, value);
    PutLe16(at + 2, value >> 16);
}

inline void AppendLe16(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    out.push_back(static_cast<std::uint8_t>(value));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
}

inline void AppendLe32(std::vector<std::uint8_t>& out, std::uint32_t value)
{
    AppendLe16(out, value);
    AppendLe16(out, value >> 16);
}

} // namespace slidewell
