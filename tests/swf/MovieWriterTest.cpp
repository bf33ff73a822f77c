#include "base/LittleEndian.h"
#include "settings/ConversionSettings.h"
#include "settings/SlideExportRecord.h"
#include "swf/FragmentLayout.h"
#include "swf/MovieWriter.h"
#include "swf/PlayerConfig.h"
#include "tests/support/FakeProgress.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestPictures.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace slidewell;
using namespace slidewell::test;

namespace {

const std::uint8_t* At(const std::string& b, std::size_t at)
{
    return reinterpret_cast<const std::uint8_t*>(b.data() + at);
}

int U16(const std::string& b, std::size_t at)
{
    return ReadLe16(At(b, at));
}

std::uint32_t U32(const std::string& b, std::size_t at)
{
    return ReadLe32(At(b, at));
}

struct Tag {
    int code;
    int Id(const std::string& movie) const { return U16(movie, bodyStart); }
    std::size_t start; // of the tag header
    std::size_t bodyStart;
    std::uint32_t length;
};

// The main timeline's tags of an uncompressed movie.
std::vector<Tag> Tags(const std::string& movie)
{
    const int nbits = std::uint8_t(movie[8]) >> 3;
    std::size_t pos = 8 + (5 + 4 * nbits + 7) / 8 + 4;
    std::vector<Tag> tags;
    while (pos + 2 <= movie.size()) {
        const unsigned head = U16(movie, pos);
        Tag t{int(head >> 6), pos, pos + 2, head & 0x3Fu};
        if (t.length == 0x3F) {
            t.length = U32(movie, pos + 2);
            t.bodyStart = pos + 6;
        }
        tags.push_back(t);
        pos = t.bodyStart + t.length;
        if (t.code == 0)
            break;
    }
    EXPECT_EQ(pos, movie.size()) << "tags must end exactly at the end of the file";
    return tags;
}

std::string Hex(const std::string& bytes)
{
    std::string out;
    char buf[4];
    for (unsigned char c : bytes) {
        std::snprintf(buf, sizeof buf, "%02X ", c);
        out += buf;
    }
    if (!out.empty())
        out.pop_back();
    return out;
}

class MovieWriterTest : public ::testing::Test {
protected:
    MovieWriterTest() : writer(messages)
    {
        settings.UseTitle = 0;
        writer.outputPath = dir / "Deck.swf";
    }

    std::string Picture(const std::string& name, int w, int h, std::uint32_t rgb, ImageFormat format)
    {
        const std::string path = dir / name;
        EXPECT_TRUE(WriteSolidPicture(path, w, h, rgb, format));
        return path;
    }

    std::string Write()
    {
        EXPECT_TRUE(writer.WriteMovie(settings, record, progress)) << (messages.shown.empty() ? "" : messages.shown[0]);
        return ReadFileBytes(writer.outputPath);
    }

    TempDir dir;
    RecordingMessages messages;
    MovieWriter writer;
    ConversionSettings settings;
    SlideExportRecord record;
    FakeProgress progress;
};

} // namespace

TEST_F(MovieWriterTest, ThreeSlidesHaveTheDocumentedLayout)
{
    record.timings = {5, 1, 1};
    writer.pictures = {Picture("a.bmp", 640, 480, 0xFF0000, ImageFormat::Bmp),
                       Picture("b.jpg", 640, 480, 0x00FF00, ImageFormat::Jpeg),
                       Picture("c.bmp", 800, 600, 0x0000FF, ImageFormat::Bmp)};
    const std::string movie = Write();
    ASSERT_GT(movie.size(), 100u);
    EXPECT_EQ(movie.substr(0, 4), std::string("FWS\x06", 4));
    EXPECT_EQ(U32(movie, 4), movie.size());
    EXPECT_EQ(movie.substr(8, 9), std::string("\x78\x00\x06\x40\x00\x00\x12\xC0\x00", 9));
    EXPECT_EQ(movie.substr(17, 4), std::string("\x00\x0F\x04\x00", 4)) << "15 fps, 4 frames";
    EXPECT_NE(movie.find("<slideProp delay=\"5\"></slideProp>"), std::string::npos);

    std::size_t jpegBytes = 0;
    std::vector<int> bitmapIds, shapeIds;
    for (const Tag& t : Tags(movie)) {
        if (t.code == 21) {
            bitmapIds.push_back(t.Id(movie));
            EXPECT_EQ(movie.substr(t.bodyStart + 2, 6), std::string("\xFF\xD9\xFF\xD8\xFF\xD8", 6));
            EXPECT_EQ(movie.substr(t.bodyStart + t.length - 2, 2), "\xFF\xD9");
            jpegBytes += t.length - 6;
        }
        // Slide shapes follow the player's own characters.
        if (t.code == 2 && t.Id(movie) >= 63) {
            shapeIds.push_back(t.Id(movie));
            EXPECT_EQ(t.length, 38u);
        }
    }
    EXPECT_EQ(bitmapIds, (std::vector<int>{63, 65, 67}));
    EXPECT_EQ(shapeIds, (std::vector<int>{64, 66, 68}));
    const std::size_t expected = kFragmentSizes[0] + 283 + kFragmentSizes[1] + (jpegBytes + 3 * 12) +
                                 3 * kFragmentSizes[2] + kFragmentSizes[3] + 2 * kFragmentSizes[4] +
                                 kFragmentSizes[5];
    EXPECT_EQ(movie.size(), expected);
    EXPECT_EQ(progress.steps, 3);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MovieWriterTest, ShapeRecordsFollowTheFrameSize)
{
    struct Case {
        int w, h;
        std::string shape;
    };
    const Case cases[] = {
        {640, 480,
         "BF 00 26 00 00 00 40 00 78 00 06 40 00 00 12 C0 00 01 41 3F 00 D9 40 00 05 00 00 00 00 10 13 E8 C8 03 D5 "
         "2C 07 A4 E0 0F 5B 50 00 00"},
        {320, 240,
         "BF 00 24 00 00 00 40 00 70 00 0C 80 00 00 96 00 01 41 3F 00 D9 40 00 05 00 00 00 00 10 13 E0 C8 07 8A 58 "
         "1E 13 80 78 DA 80 00"},
    };
    for (const Case& c : cases) {
        settings.Width = c.w;
        settings.Height = c.h;
        writer.pictures = {Picture("a.bmp", 640, 480, 0x123456, ImageFormat::Bmp)};
        const std::string movie = Write();
        for (const Tag& t : Tags(movie)) {
            if (t.code == 2 && t.Id(movie) >= 63) {
                EXPECT_EQ(Hex(movie.substr(t.start, t.bodyStart - t.start + t.length)), c.shape) << c.w;
            }
        }
    }
}

TEST_F(MovieWriterTest, SmallerFrameShortensEveryRecord)
{
    writer.pictures = {Picture("a.bmp", 320, 240, 0x808080, ImageFormat::Bmp),
                       Picture("b.bmp", 320, 240, 0x404040, ImageFormat::Bmp)};
    const std::string big = Write();
    settings.Width = 320;
    settings.Height = 240;
    const std::string small = Write();
    // Apart from the pictures, which are fitted to each frame: the
    // configuration text names both frame sizes with three digits.
    auto pictureBytes = [](const std::string& movie) {
        std::size_t n = 0;
        for (const Tag& t : Tags(movie))
            n += t.code == 21 ? t.bodyStart - t.start + t.length : 0;
        return n;
    };
    EXPECT_EQ((big.size() - pictureBytes(big)) - (small.size() - pictureBytes(small)), 1u + 2u * 2u);
}

TEST_F(MovieWriterTest, OneSlideHasNoExtraSpriteFrames)
{
    writer.pictures = {Picture("a.jpg", 640, 480, 0xABCDEF, ImageFormat::Jpeg)};
    const std::string movie = Write();
    const auto tags = Tags(movie);
    // The slides sprite is the movie's last sprite.
    const auto sprite = std::find_if(tags.rbegin(), tags.rend(), [](const Tag& t) { return t.code == 39; });
    ASSERT_NE(sprite, tags.rend());
    EXPECT_EQ(std::uint8_t(movie[sprite->bodyStart]), 65);
    EXPECT_EQ(std::uint8_t(movie[sprite->bodyStart + 2]), 1) << "one frame";
}

TEST_F(MovieWriterTest, CancelAndFailuresLeaveTheOldFile)
{
    WriteFileBytes(writer.outputPath, "earlier movie");
    const std::string a = Picture("a.bmp", 64, 48, 0xFF0000, ImageFormat::Bmp);
    struct Case {
        const char* name;
        std::vector<std::string> pictures;
        int cancelAtPump;
        std::vector<std::string> messages;
    };
    const Case cases[] = {
        {"cancel at slide 3", {a, a, a, a}, 3, {}},
        {"missing picture", {a, dir / "gone.bmp"}, 0, {"Can't load image file " + (dir / "gone.bmp") + "!"}},
        {"unknown type", {a, dir / "notes.txt"}, 0, {"Unknown picture file type"}},
    };
    for (const Case& c : cases) {
        FakeProgress p;
        p.cancelAtPump = c.cancelAtPump;
        messages.shown.clear();
        writer.pictures = c.pictures;
        EXPECT_FALSE(writer.WriteMovie(settings, record, p)) << c.name;
        EXPECT_EQ(messages.shown, c.messages) << c.name;
        EXPECT_EQ(ReadFileBytes(writer.outputPath), "earlier movie") << c.name;
        if (c.cancelAtPump) {
            EXPECT_EQ(p.steps, c.cancelAtPump) << "no slide after the cancel is prepared";
        }
    }
}

TEST_F(MovieWriterTest, UnwritableOutputIsReported)
{
    writer.pictures = {Picture("a.bmp", 64, 48, 0xFF0000, ImageFormat::Bmp)};
    writer.outputPath = dir / "missing/Deck.swf";
    EXPECT_FALSE(writer.WriteMovie(settings, record, progress));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Exception when output flash file " + writer.outputPath +
                                                       " (No such file or directory)!"});
}

TEST_F(MovieWriterTest, ExistingFileIsReplacedWhole)
{
    WriteFileBytes(writer.outputPath, std::string(1 << 20, 'x'));
    writer.pictures = {Picture("a.bmp", 64, 48, 0xFF0000, ImageFormat::Bmp)};
    const std::string movie = Write();
    EXPECT_EQ(U32(movie, 4), movie.size());
}

TEST_F(MovieWriterTest, MoviesBeyondTheFormatsFieldsAreRefused)
{
    WriteFileBytes(writer.outputPath, "earlier movie");
    const std::string a = Picture("a.bmp", 64, 48, 0xFF0000, ImageFormat::Bmp);
    // A configuration text past the 16-bit constant pool length.
    record.timings.assign(2000, 5);
    writer.pictures = {a};
    EXPECT_FALSE(writer.WriteMovie(settings, record, progress));
    // More slides than the sprite's 16-bit length can hold.
    record.timings.clear();
    writer.pictures.assign(7281, a);
    EXPECT_FALSE(writer.WriteMovie(settings, record, progress));
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Memory Overflow", "Memory Overflow"}));
    EXPECT_EQ(ReadFileBytes(writer.outputPath), "earlier movie");
    EXPECT_EQ(progress.steps, 0);
}
