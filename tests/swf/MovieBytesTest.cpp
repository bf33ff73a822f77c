// Whole movies byte for byte: the SHA-256 of movies the writer has always
// made, so that no change to the writer alters a movie unnoticed.

#include "settings/ConversionSettings.h"
#include "tests/support/RecordingMessages.h"
#include "tests/support/TestJpeg.h"
#include "tests/swf/TestMovie.h"

#include <QCryptographicHash>
#include <gtest/gtest.h>

#include <functional>
#include <string>

using namespace slidewell;

namespace {

// One movie to build: settings changed from their defaults, per-slide timings, one solid colour
// per slide, and the lowercase hex SHA-256 the assembled movie must have.
struct Case {
    const char* name;
    // Applied to a default ConversionSettings before the JPEGs are made, so a Width and Height set
    // here also size every slide's picture.
    std::function<void(ConversionSettings&)> options;
    // Passed straight to AssembleTestMovie; left empty where a case gives no timings.
    std::vector<std::int32_t> timings;
    std::vector<std::uint32_t> colours; // one slide each, a solid frame
    const char* sha256;
};

// Forty distinct 0xRRGGBB colours with red i, green 3i and blue 5i. For example, i = 2 gives
// 0x02060A, and the largest, i = 40, gives 0x2878C8, so no channel passes 255.
std::vector<std::uint32_t> ManyColours()
{
    std::vector<std::uint32_t> colours;
    for (std::uint32_t i = 1; i <= 40; ++i)
        colours.push_back(i << 16 | (i * 3) << 8 | i * 5);
    return colours;
}

} // namespace

TEST(MovieBytes, AreThoseTheWriterHasAlwaysMade)
{
    // Each hash pins every byte of one configuration's movie, so any change in the writer's output
    // for it shows as a mismatch until the stored hash is replaced.
    const Case cases[] = {
        {"one slide", [](ConversionSettings&) {}, {}, {0xFF0000},
         "724f0241955b6beee057d3de68f634be00d2b3227497c38c5cccc1fe0914c0e3"},
        {"three slides with timings", [](ConversionSettings&) {}, {5, 1, 1}, {0x102030, 0x405060, 0x708090},
         "a24c6c88608deee58018d3b96d3e52d1d47cf248b630326d9204388e1280f4f5"},
        {"aligned 800 x 600",
         [](ConversionSettings& s) {
             s.Align = 1;
             s.Width = 800;
             s.Height = 600;
         },
         {}, {0x00FF00, 0x0000FF}, "ba07198aec47f366c71d8643d4bea7e07565fdb51c519e7cece08cb5480f35bf"},
        {"smallest frame",
         [](ConversionSettings& s) {
             s.Width = 16;
             s.Height = 16;
         },
         {}, {0xFFFFFF}, "8b4e2e623a4ee1b7a381735a184b038f0531cba8c6218650ccf9c2f32d347a8a"},
        {"2048 x 1536",
         [](ConversionSettings& s) {
             s.Width = 2048;
             s.Height = 1536;
         },
         {}, {0x123456}, "6e5d0dc5f2f92b5a15a0744d3e07c9d5aab84fcdb6a4f0b237427a7a4ffe7fa6"},
        {"every player option",
         [](ConversionSettings& s) {
             s.UsePptTime = 1;
             s.Delay = 7;
             s.InsHelp = 1;
             s.BlankEnd = 1;
             s.Fade = 0;
             s.Loop = 1;
             s.AutoStart = 1;
             s.ShowNav = 0;
             s.NoPrint = 1;
             s.Scale = 1;
         },
         {}, {0xAABBCC, 0xDDEEFF}, "d86792fb1e6d1dcd592e8a18d5fdce5e52443b9ff316192d9a9cbd2dafcd8663"},
        {"split",
         [](ConversionSettings& s) {
             s.SplitPPT = 1;
             s.UseTitle = 0;
         },
         {}, {0x445566}, "73f2a50e80f825f52c0ee3630d7bc15c44b7054c1a4c316d4e5a5263eec2fd98"},
        {"forty slides",
         [](ConversionSettings& s) {
             // A 64 x 48 frame keeps forty JPEGs, and so the hashed movie, small.
             s.Width = 64;
             s.Height = 48;
         },
         {}, ManyColours(), "ba86f69ff32a7150a2f288de81e6f2d5cf1aa2d375a03781e90151a5a6920188"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionSettings settings;
        // The options must be applied before the loop below, because each JPEG takes the settings'
        // width and height.
        c.options(settings);
        std::vector<test::ByteVector> jpegs;
        for (std::uint32_t colour : c.colours)
            jpegs.push_back(test::SolidJpeg(settings.Width, settings.Height, colour));
        test::RecordingMessages messages;
        const test::ByteVector movie = test::AssembleTestMovie(settings, c.timings, jpegs, messages);
        // An empty movie means assembly failed. ASSERT returns from the whole test, so the later
        // cases are not checked either.
        ASSERT_FALSE(movie.empty());
        // QCryptographicHash takes a QByteArrayView, so the byte vector is viewed as chars with
        // its size as qsizetype. toHex gives lowercase digits, which is how the stored hashes are
        // written.
        const QByteArray digest = QCryptographicHash::hash(
            QByteArrayView(reinterpret_cast<const char*>(movie.data()), static_cast<qsizetype>(movie.size())),
            QCryptographicHash::Sha256);
        EXPECT_EQ(digest.toHex().toStdString(), c.sha256);
    }
}
