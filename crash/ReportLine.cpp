/*
 * Builds one crash-report line in a fixed buffer from text and hex numbers, then writes it to a
 * descriptor, retrying partial or interrupted writes.
 */
#include "crash/ReportLine.h"

#include <cerrno>
#include <unistd.h>

namespace slidewell {

void ReportLine::Put(char c)
{
    // Characters past the capacity are dropped and the line is marked cut.
    if (length < kCapacity)
        buffer[length++] = c;
    else
        cut = true;
}

ReportLine& ReportLine::Text(const char* text)
{
    for (; text && *text; ++text)
        Put(*text);
    return *this;
}

ReportLine& ReportLine::Hex(std::uint64_t value, int minDigits)
{
    char digits[16];
    int count = 0;
    do {
        // Digits are collected lowest first and then put out in reverse, so 0xA5 with minDigits 4
        // gives "00A5".
        digits[count++] = "0123456789ABCDEF"[value & 0xF];
        value >>= 4;
    } while (value != 0);
    for (int i = count; i < minDigits; ++i)
        Put('0');
    while (count > 0)
        Put(digits[--count]);
    return *this;
}

bool ReportLine::WriteTo(int fd)
{
    // A cut line has lost its own newline, so the last byte becomes one.
    if (cut)
        buffer[kCapacity - 1] = '\n';
    std::size_t done = 0;
    while (done < length) {
        ssize_t n = ::write(fd, buffer + done, length - done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

} // namespace slidewell
