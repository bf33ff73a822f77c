#include "export/SlideFrames.h"

#include "base/RunCancel.h"
#include "base/TextFormat.h"
#include "export/PdfPages.h"
#include "image/JpegImage.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace slidewell {

namespace {

// Threads for one presentation's pictures, whatever the processors.
constexpr int kMostThreads = 4;

struct FreeDeleter {
    void operator()(std::uint8_t* p) const { std::free(p); }
};

// The page as one of our 24-bit pictures: blue, green, red, bottom row first.
bool CopyToPicture(const DrawnPage& drawn, RasterImage& picture)
{
    if (!picture.Allocate(drawn.width, drawn.height, 24, ImageFormat::Bmp))
        return false;
    const std::size_t rowBytes = std::size_t(drawn.width) * 3;
    for (int y = 0; y < drawn.height; ++y) {
        const std::uint8_t* src = drawn.pixels.get() + std::size_t(y) * drawn.stride;
        std::uint8_t* const row = picture.Bits() + std::size_t(drawn.height - 1 - y) * picture.rowStride;
        std::uint8_t* dst = row;
        for (int x = 0; x < drawn.width; ++x, src += 4, dst += 3) {
            dst[0] = src[0];
            dst[1] = src[1];
            dst[2] = src[2];
        }
        std::memset(row + rowBytes, 0, picture.rowStride - rowBytes);
    }
    return true;
}

// The frame's JPEG of a drawn page into bytes (a malloc block, also after a
// failure); false with a description in error.
bool EncodeFrame(DrawnPage& drawn, const std::string& path, const ConversionSettings& settings, std::uint8_t*& bytes,
                 std::size_t& size, std::string& error)
{
    const auto quality = static_cast<std::uint8_t>(settings.JpgQlt);
    if (drawn.width == settings.Width && drawn.height == settings.Height) {
        // Already the frame: encoded as drawn, with the resolution our
        // pictures carry, and no copy made.
        constexpr int kScreenDpi = 96;
        std::string reason;
        if (EncodeBgrxJpeg(drawn.pixels.get(), drawn.stride, drawn.width, drawn.height, quality, kScreenDpi, bytes,
                           size, reason)
            && size > 0)
            return true;
        error = "The slide picture " + path + " could not be encoded (" + reason + ").";
        return false;
    }
    RasterImage page(ImageFormat::Bmp);
    if (!CopyToPicture(drawn, page)) {
        error = "The slide picture " + path + " is too large.";
        return false;
    }
    drawn.pixels.reset();
    // Bands of black, as the movie writer puts around any picture.
    if (!FitPictureToFrame(page, settings, 0)) {
        error = "The slide picture " + path + " could not be fitted into the frame.";
        return false;
    }
    page.jpegQuality = quality;
    if (page.EncodeToBuffer(bytes, size, ImageFormat::Jpeg) && size > 0)
        return true;
    error = "The slide picture " + path + " could not be encoded.";
    return false;
}

bool WriteFrame(DrawnPage& drawn, const std::string& path, const ConversionSettings& settings, std::string& error)
{
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    const bool encoded = EncodeFrame(drawn, path, settings, bytes, size, error);
    const std::unique_ptr<std::uint8_t, FreeDeleter> jpeg(bytes);
    if (!encoded)
        return false;
    drawn.pixels.reset();
    // A work file, read once by the movie writer: no need to sync it.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(jpeg.get(), 1, size, f) == size;
    const int e = errno;
    if (f && std::fclose(f) != 0)
        ok = false;
    if (!ok)
        error = "The file " + path + " could not be written (" + std::strerror(e) + ").";
    return ok;
}

} // namespace

bool WriteSlideFrames(const PdfPages& pages, int drawWidth, int drawHeight, const std::string& workFolder,
                      const ConversionSettings& settings, std::string& error)
{
    const int count = pages.Count();
    int threads = settings.PictureThreads > 0 ? settings.PictureThreads
                                              : static_cast<int>(std::thread::hardware_concurrency());
    // Each thread holds a page or two at full size.
    threads = std::max(1, std::min({threads, count, kMostThreads}));

    std::atomic<int> nextPage{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::string firstError;
    int firstErrorPage = count;
    const auto work = [&](const PdfPages& document) {
        std::string failure;
        // A cancelled run draws no more pages.
        for (int i = nextPage++; i < count && !failed && !RunCancelRequested(); i = nextPage++) {
            DrawnPage page;
            if (document.Draw(i, drawWidth, drawHeight, page, failure)
                && WriteFrame(page, FormatText("%s/Slide%d.jpg", workFolder.c_str(), i + 1), settings, failure))
                continue;
            // The earliest page's fault is the one one thread alone would have met.
            std::lock_guard lock(errorMutex);
            if (i < firstErrorPage) {
                firstErrorPage = i;
                firstError = failure;
            }
            failed = true;
        }
    };
    std::vector<std::unique_ptr<PdfPages>> copies;
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        std::string ignored;
        // Without a copy of its own a thread cannot help; the others carry on.
        if (std::unique_ptr<PdfPages> copy = pages.Reopen(ignored)) {
            copies.push_back(std::move(copy));
            helpers.emplace_back(work, std::cref(*copies.back()));
        }
    }
    work(pages);
    for (std::thread& helper : helpers)
        helper.join();
    if (failed)
        error = firstError;
    return !failed && !RunCancelRequested();
}

} // namespace slidewell
