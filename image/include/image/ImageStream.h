/*
 * Declares the byte stream interface that the image readers and writers share. Its calls are
 * shaped like the C stdio ones: element size and count, seek origins, and single-byte get and put.
 * There are three implementations: one over a C FILE, one over a malloc block it can grow, and one
 * that only reads a caller's bytes in place. Code written against ImageStream runs unchanged on
 * files and on memory.
 */
#pragma once
// Byte streams the image readers and writers work on: a C file or a growable
// heap block.

#include <cstddef>
#include <cstdint>
#include <cstdio>

namespace slidewell {

class ImageStream {
public:
    virtual ~ImageStream() = default;
    virtual bool Close() = 0;
    virtual std::size_t Read(void* buffer, std::size_t elementSize, std::size_t count) = 0;
    virtual std::size_t Write(const void* buffer, std::size_t elementSize, std::size_t count) = 0;
    // origin: 0 from the start, 1 from the current position, 2 from the end.
    virtual bool Seek(long offset, int origin) = 0;
    virtual long Tell() = 0;
    virtual long Size() = 0;
    virtual bool Flush() = 0;
    virtual bool Eof() = 0;
    virtual long Error() = 0;
    virtual bool PutByte(std::uint8_t value) = 0;
    virtual int GetByte() = 0;
};

class FileImageStream : public ImageStream {
public:
    FileImageStream(std::FILE* file, bool closeOnDestroy) : file(file), closeOnDestroy(closeOnDestroy) {}
    // Close is called from the destructor, so this class's own Close runs, not a derived one.
    ~FileImageStream() override { Close(); }

    bool Close() override;
    std::size_t Read(void* buffer, std::size_t elementSize, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t elementSize, std::size_t count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    long Error() override;
    bool PutByte(std::uint8_t value) override;
    int GetByte() override;

    std::FILE* file;
    bool closeOnDestroy;
};

class MemoryImageStream : public ImageStream {
public:
    // Takes a malloc block (may be null) holding size bytes.
    MemoryImageStream(std::uint8_t* buffer, std::size_t size, bool freeOnDestroy);
    // As with the file stream, the destructor runs this class's Close.
    ~MemoryImageStream() override { Close(); }
    // Copying is deleted because a copy would hold the same buffer pointer, and both destructors
    // would call Close on it.
    MemoryImageStream(const MemoryImageStream&) = delete;
    MemoryImageStream& operator=(const MemoryImageStream&) = delete;

    bool Close() override;
    std::size_t Read(void* buffer, std::size_t elementSize, std::size_t count) override;
    std::size_t Write(const void* buffer, std::size_t elementSize, std::size_t count) override;
    bool Seek(long offset, int origin) override;
    long Tell() override;
    long Size() override;
    bool Flush() override;
    bool Eof() override;
    long Error() override;
    bool PutByte(std::uint8_t value) override;
    int GetByte() override;

    std::uint8_t* buffer;
    std::size_t size;
    bool freeOnDestroy;
    std::size_t position = 0;
    std::size_t capacity;

private:
    bool Grow(std::size_t needed);
};

// Reads a caller's bytes in place; writes nothing.
class ReadOnlyMemoryStream : public ImageStream {
public:
    // The bytes are neither copied nor freed, so they must outlive the stream.
    ReadOnlyMemoryStream(const std::uint8_t* data, std::size_t size) : data_(data), size_(size) {}

    bool Close() override { return true; }
    std::size_t Read(void* buffer, std::size_t elementSize, std::size_t count) override;
    // Every write reports failure: nothing is written and PutByte returns false.
    std::size_t Write(const void*, std::size_t, std::size_t) override { return 0; }
    bool Seek(long offset, int origin) override;
    long Tell() override { return static_cast<long>(position_); }
    long Size() override { return static_cast<long>(size_); }
    bool Flush() override { return true; }
    bool Eof() override { return position_ >= size_; }
    // Returns 1 once the position lies past the end, else 0. Reading exactly to the end only sets
    // Eof.
    long Error() override { return position_ > size_; }
    bool PutByte(std::uint8_t) override { return false; }
    // Returns -1 at the end without moving the position; otherwise a byte from 0 to 255.
    int GetByte() override { return position_ < size_ ? data_[position_++] : -1; }

private:
    const std::uint8_t* data_;
    std::size_t size_;
    std::size_t position_ = 0;
};

} // namespace slidewell
