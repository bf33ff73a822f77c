/*
 * Decides whether an address range lies wholly in writable mappings by scanning /proc/self/maps
 * with open and read in 4 KiB chunks. Only the first 64 bytes of each line are kept, and
 * ParseRegion reads them as start, end and write permission. The scan moves a needed address
 * forward through adjoining writable regions. It stops with false at a gap or a read-only region,
 * and with true once the end of the range is covered.
 */
#include "crash/WritableMemory.h"

#include <cerrno>
#include <fcntl.h>
#include <unistd.h>

namespace slidewell {

namespace {

// Reads "start-end perms" from the start of a maps line.
bool ParseRegion(const char* line, std::size_t length, std::uintptr_t& start,
                 std::uintptr_t& end, bool& writable)
{
    std::size_t i = 0;
    // Reads lowercase hex from position i onward and leaves i at the first non-digit; it is true
    // when at least one digit was read.
    auto hex = [&](std::uintptr_t& value) {
        value = 0;
        std::size_t first = i;
        for (; i < length; ++i) {
            char c = line[i];
            int digit = c >= '0' && c <= '9' ? c - '0' : c >= 'a' && c <= 'f' ? c - 'a' + 10 : -1;
            if (digit < 0)
                break;
            value = value * 16 + static_cast<std::uintptr_t>(digit);
        }
        return i > first;
    };
    // Needs "start-end " and then the permission field, whose second character is the write flag,
    // as in "7f00-7f10 rw-p".
    if (!hex(start) || i >= length || line[i++] != '-' || !hex(end) || i + 2 >= length
        || line[i] != ' ')
        return false;
    writable = line[i + 2] == 'w';
    return true;
}

} // namespace

bool IsWritableMemory(std::uintptr_t address, std::size_t size)
{
    // A zero size, or a range that wraps past the top of the address space, is refused.
    if (size == 0 || address + size < address)
        return false;
    int fd = ::open("/proc/self/maps", O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return false;
    // The regions come in address order; the range may span several.
    std::uintptr_t need = address;
    const std::uintptr_t limit = address + size;
    bool answered = false, writable = false;
    char chunk[4096];
    char head[64];  // the start of the current line is all that is needed
    std::size_t headLength = 0;
    while (!answered) {
        ssize_t n = ::read(fd, chunk, sizeof chunk);
        if (n < 0 && errno == EINTR)
            continue;
        // End of file or a read error ends the scan with the answer still false.
        if (n <= 0)
            break;
        for (ssize_t k = 0; k < n && !answered; ++k) {
            if (chunk[k] != '\n') {
                if (headLength < sizeof head)
                    head[headLength++] = chunk[k];
                continue;
            }
            std::uintptr_t start, end;
            bool canWrite;
            // Regions ending at or before the needed address are skipped, and a region starting
            // above it leaves a gap. Example: need 0x1000, limit 0x3000, regions 0x0-0x2000 rw and
            // 0x2000-0x4000 rw: need becomes 0x2000 and then 0x4000, which reaches the limit.
            if (ParseRegion(head, headLength, start, end, canWrite) && end > need) {
                if (start > need || !canWrite) {
                    answered = true;
                } else {
                    need = end;
                    if (need >= limit)
                        answered = writable = true;
                }
            }
            headLength = 0;
        }
    }
    ::close(fd);
    return writable;
}

} // namespace slidewell
