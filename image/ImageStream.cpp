/*
 * File streams wrap a C FILE, memory streams a heap block that writes can grow, and read-only
 * streams a fixed span of bytes. File and memory streams answer 0, -1 or false once they have no
 * file or buffer. Both memory kinds share ReadFromMemory and SeekInMemory, so reading past the end
 * and seeking behave the same in each.
 */
#include "image/ImageStream.h"

#include <cstdlib>
#include <cstring>
#include <limits>

namespace slidewell {

namespace {

// Reading and seeking in bytes held in memory, for both memory streams.
std::size_t ReadFromMemory(const std::uint8_t* data, std::size_t size, std::size_t& position, void* target,
                           std::size_t elementSize, std::size_t count)
{
    // A position beyond size, reached by seeking past the end, reads nothing.
    if (!target || position > size || elementSize == 0 || count == 0)
        return 0;
    // count is capped so that elementSize * count cannot overflow.
    if (count > std::numeric_limits<std::size_t>::max() / elementSize)
        count = std::numeric_limits<std::size_t>::max() / elementSize;
    std::size_t n = elementSize * count;
    // Copies at most the bytes that remain and returns whole elements only. For example, with 10
    // bytes left, elementSize 4 and count 3, 10 bytes are copied, position moves by 10 and 2 is
    // returned.
    std::size_t copied = n < size - position ? n : size - position;
    if (copied > 0)
        std::memcpy(target, data + position, copied);
    position += copied;
    return copied / elementSize;
}

// Origins 0, 1 and 2 count from the start, the position and the end, like SEEK_SET, SEEK_CUR and
// SEEK_END. A target past the end is accepted. A negative or overflowing target is refused and
// leaves position unchanged.
bool SeekInMemory(std::size_t size, std::size_t& position, long offset, int origin)
{
    long base;
    switch (origin) {
    case 0: base = 0; break;
    case 1: base = static_cast<long>(position); break;
    case 2: base = static_cast<long>(size); break;
    default: return false;
    }
    if ((offset < 0 && base + offset < 0) || (offset > 0 && base > std::numeric_limits<long>::max() - offset))
        return false;
    position = static_cast<std::size_t>(base + offset);
    return true;
}

} // namespace

bool FileImageStream::Close()
{
    bool ok = true;
    // Only a FILE the stream owns is closed; a borrowed one stays open and attached.
    if (file && closeOnDestroy) {
        ok = std::fclose(file) == 0;
        file = nullptr;
    }
    return ok;
}

std::size_t FileImageStream::Read(void* buffer, std::size_t elementSize, std::size_t count)
{
    return file ? std::fread(buffer, elementSize, count, file) : 0;
}

std::size_t FileImageStream::Write(const void* buffer, std::size_t elementSize, std::size_t count)
{
    return file ? std::fwrite(buffer, elementSize, count, file) : 0;
}

bool FileImageStream::Seek(long offset, int origin)
{
    static const int whence[] = {SEEK_SET, SEEK_CUR, SEEK_END};
    // The origin is checked before it indexes whence.
    if (!file || origin < 0 || origin > 2)
        return false;
    return std::fseek(file, offset, whence[origin]) == 0;
}

long FileImageStream::Tell() { return file ? std::ftell(file) : -1; }

long FileImageStream::Size()
{
    if (!file)
        return -1;
    // Finds the size by seeking to the end and then back to where the stream was.
    long here = std::ftell(file);
    std::fseek(file, 0, SEEK_END);
    long size = std::ftell(file);
    std::fseek(file, here, SEEK_SET);
    return size;
}

bool FileImageStream::Flush() { return file && std::fflush(file) == 0; }
bool FileImageStream::Eof() { return !file || std::feof(file) != 0; }
// Without a file this reports an error (1).
long FileImageStream::Error() { return !file || std::ferror(file) != 0; }
bool FileImageStream::PutByte(std::uint8_t value) { return file && std::fputc(value, file) != EOF; }
int FileImageStream::GetByte() { return file ? std::fgetc(file) : -1; }

// capacity starts equal to size, so the first write past the end grows the block.
MemoryImageStream::MemoryImageStream(std::uint8_t* buffer, std::size_t size, bool freeOnDestroy)
    : buffer(buffer), size(size), freeOnDestroy(freeOnDestroy), capacity(size)
{
}

// Only an owned buffer is freed and forgotten; a borrowed one stays attached, but with size 0 it
// reads as empty.
bool MemoryImageStream::Close()
{
    if (freeOnDestroy)
        std::free(buffer);
    if (freeOnDestroy) {
        buffer = nullptr;
        capacity = 0;
        position = 0;
    }
    size = 0;
    return true;
}

// Called by Write only when needed exceeds capacity. For example, from capacity 4096, a need of
// 10000 gives 4096 + 4096 + 4096 = 12288, and from 0 a need of 1 gives 4096.
bool MemoryImageStream::Grow(std::size_t needed)
{
    // Whole 4096-byte steps beyond the current capacity.
    std::size_t newCapacity = capacity + (((needed - capacity - 1) >> 12) << 12) + 4096;
    // A sum that wrapped around is refused.
    if (newCapacity < needed)
        return false;
    auto* grown = static_cast<std::uint8_t*>(std::realloc(buffer, newCapacity));
    if (!grown)
        return false; // the old block stays valid and owned
    buffer = grown;
    capacity = newCapacity;
    // The reallocated block now belongs to the stream.
    freeOnDestroy = true;
    return true;
}

std::size_t MemoryImageStream::Write(const void* data, std::size_t elementSize, std::size_t count)
{
    // Writes are all or nothing: count on success, 0 on any failure.
    if (!buffer || !data || elementSize == 0 || count == 0)
        return 0;
    if (count > std::numeric_limits<std::size_t>::max() / elementSize)
        return 0;
    std::size_t n = elementSize * count;
    if (n > std::numeric_limits<std::size_t>::max() - position)
        return 0;
    if (position + n > capacity && !Grow(position + n))
        return 0;
    std::memcpy(buffer + position, data, n);
    position += n;
    // size grows to the furthest byte written.
    if (position > size)
        size = position;
    return count;
}

bool MemoryImageStream::PutByte(std::uint8_t value)
{
    if (!buffer)
        return false;
    return Write(&value, 1, 1) == 1;
}

std::size_t MemoryImageStream::Read(void* target, std::size_t elementSize, std::size_t count)
{
    return buffer ? ReadFromMemory(buffer, size, position, target, elementSize, count) : 0;
}

bool MemoryImageStream::Seek(long offset, int origin)
{
    return buffer && SeekInMemory(size, position, offset, origin);
}

long MemoryImageStream::Tell() { return buffer ? static_cast<long>(position) : -1; }
long MemoryImageStream::Size() { return buffer ? static_cast<long>(size) : -1; }
bool MemoryImageStream::Flush() { return buffer != nullptr; }
bool MemoryImageStream::Eof() { return !buffer || position >= size; }
long MemoryImageStream::Error() { return !buffer || position > size; }

// Gives -1 at the end, the same value fgetc gives at EOF.
int MemoryImageStream::GetByte()
{
    if (Eof())
        return -1;
    return buffer[position++];
}

std::size_t ReadOnlyMemoryStream::Read(void* target, std::size_t elementSize, std::size_t count)
{
    return ReadFromMemory(data_, size_, position_, target, elementSize, count);
}

bool ReadOnlyMemoryStream::Seek(long offset, int origin)
{
    return SeekInMemory(size_, position_, offset, origin);
}

} // namespace slidewell
