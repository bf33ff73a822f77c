/*
 * Drives MovieWriter end to end and checks what it writes. A fixture builds solid JPEG frames,
 * writes them through the writer to a temporary Deck.swf and reads the file back. The uncompressed
 * movie's main-timeline tags are then parsed to check the header, character ids, shape bytes and
 * sizes. WriteMovie describes the movie from the current settings and timings and feeds the frames
 * through ReadyFrames with a FakeProgress, which counts steps and can cancel; RecordingMessages
 * keeps what the writer would show. Further tests cover cancelling, an unwritable path, replacing
 * a larger file, and refusing movies whose lengths overflow 16-bit fields.
 */
#include "base/LittleEndian.h"
#include "settings/ConversionSettings.h"
#include "swf/MovieWriter.h"
#include "swf/PlayerConfig.h"
#include "tests/support/FakeProgress.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TempDir.h"
#include "tests/support/TestJpeg.h"
#include "tests/swf/TestMovie.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace slidewell;
using namespace slidewell::test;

namespace {

// Views the string's bytes as unsigned so that ReadLe16 and ReadLe32 can read fields. Callers must
// keep at + 1 or at + 3 inside the string.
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

// One tag as parsed by Tags. bodyStart is two or six bytes past start, for the short or long
// header form, and length is the body size. Id reads the first two body bytes, the character id of
// a defining tag.
struct Tag {
    int code;
    // Reads the tag's first two body bytes, the character id of a defining tag.
    int Id(const std::string& movie) const { return U16(movie, bodyStart); }
    std::size_t start; // of the tag header
    std::size_t bodyStart;
    std::uint32_t length;
};

// The main timeline's tags of an uncompressed movie.
std::vector<Tag> Tags(const std::string& movie)
{
    // The frame RECT at byte 8 opens with a 5-bit field width nbits, followed by four fields of
    // nbits each. For example, nbits = 15 gives (5 + 60 + 7) / 8 = 9 RECT bytes, and with 4 bytes
    // of frame rate and count the first tag starts at byte 21.
    const int nbits = std::uint8_t(movie[8]) >> 3;
    std::size_t pos = 8 + (5 + 4 * nbits + 7) / 8 + 4;
    std::vector<Tag> tags;
    while (pos + 2 <= movie.size()) {
        const unsigned head = U16(movie, pos);
        // The 16-bit header holds the code in its top ten bits and a short length in its low six.
        // A length of 0x3F marks the long form: a 32-bit length follows, and the body starts six
        // bytes after the header.
        Tag t{int(head >> 6), pos, pos + 2, head & 0x3Fu};
        if (t.length == 0x3F) {
            t.length = U32(movie, pos + 2);
            t.bodyStart = pos + 6;
        }
        tags.push_back(t);
        pos = t.bodyStart + t.length;
        // The End tag, code 0, closes the main timeline; the check after the loop then requires it
        // to end exactly at the file's last byte.
        if (t.code == 0)
            break;
    }
    EXPECT_EQ(pos, movie.size()) << "tags must end exactly at the end of the file";
    return tags;
}

// Space-separated uppercase hex, so a failing shape comparison prints readable bytes. buf holds
// two digits, a space and the NUL, and the final space is dropped.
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
    // UseTitle is off in every test here. The writer needs the message sink, which is declared
    // before it and is therefore constructed first.
    MovieWriterTest() : writer(messages) { settings.UseTitle = 0; }

    // Colours are multiples of 0x102030 (slide 1 is 0x102030, slide 2 is 0x204060), so no two
    // slides are identical. The frame size defaults to 640 x 480 whatever the settings say.
    void Frames(int count, int width = 640, int height = 480)
    {
        frames.clear();
        for (int i = 0; i < count; ++i)
            frames.push_back({SolidJpeg(width, height, 0x102030u * std::uint32_t(i + 1))});
    }

    bool WriteMovie(FakeProgress& p)
    {
        ReadyFrames source(frames);
        // A fresh ReadyFrames is built on every call, so a test can change frames, settings or
        // timings between writes.
        return writer.WriteMovie(DescribeMovie(settings, timings), source, outputPath, p);
    }

    std::string Write()
    {
        // On failure, the first shown message is printed to explain why. The file is still read
        // back.
        EXPECT_TRUE(WriteMovie(progress)) << (messages.shown.empty() ? "" : messages.shown[0]);
        return ReadFileBytes(outputPath);
    }

    TempDir dir;
    RecordingMessages messages;
    MovieWriter writer;
    ConversionSettings settings;
    std::vector<std::int32_t> timings;
    std::vector<SlideFrame> frames;
    // Uses dir, which is declared and so constructed before this member.
    std::string outputPath = dir / "Deck.swf";
    FakeProgress progress;
};

} // namespace

TEST_F(MovieWriterTest, ThreeSlidesHaveTheDocumentedLayout)
{
    timings = {5, 1, 1};
    Frames(3);
    const std::string movie = Write();
    ASSERT_GT(movie.size(), 100u);
    EXPECT_EQ(movie.substr(0, 4), std::string("FWS\x06", 4));
    // The header's 32-bit length must count the whole file, header included.
    EXPECT_EQ(U32(movie, 4), movie.size());
    EXPECT_EQ(movie.substr(8, 9), std::string("\x78\x00\x06\x40\x00\x00\x12\xC0\x00", 9));
    EXPECT_EQ(movie.substr(17, 4), std::string("\x00\x0F\x04\x00", 4)) << "15 fps, 4 frames";
    EXPECT_NE(movie.find("<slideProp delay=\"5\"></slideProp>"), std::string::npos);

    std::vector<int> bitmapIds, shapeIds;
    for (const Tag& t : Tags(movie)) {
        if (t.code == 21) {
            bitmapIds.push_back(t.Id(movie));
            // After the two-byte id, each JPEG body starts with an end-of-image marker followed by
            // two start-of-image markers, and it ends with end-of-image.
            EXPECT_EQ(movie.substr(t.bodyStart + 2, 6), std::string("\xFF\xD9\xFF\xD8\xFF\xD8", 6));
            EXPECT_EQ(movie.substr(t.bodyStart + t.length - 2, 2), "\xFF\xD9");
        }
        // Slide shapes follow the player's own characters.
        if (t.code == 2 && t.Id(movie) >= 63) {
            shapeIds.push_back(t.Id(movie));
            // The 38-byte body at 640 x 480 is the same shape that ShapeRecordsFollowTheFrameSize
            // pins byte for byte.
            EXPECT_EQ(t.length, 38u);
        }
    }
    EXPECT_EQ(PlayerCharacters(), 62);
    // Ids go bitmap then shape for each slide, starting right after the player's 62 characters.
    EXPECT_EQ(bitmapIds, (std::vector<int>{63, 65, 67}));
    EXPECT_EQ(shapeIds, (std::vector<int>{64, 66, 68}));
    // One progress step per slide.
    EXPECT_EQ(progress.steps, 3);
    EXPECT_TRUE(messages.shown.empty());
}

TEST_F(MovieWriterTest, ShapeRecordsFollowTheFrameSize)
{
    struct Case {
        int w, h;
        std::string shape;
    };
    // Each slide shape is written with the long header form even though 38 or 36 bytes would fit a
    // short one. At 320 x 240 the body is two bytes shorter.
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
        Frames(1, c.w, c.h);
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
    // The frames stay 320 x 240 in both writes, so the JPEGs are identical and only the records
    // and text that depend on the frame size change.
    Frames(2, 320, 240);
    const std::string big = Write();
    settings.Width = 320;
    settings.Height = 240;
    const std::string small = Write();
    // The same pictures: the frame RECT and both shapes' RECTs and edges are
    // a byte shorter; the configuration text names both sizes with three digits.
    EXPECT_EQ(big.size() - small.size(), 1u + 2u * 2u);
}

TEST_F(MovieWriterTest, OneSlideHasNoExtraSpriteFrames)
{
    Frames(1);
    const std::string movie = Write();
    const auto tags = Tags(movie);
    // The slides sprite is the movie's last sprite.
    const auto sprite = std::find_if(tags.rbegin(), tags.rend(), [](const Tag& t) { return t.code == 39; });
    ASSERT_NE(sprite, tags.rend());
    // The body starts with the sprite's 16-bit id; its frame count follows at offset 2, and only
    // the low bytes are checked.
    EXPECT_EQ(std::uint8_t(movie[sprite->bodyStart]), 65);
    EXPECT_EQ(std::uint8_t(movie[sprite->bodyStart + 2]), 1) << "one frame";
}

TEST_F(MovieWriterTest, CancelLeavesTheOldFileAndTakesNoMoreFrames)
{
    WriteFileBytes(outputPath, "earlier movie");
    Frames(4);
    FakeProgress p;
    // The fake cancels at its third pump. The step count of 3 below shows that no fourth frame is
    // taken, a cancel shows no message, and the earlier file is left as it was.
    p.cancelAtPump = 3;
    EXPECT_FALSE(WriteMovie(p));
    EXPECT_TRUE(messages.shown.empty());
    EXPECT_EQ(ReadFileBytes(outputPath), "earlier movie");
    EXPECT_EQ(p.steps, 3);
}

TEST_F(MovieWriterTest, UnwritableOutputIsReported)
{
    Frames(1);
    // The missing directory does not exist in the temporary dir, so opening fails. The message
    // carries the path and the system's error text.
    outputPath = dir / "missing/Deck.swf";
    EXPECT_FALSE(WriteMovie(progress));
    EXPECT_EQ(messages.shown, std::vector<std::string>{"Exception when output flash file " + outputPath +
                                                       " (No such file or directory)!"});
}

TEST_F(MovieWriterTest, ExistingFileIsReplacedWhole)
{
    // A 1 MiB file, larger than the new movie. If the header length matches the size read back,
    // the old file was replaced whole and not overwritten in place.
    WriteFileBytes(outputPath, std::string(1 << 20, 'x'));
    Frames(1);
    const std::string movie = Write();
    EXPECT_EQ(U32(movie, 4), movie.size());
}

TEST_F(MovieWriterTest, MoviesBeyondTheFormatsFieldsAreRefused)
{
    WriteFileBytes(outputPath, "earlier movie");
    // A configuration text past the 16-bit constant pool length.
    timings.assign(2000, 5);
    Frames(1, 16, 16);
    // Each slideProp delay="5" entry is 33 characters, so 2000 of them come to 66000, past the
    // 65535 a 16-bit length holds. 16 x 16 frames keep the JPEG small.
    EXPECT_FALSE(WriteMovie(progress));
    // More slides than the sprite's 16-bit length can hold, refused before
    // any is taken.
    timings.clear();
    // 7281 copies of the one frame, one more than the most the sprite holds.
    frames.assign(7281, frames.front());
    EXPECT_FALSE(WriteMovie(progress));
    EXPECT_EQ(messages.shown, (std::vector<std::string>{"Memory Overflow", "Memory Overflow"}));
    EXPECT_EQ(ReadFileBytes(outputPath), "earlier movie");
    // Both refusals happen before any frame is taken, and neither one replaces the earlier file.
    EXPECT_EQ(progress.steps, 0);

    // The most slides it holds.
    messages.shown.clear();
    frames.resize(7280);
    EXPECT_TRUE(WriteMovie(progress));
    EXPECT_TRUE(messages.shown.empty());
}
