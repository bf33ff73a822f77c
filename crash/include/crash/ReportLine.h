#pragma once
// One line of a crash report, built in a fixed buffer: the signal handler that
// writes the report may not allocate or use stdio.

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace slidewell {

class ReportLine {
public:
    static constexpr std::size_t kCapacity = 1024;

    ReportLine& Text(const char* text);
    // Upper-case hex, at least minDigits wide (zero-padded), never cut.
    ReportLine& Hex(std::uint64_t value, int minDigits);

    // Writes the whole line with one write call (retrying only after a
    // signal or a short write). A line cut at the capacity still ends with "\n".
    bool WriteTo(int fd);

    std::string_view View() const { return {buffer, length}; }

private:
    void Put(char c);

    char buffer[kCapacity];
    std::size_t length = 0;
    bool cut = false;
};

} // namespace slidewell
