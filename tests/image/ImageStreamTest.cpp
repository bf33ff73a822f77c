// Streams and the format dispatch: growth, positioning, files by name and by content.
#include "image/ImageStream.h"
#include "image/RasterImage.h"
#include "tests/image/ImageTestUtil.h"
#include "tests/support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace slidewell {
namespace {

// Builds an empty stream over a malloc block, so the first write has to grow it.
MemoryImageStream NewMemoryStream() { return MemoryImageStream(static_cast<std::uint8_t*>(std::malloc(0)), 0, true); }

TEST(MemoryImageStream, GrowsInWholeStepsOf4096)
{
    // Capacity is rounded up to a multiple of 4096: 1 byte gives 4096, 4097 gives 8192, and 10000
    // gives 12288 (three steps).
    for (auto [bytes, capacity] : {std::pair<std::size_t, std::size_t>{1, 4096}, {4096, 4096}, {4097, 8192}, {10000, 12288}}) {
        MemoryImageStream s = NewMemoryStream();
        std::vector<std::uint8_t> data(bytes, 7);
        EXPECT_EQ(s.Write(data.data(), 1, bytes), bytes);
        EXPECT_EQ(s.capacity, capacity) << bytes;
        EXPECT_EQ(s.Size(), long(bytes));
    }
}

TEST(MemoryImageStream, ReadSeekAndHighWaterMark)
{
    MemoryImageStream s = NewMemoryStream();
    const std::uint8_t data[] = {1, 2, 3, 4, 5, 6};
    // Sizes are counted in elements: three 2-byte elements are 6 bytes, and the return value is
    // the element count 3.
    EXPECT_EQ(s.Write(data, 2, 3), 3u);
    EXPECT_TRUE(s.Seek(2, 0));
    EXPECT_TRUE(s.PutByte(9));
    EXPECT_EQ(s.Size(), 6) << "overwriting does not shrink";
    // Origin 2 counts from the end, so -1 lands on the last byte, 6.
    EXPECT_TRUE(s.Seek(-1, 2));
    EXPECT_EQ(s.GetByte(), 6);
    EXPECT_EQ(s.GetByte(), -1);
    EXPECT_TRUE(s.Eof());
    // Minus 7 from the end of 6 bytes would fall before the start, so the seek is refused.
    EXPECT_FALSE(s.Seek(-7, 2));
    // The stream accepts a position past the high-water mark but then reports an error, and reads
    // there return nothing.
    EXPECT_TRUE(s.Seek(10, 0)) << "beyond the end is allowed";
    EXPECT_TRUE(s.Error());
    std::uint8_t back[8] = {};
    EXPECT_EQ(s.Read(back, 1, 4), 0u);
    s.Seek(0, 0);
    // Two 4-byte elements are asked for but only 6 bytes exist, so one whole element is read; byte
    // 2 is the 9 written earlier.
    EXPECT_EQ(s.Read(back, 4, 2), 1u) << "whole elements only";
    EXPECT_EQ(back[2], 9);
    // Origin 3 is neither start, current nor end.
    EXPECT_FALSE(s.Seek(0, 3));
}

TEST(MemoryImageStream, FailedGrowthWritesNothingAndKeepsTheBlock)
{
    MemoryImageStream s = NewMemoryStream();
    const std::uint8_t data[] = {1, 2, 3};
    ASSERT_EQ(s.Write(data, 1, 3), 3u);
    // No heap can hold this; the write reports 0 and the stream stays usable.
    EXPECT_EQ(s.Write(data, 1, std::size_t(1) << 62), 0u);
    EXPECT_EQ(s.Size(), 3);
    EXPECT_EQ(s.Write(data, 1, 3), 3u);
    EXPECT_EQ(s.Size(), 6);
}

TEST(MemoryImageStream, WithoutBufferEverythingFails)
{
    // Without a buffer, Tell and Size report -1, and Eof and Error are both true.
    MemoryImageStream s(nullptr, 0, false);
    std::uint8_t b = 1;
    EXPECT_EQ(s.Write(&b, 1, 1), 0u);
    EXPECT_FALSE(s.PutByte(1));
    EXPECT_EQ(s.Tell(), -1);
    EXPECT_EQ(s.Size(), -1);
    EXPECT_TRUE(s.Eof());
    EXPECT_TRUE(s.Error());
    EXPECT_FALSE(s.Seek(0, 0));
}

TEST(FileImageStream, WithoutFileEverythingFails)
{
    FileImageStream s(nullptr, false);
    std::uint8_t b;
    EXPECT_EQ(s.Read(&b, 1, 1), 0u);
    EXPECT_FALSE(s.Seek(0, 0));
    EXPECT_EQ(s.Tell(), -1);
    EXPECT_TRUE(s.Eof());
    EXPECT_TRUE(s.Error());
}

TEST(FileImageStream, SizeKeepsThePosition)
{
    test::TempDir dir;
    test::WriteFileBytes(dir / "f", "abcdef");
    std::FILE* f = std::fopen((dir / "f").c_str(), "rb");
    FileImageStream s(f, true);
    // Size measures all 6 bytes, yet the next read still starts at position 2 and gives 'c'.
    s.Seek(2, 0);
    EXPECT_EQ(s.Size(), 6);
    EXPECT_EQ(s.GetByte(), 'c');
}

TEST(EncodeToBuffer, HandsOverOneBlockAndRefusesAFullPointer)
{
    RasterImage image;
    test::MakeGradient(image, 16, 8);
    std::uint8_t* buffer = nullptr;
    std::size_t size = 0;
    ASSERT_TRUE(image.EncodeToBuffer(buffer, size, ImageFormat::Bmp));
    // The buffer holds the 14-byte file header followed by the whole DIB.
    EXPECT_EQ(size, 14 + image.DibSize());
    EXPECT_EQ(buffer[0], 'B');
    std::uint8_t* kept = buffer;
    std::size_t keptSize = size;
    // A non-null buffer pointer is refused, and the pointer and size stay as they were; the block
    // is still freed with std::free.
    EXPECT_FALSE(image.EncodeToBuffer(buffer, size, ImageFormat::Jpeg));
    EXPECT_EQ(buffer, kept);
    EXPECT_EQ(size, keptSize);
    std::free(buffer);

    std::uint8_t* none = nullptr;
    // The value 7 is not a known format, so the error text is set and the pointer stays null.
    EXPECT_FALSE(image.EncodeToBuffer(none, size, static_cast<ImageFormat>(7)));
    EXPECT_STREQ(image.lastError, "Encode: Unknown format");
    EXPECT_EQ(none, nullptr);
}

class LoadFileTest : public testing::Test {
protected:
    std::string Write(const std::string& name, const std::vector<std::uint8_t>& bytes)
    {
        std::string path = dir / name;
        test::WriteFileBytes(path, std::string(bytes.begin(), bytes.end()));
        return path;
    }
    std::vector<std::uint8_t> Jpeg()
    {
        RasterImage image;
        test::MakeGradient(image, 8, 8);
        std::uint8_t* buffer = nullptr;
        std::size_t size = 0;
        EXPECT_TRUE(image.EncodeToBuffer(buffer, size, ImageFormat::Jpeg));
        std::vector<std::uint8_t> out(buffer, buffer + size);
        std::free(buffer);
        return out;
    }
    test::TempDir dir;
};

TEST_F(LoadFileTest, MissingFileFailsWithoutDetection)
{
    RasterImage image;
    image.SetLastError("before");
    // Opening fails before any decoder runs, so the earlier error text is left in place.
    EXPECT_FALSE(image.LoadFile((dir / "none.bmp").c_str(), ImageFormat::Bmp));
    EXPECT_STREQ(image.lastError, "before");
}

TEST_F(LoadFileTest, NamedFormatFirstThenContent)
{
    RasterImage image;
    // A JPEG file named .bmp and asked for as Bmp still loads; the format found from the content
    // replaces the named one.
    EXPECT_TRUE(image.LoadFile(Write("slide.bmp", Jpeg()).c_str(), ImageFormat::Bmp)) << image.lastError;
    EXPECT_EQ(image.format, ImageFormat::Jpeg);
    EXPECT_EQ(image.Width(), 8);

    RasterImage detected;
    EXPECT_TRUE(detected.LoadFile(Write("slide", Jpeg()).c_str(), ImageFormat::Unknown));
    EXPECT_EQ(detected.format, ImageFormat::Jpeg);
}

TEST_F(LoadFileTest, FailureKeepsTheNamedFormatsReason)
{
    const std::string text = Write("notes.jpg", std::vector<std::uint8_t>(100, 'x'));
    RasterImage image;
    // The named decoder's own message is kept, not the generic one, and the image stays empty.
    EXPECT_FALSE(image.LoadFile(text.c_str(), ImageFormat::Jpeg));
    EXPECT_STRNE(image.lastError, "Decode: Unknown or wrong format");
    EXPECT_NE(std::string(image.lastError).find("JPEG"), std::string::npos) << image.lastError;
    EXPECT_TRUE(image.IsEmpty());

    RasterImage unnamed;
    EXPECT_FALSE(unnamed.LoadFile(text.c_str(), ImageFormat::Unknown));
    EXPECT_STREQ(unnamed.lastError, "Decode: Unknown or wrong format");

    RasterImage other;
    ReadOnlyMemoryStream s(nullptr, 0);
    // An unrecognised format value falls through to the generic message.
    EXPECT_FALSE(other.DecodeStream(s, static_cast<ImageFormat>(9)));
    EXPECT_STREQ(other.lastError, "Decode: Unknown or wrong format");
}

TEST_F(LoadFileTest, FailedDecodeLeavesTheImageAlone)
{
    RasterImage image;
    test::MakeGradient(image, 3, 3);
    std::uint32_t pixel = image.ReadPixel(1, 1);
    std::vector<std::uint8_t> junk(30, 0);
    // Thirty zero bytes fail as BMP, and the earlier 3 x 3 picture and its pixels are kept.
    EXPECT_FALSE(test::Decode(image, junk, ImageFormat::Bmp));
    EXPECT_EQ(image.Width(), 3);
    EXPECT_EQ(image.ReadPixel(1, 1), pixel);
}

} // namespace
} // namespace slidewell
