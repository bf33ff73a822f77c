// Slide picture benchmark: 960 x 720 BMP slides prepared for a 640 x 480
// frame at quality 90, the way a conversion prepares them.
//
//   slidewell_image_bench make <folder> <count>       inputs: slides/ (960 x 720), sized/ (640 x 480)
//   slidewell_image_bench prepare <out folder> <bmp...>   load, average down, encode; JPEGs written out
//   slidewell_image_bench encode <out folder> <bmp...>    load and encode pictures already at frame size
//   slidewell_image_bench steps <bmp...>                  time per step, in process

#include "base/MessageSink.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace slidewell;
namespace fs = std::filesystem;

namespace {

// Messages go to standard error; any question is answered No without being printed.
class StderrMessages : public MessageSink {
public:
    void ShowMessage(const std::string& text) override { std::fprintf(stderr, "%s\n", text.c_str()); }
    bool AskYesNo(const std::string&) override { return false; }
};

using Clock = std::chrono::steady_clock;
// A steady-clock span in milliseconds as a double, so sub-millisecond steps keep their fraction.
double Ms(Clock::duration d) { return std::chrono::duration<double, std::milli>(d).count(); }

// A slide-like picture: a soft background, a title bar, bullet lines of
// "text" with sharp edges and a photo-like block.
void DrawSlide(RasterImage& image, int index)
{
    // Always 960 x 720 at 24 bits, whatever the image held before.
    const int w = 960, h = 720;
    image.Allocate(w, h, 24, ImageFormat::Bmp);
    for (int y = 0; y < h; ++y) {
        // top counts rows from the picture's top edge while y indexes the buffer, so with rows
        // stored bottom first the shapes come out upright.
        std::uint8_t* row = image.Bits() + std::size_t(y) * image.rowStride;
        const int top = h - 1 - y;
        for (int x = 0; x < w; ++x) {
            // Later tests overwrite earlier ones, so the photo block lies over body text and the
            // title text over the title bar.
            int r = 235 - top / 12, g = 240 - top / 20, b = 250 - (x + index * 7) / 30;
            if (top > 40 && top < 120)
                r = 30, g = 60 + index % 40, b = 120; // title bar
            if (top > 70 && top < 95 && x > 60 && x < 700 && ((x / 9 + top / 5) % 4 != 0))
                r = g = b = 255; // title text
            // Body lines are 22 rows tall, every 60 rows from row 170, eight of them. Each ends at
            // a right edge between 520 and 819 that shifts with the row and the index, and every
            // fifth 7-pixel column is a gap, which gives word-like breaks.
            if (top > 170 && top < 600 && (top - 170) % 60 < 22 && x > 90 && x < 520 + (top * 37 + index * 13) % 300 &&
                ((x / 7) % 5 != 0))
                r = g = b = 20; // body text strokes
            if (x > 640 && x < 900 && top > 400 && top < 640) {
                // v lies within plus or minus 80, so red stays within 40 to 200.
                double v = std::sin(x * 0.05 + index) * std::cos(top * 0.04) * 80;
                r = 120 + int(v), g = 140 + int(v / 2), b = 90 - int(v / 3);
            }
            // Pixels are stored blue, green, red.
            row[x * 3] = static_cast<std::uint8_t>(b);
            row[x * 3 + 1] = static_cast<std::uint8_t>(g);
            row[x * 3 + 2] = static_cast<std::uint8_t>(r);
        }
    }
}

// The result is the stream's state after the write; the callers ignore it.
bool WriteFile(const fs::path& path, const std::uint8_t* data, std::size_t size)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
    return bool(out);
}

// Each slide is written once at 960 x 720 and then, resized in place, again at 640 x 480 under the
// same name in sized/.
int Make(const fs::path& root, int count)
{
    fs::create_directories(root / "slides");
    fs::create_directories(root / "sized");
    for (int i = 1; i <= count; ++i) {
        RasterImage slide;
        DrawSlide(slide, i);
        std::uint8_t* bmp = nullptr;
        std::size_t size = 0;
        // EncodeToBuffer hands over a buffer that is released with std::free.
        slide.EncodeToBuffer(bmp, size, ImageFormat::Bmp);
        WriteFile(root / "slides" / ("Slide" + std::to_string(i) + ".bmp"), bmp, size);
        std::free(bmp);
        slide.Resize(640, 480);
        // bmp is cleared before the second encode, so the freed buffer is not passed back in.
        bmp = nullptr;
        slide.EncodeToBuffer(bmp, size, ImageFormat::Bmp);
        WriteFile(root / "sized" / ("Slide" + std::to_string(i) + ".bmp"), bmp, size);
        std::free(bmp);
    }
    return 0;
}

// Uses one RasterImage for every picture and stops with 1 at the first picture that fails; the
// "encode" mode differs only by SharpFont set to 1.
int Prepare(const fs::path& out, int argc, char** argv, int sharpFont)
{
    fs::create_directories(out);
    ConversionSettings settings;
    settings.Width = 640;
    settings.Height = 480;
    settings.JpgQlt = 90;
    settings.SharpFont = sharpFont;
    StderrMessages messages;
    RasterImage slideImage;
    const auto start = Clock::now();
    int done = 0;
    for (int i = 0; i < argc; ++i) {
        std::uint8_t* jpeg = nullptr;
        // n is the JPEG's length in bytes, or negative on failure.
        std::int32_t n = PrepareSlidePicture(slideImage, argv[i], jpeg, settings, 0, messages);
        if (n < 0)
            return 1;
        WriteFile(out / (fs::path(argv[i]).stem().string() + ".jpg"), jpeg, static_cast<std::size_t>(n));
        std::free(jpeg);
        ++done;
    }
    // The time covers loading, fitting, encoding and writing each file; the divisor stays 1 when
    // no picture was done.
    std::fprintf(stderr, "%d pictures, %.2f ms per picture\n", done, Ms(Clock::now() - start) / (done ? done : 1));
    return 0;
}

// Times the three steps separately: a 24-bit load, a fit with the settings' default frame and
// SharpFont off, and a JPEG encode at quality 90, each summed across pictures.
int Steps(int argc, char** argv)
{
    ConversionSettings settings;
    settings.SharpFont = 0;
    double load = 0, fit = 0, encode = 0;
    std::size_t bytes = 0;
    RasterImage image;
    for (int i = 0; i < argc; ++i) {
        auto t0 = Clock::now();
        // Any unreadable picture ends the run with 1 and no figures.
        if (!image.LoadFile(argv[i], ImageFormat::Bmp) || !image.RaiseBitDepth(24))
            return 1;
        auto t1 = Clock::now();
        FitPictureToFrame(image, settings, 0);
        auto t2 = Clock::now();
        image.jpegQuality = 90;
        std::uint8_t* jpeg = nullptr;
        std::size_t size = 0;
        image.EncodeToBuffer(jpeg, size, ImageFormat::Jpeg);
        auto t3 = Clock::now();
        std::free(jpeg);
        load += Ms(t1 - t0);
        fit += Ms(t2 - t1);
        encode += Ms(t3 - t2);
        bytes += size;
    }
    const double n = argc ? argc : 1;
    // The averages divide by the picture count, and bytes / n / 1024 gives KB: 40 pictures
    // totalling 2,048,000 bytes print 50.0.
    std::printf("per picture: load %.2f ms, fit %.2f ms, encode %.2f ms, total %.2f ms; JPEG %.1f KB\n", load / n,
                fit / n, encode / n, (load + fit + encode) / n, bytes / n / 1024);
    return 0;
}

} // namespace

int main(int argc, char** argv)
{
    // Each mode needs an exact argument count (make) or at least one picture; anything else prints
    // the usage and returns 2.
    const std::string mode = argc > 1 ? argv[1] : "";
    if (mode == "make" && argc == 4)
        return Make(argv[2], std::atoi(argv[3]));
    if (mode == "prepare" && argc >= 4)
        return Prepare(argv[2], argc - 3, argv + 3, 0);
    if (mode == "encode" && argc >= 4)
        return Prepare(argv[2], argc - 3, argv + 3, 1);
    if (mode == "steps" && argc >= 3)
        return Steps(argc - 2, argv + 2);
    std::fprintf(stderr,
                 "usage: %s make <folder> <count> | prepare <out> <bmp...> | encode <out> <bmp...> | steps <bmp...>\n",
                 argv[0]);
    return 2;
}
