#include "swf/MovieBuffer.h"

#include "base/MessageSink.h"
#include "swf/BitWriter.h"

#include <cstdlib>
#include <cstring>

namespace slidewell {

bool MovieBuffer::Grow(int by)
{
    if (by <= 0)
        return by == 0;
    auto* grow = reallocate ? reallocate : &std::realloc;
    void* block = grow(bytes, static_cast<std::size_t>(allocated) + static_cast<std::size_t>(by));
    if (!block)
        return false;
    bytes = static_cast<std::uint8_t*>(block);
    allocated += by;
    length += by;
    return true;
}

void MovieBuffer::Release()
{
    std::free(bytes);
    bytes = nullptr;
    length = 0;
    allocated = 0;
}

namespace {

std::optional<int> Splice(int newSize, MovieBuffer& buffer, int offset, int oldSize, int tailLength,
                          MessageSink& messages)
{
    const int delta = newSize - oldSize;
    if (delta > 0) {
        if (!buffer.Grow(delta)) {
            messages.ShowMessage("Memory Overflow");
            return std::nullopt;
        }
    } else if (delta < 0) {
        // A shrink keeps the block as it is.
        buffer.length += delta;
        buffer.allocated += delta;
    }
    if (delta != 0)
        std::memmove(buffer.bytes + offset + newSize, buffer.bytes + offset + oldSize, tailLength);
    std::memcpy(buffer.bytes + offset, RecordWriter().Bytes(), newSize);
    return delta;
}

} // namespace

std::optional<int> PatchRect(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                             int tailLength, MessageSink& messages)
{
    const int newSize = EncodeRect(20 * widthPx, 20 * heightPx);
    return Splice(newSize, buffer, offset, oldSize, tailLength, messages);
}

std::optional<int> PatchEdges(int widthPx, int heightPx, MovieBuffer& buffer, int offset, int oldSize,
                              int tailLength, MessageSink& messages)
{
    const int newSize = EncodeRectangleEdges(20 * widthPx, 20 * heightPx);
    return Splice(newSize, buffer, offset, oldSize, tailLength, messages);
}

} // namespace slidewell
