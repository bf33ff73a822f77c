#pragma once
// Just enough SWF reading for the tests to check what was written: bit
// fields, the header and the tag list (with sprites opened).

#include "base/LittleEndian.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace slidewell::test {

class BitReader {
public:
    BitReader(const std::uint8_t* bytes, std::size_t size) : data(bytes), size(size) {}
    std::uint32_t Unsigned(int count)
    {
        std::uint32_t v = 0;
        for (int i = 0; i < count; ++i, ++bit) {
            if (bit / 8 >= size)
                throw std::out_of_range("bit field past the end");
            v = (v << 1) | ((data[bit / 8] >> (7 - bit % 8)) & 1u);
        }
        return v;
    }
    std::int32_t Signed(int count)
    {
        const std::uint32_t v = Unsigned(count);
        return count < 32 && (v >> (count - 1)) ? static_cast<std::int32_t>(v - (1u << count))
                                                : static_cast<std::int32_t>(v);
    }
    std::size_t BytesUsed() const { return (bit + 7) / 8; }

private:
    const std::uint8_t* data;
    std::size_t size;
    std::size_t bit = 0;
};

// Little-endian fields, checked against the end of the movie.
inline int U16(const std::vector<std::uint8_t>& b, std::size_t at)
{
    b.at(at + 1);
    return ReadLe16(b.data() + at);
}

inline std::uint32_t U32(const std::vector<std::uint8_t>& b, std::size_t at)
{
    b.at(at + 3);
    return ReadLe32(b.data() + at);
}

struct TagInfo {
    int code;
    std::size_t offset; // of the tag header
    std::size_t body;   // offset of the body
    std::size_t length;
    int depth; // 0 on the main timeline, 1 inside a sprite
};

struct MovieInfo {
    std::uint32_t fileLength = 0;
    int widthTwips = 0, heightTwips = 0;
    int frameRate = 0, frameCount = 0;
    std::vector<TagInfo> tags;
};

// Reads the header and every tag, checking that each lies inside the file
// and that each sprite's tags end exactly with its body.
inline MovieInfo ReadMovie(const std::vector<std::uint8_t>& b)
{
    MovieInfo m;
    if (b.size() < 21 || b[0] != 'F' || b[1] != 'W' || b[2] != 'S' || b[3] != 6)
        throw std::runtime_error("not an uncompressed version 6 movie");
    m.fileLength = U32(b, 4);
    BitReader rect(b.data() + 8, b.size() - 8);
    const int n = static_cast<int>(rect.Unsigned(5));
    rect.Signed(n);
    m.widthTwips = rect.Signed(n);
    rect.Signed(n);
    m.heightTwips = rect.Signed(n);
    std::size_t at = 8 + rect.BytesUsed();
    m.frameRate = U16(b, at);
    m.frameCount = U16(b, at + 2);
    at += 4;
    auto readTags = [&](auto& self, std::size_t from, std::size_t end, int depth) -> void {
        std::size_t p = from;
        while (p < end) {
            const int header = U16(b, p);
            TagInfo t{header >> 6, p, p + 2, static_cast<std::size_t>(header & 0x3F), depth};
            if (t.length == 0x3F) {
                t.length = U32(b, p + 2);
                t.body = p + 6;
            }
            if (t.body + t.length > end)
                throw std::runtime_error("tag " + std::to_string(t.code) + " runs past its container");
            m.tags.push_back(t);
            if (t.code == 39)
                self(self, t.body + 4, t.body + t.length, depth + 1);
            p = t.body + t.length;
            if (t.code == 0)
                break;
        }
        if (p != end)
            throw std::runtime_error("tags end at " + std::to_string(p) + ", not " + std::to_string(end));
    };
    readTags(readTags, at, b.size(), 0);
    return m;
}

} // namespace slidewell::test
