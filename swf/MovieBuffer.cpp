/*
 * Grows the movie buffer within its limit, and replaces a record in place with one of another size
 * by shifting the bytes after it.
 */
#include "swf/MovieBuffer.h"

#include "base/MessageSink.h"
#include "swf/BitWriter.h"

#include <cstring>
#include <new>

namespace slidewell {

bool MovieBuffer::Grow(std::size_t by)
{
    // Testing by first keeps limit - by from wrapping, so the total never passes limit; a failed
    // allocation also returns false instead of throwing.
    if (by > limit || bytes.size() > limit - by)
        return false;
    try {
        bytes.resize(bytes.size() + by);
    } catch (const std::bad_alloc&) {
        return false;
    }
    return true;
}

namespace {

std::optional<int> Splice(const std::vector<std::uint8_t>& record, MovieBuffer& buffer, int offset, int oldSize,
                          int tailLength, MessageSink& messages)
{
    const int newSize = static_cast<int>(record.size());
    const int delta = newSize - oldSize;
    // Growing before the move gives the tail room, and shrinking only after it keeps the tail's
    // bytes until they have moved. With oldSize 9 and a new size of 11, the buffer grows by 2 and
    // the tail moves 2 bytes right.
    if (delta > 0 && !buffer.Grow(static_cast<std::size_t>(delta))) {
        messages.ShowMessage("Memory Overflow");
        return std::nullopt;
    }
    // This is taken after Grow, which may move the storage.
    std::uint8_t* at = buffer.bytes.data() + offset;
    if (delta != 0)
        std::memmove(at + newSize, at + oldSize, static_cast<std::size_t>(tailLength));
    if (delta < 0)
        buffer.bytes.resize(buffer.bytes.size() - static_cast<std::size_t>(-delta));
    std::memcpy(at, record.data(), record.size());
    return delta;
}

} // namespace

std::optional<int> PatchRect(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                             int tailLength, MessageSink& messages)
{
    return Splice(EncodeRect(20 * widthPx, 20 * heightPx), buffer, offset, oldSize, tailLength, messages);
}

std::optional<int> PatchEdges(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                              int tailLength, MessageSink& messages)
{
    return Splice(EncodeRectangleEdges(20 * widthPx, 20 * heightPx), buffer, offset, oldSize, tailLength,
                  messages);
}

} // namespace slidewell
