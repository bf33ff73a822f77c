/*
 * Reads and writes a project file, which holds a list of file paths. The file is stored as "SDJ",
 * a one-byte count, then each entry as a four-byte little-endian length followed by its bytes.
 * EncodeProjectFile and DecodeProjectFile turn the list into bytes and back. WriteProjectFile
 * writes that encoding atomically and returns a message only on failure. ReadProjectFile reads a
 * regular file no larger than kMaxProjectFileBytes in full, decodes it, and keeps the entries
 * whose paths exist; each refusal or skipped entry adds a line to messages.
 */
#include "settings/ProjectFile.h"

#include "base/TextFormat.h"
#include "base/AtomicFile.h"
#include "base/FileError.h"
#include "base/LittleEndian.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <unistd.h>
#include <sys/stat.h>

namespace slidewell {
namespace {

const char* const kInvalidProjectFile = "Invalid project file!";

bool PathExists(const std::string& path)
{
    std::error_code ignored;
    return std::filesystem::exists(path, ignored);
}

} // namespace

std::string EncodeProjectFile(const std::vector<std::string>& lines)
{
    std::string out = "SDJ";
    out += static_cast<char>(lines.size() & 0xFF);
    for (const std::string& line : lines) {
        std::uint8_t length[4];
        // Each length is four bytes, low byte first: a 300-byte line is preceded by 2C 01 00 00.
        PutLe32(length, static_cast<std::uint32_t>(line.size()));
        out.append(reinterpret_cast<const char*>(length), sizeof length);
        out += line;
    }
    return out;
}

std::optional<std::vector<std::string>> DecodeProjectFile(std::span<const std::uint8_t> data)
{
    if (data.size() < 3 || std::memcmp(data.data(), "SDJ", 3) != 0)
        return std::nullopt;
    // The tag alone, with no count byte after it, is refused.
    if (data.size() < 4)
        return std::nullopt;
    const unsigned count = data[3];
    std::vector<std::string> entries;
    std::size_t pos = 4;
    for (unsigned i = 0; i < count; ++i) {
        // pos never passes data.size(), so comparing the remainder cannot underflow, and it avoids
        // pos + length overflowing for a huge stored length.
        if (data.size() - pos < 4)
            return std::nullopt;
        std::uint32_t length = ReadLe32(data.data() + pos);
        pos += 4;
        if (data.size() - pos < length)
            return std::nullopt;
        // Bytes after the last counted entry are ignored.
        entries.emplace_back(reinterpret_cast<const char*>(data.data() + pos), length);
        pos += length;
    }
    return entries;
}

std::optional<std::string> WriteProjectFile(const std::string& path, const std::vector<std::string>& lines)
{
    if (int error = WriteFileAtomically(path, EncodeProjectFile(lines)))
        return FileErrorMessage(path, error);
    return std::nullopt;
}

ProjectFileContents ReadProjectFile(const std::string& path)
{
    ProjectFileContents read;
    // Returns read as it stands: lines stays unset, so a refused file can be told from one that
    // decoded to no entries.
    auto refuse = [&read](std::string message) {
        read.messages.push_back(std::move(message));
        return read;
    };
    if (!PathExists(path))
        return refuse(FormatText("File %s not found!", path.c_str()));

    // Non-blocking, so that a pipe under a project file's name cannot hang
    // the open; only a regular file is read, and by its declared size.
    int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0)
        return refuse(FileErrorMessage(path, errno));
    struct stat st {};
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return refuse(FileErrorMessage(path, error));
    }
    // A directory gets the message for EISDIR rather than the invalid-file one.
    if (S_ISDIR(st.st_mode)) {
        ::close(fd);
        return refuse(FileErrorMessage(path, EISDIR));
    }
    if (!S_ISREG(st.st_mode) || static_cast<std::uint64_t>(st.st_size) > kMaxProjectFileBytes) {
        ::close(fd);
        return refuse(kInvalidProjectFile);
    }
    std::vector<std::uint8_t> data;
    try {
        // The size is within the limit, but the allocation can still throw if memory runs short.
        data.resize(static_cast<std::size_t>(st.st_size));
    } catch (const std::exception&) {
        ::close(fd);
        return refuse("Memory Overflow!");
    }
    std::size_t got = 0;
    while (got < data.size()) {
        ssize_t n = ::read(fd, data.data() + got, data.size() - got);
        // A read interrupted by a signal is retried.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0) {
            int error = errno;
            ::close(fd);
            return refuse(FileErrorMessage(path, error));
        }
        if (n == 0)
            break; // shrank meanwhile: decode what is there
        got += static_cast<std::size_t>(n);
    }
    ::close(fd);
    // Trims to the bytes actually read, so decoding never sees zero padding.
    data.resize(got);

    std::optional<std::vector<std::string>> entries = DecodeProjectFile(data);
    if (!entries)
        return refuse(kInvalidProjectFile);
    // From here lines is set, even if every entry is then skipped.
    read.lines.emplace();
    for (const std::string& entry : *entries) {
        if (PathExists(entry))
            read.lines->push_back(entry);
        else
            read.messages.push_back(FormatText("File %s was not found, skipped!", entry.c_str()));
    }
    return read;
}

} // namespace slidewell
