/*
 * Tests the project-file byte format and its decoder. Encoding writes the 3-byte magic SDJ, one
 * count byte, and then each path as a 4-byte little-endian length followed by its bytes. Decoding
 * must give back the same list, and must refuse input whose counts or lengths run past the data.
 */
#include "settings/ProjectFile.h"

#include <gtest/gtest.h>

using namespace slidewell;

namespace {

// Wraps DecodeProjectFile so the test cases can be written as std::string.
std::optional<std::vector<std::string>> Decode(const std::string& bytes)
{
    return DecodeProjectFile({reinterpret_cast<const std::uint8_t*>(bytes.data()), bytes.size()});
}

} // namespace

TEST(ProjectFileFormat, OneLineIsSixteenBytes)
{
    // 3 magic bytes, 1 count byte (1), 4 length bytes (8) and the 8-byte path make 16 bytes.
    EXPECT_EQ(EncodeProjectFile({"C:\\a.ppt"}),
              std::string("SDJ\x01\x08\x00\x00\x00" "C:\\a.ppt", 16));
}

TEST(ProjectFileFormat, LongPathsAndHundredEntriesRoundTrip)
{
    std::vector<std::string> lines;
    for (int i = 0; i < 100; ++i)
        lines.push_back("/talks/deck" + std::to_string(i) + ".ppt");
    // Entry 7 becomes a slash plus 299 letters, 300 bytes in all, a length that needs two bytes.
    lines[7] = "/" + std::string(299, 'p');
    const std::string bytes = EncodeProjectFile(lines);
    // The byte after the magic holds the entry count, 0x64, which is 100.
    EXPECT_EQ(static_cast<unsigned char>(bytes[3]), 0x64);
    const std::size_t at = bytes.find("/ppp") - 4;
    // The 4 bytes before the long path are its length, 300 written little-endian as 0x2C, 0x01, 0,
    // 0.
    EXPECT_EQ(bytes.substr(at, 4), std::string("\x2C\x01\x00\x00", 4));
    EXPECT_EQ(Decode(bytes), lines);
}

TEST(ProjectFileFormat, DataThatLiesIsRefused)
{
    struct Case {
        const char* name;
        std::string bytes;
    };
    const Case cases[] = {
        {"empty", ""},
        {"two bytes", "SD"},
        {"other magic", std::string("XDJ\x00", 4)},
        {"magic without count", "SDJ"},
        {"count past the end", std::string("SDJ\x02\x01\x00\x00\x00" "a", 9)},
        {"length past the end", std::string("SDJ\x01\x09\x00\x00\x00" "abc", 11)},
        {"huge length", std::string("SDJ\x01\xFF\xFF\xFF\xFF" "abc", 11)},
        {"length cut short", std::string("SDJ\x01\x01\x00", 6)},
    };
    for (const Case& c : cases)
        EXPECT_FALSE(Decode(c.bytes)) << c.name;
    // A count of zero is valid and decodes to an empty list, not a failure.
    EXPECT_EQ(Decode(std::string("SDJ\x00", 4)), std::vector<std::string>{});
    // Bytes after the last entry are ignored.
    EXPECT_EQ(Decode(std::string("SDJ\x01\x01\x00\x00\x00" "ajunk", 13)), std::vector<std::string>{"a"});
}
