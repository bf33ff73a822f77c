#include "export/SlideFrames.h"

#include "base/RunCancel.h"
#include "base/SignalStack.h"
#include "base/TextFormat.h"
#include "export/PdfPages.h"
#include "image/JpegImage.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <memory>
#include <mutex>
#include <system_error>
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

// The frame's JPEG of a drawn page; false with a description in error.
bool EncodeFrame(DrawnPage& drawn, int page, const FrameFormat& frame, std::vector<std::uint8_t>& jpeg,
                 std::string& error)
{
    const auto quality = static_cast<std::uint8_t>(frame.quality);
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    bool encoded = false;
    const auto name = [page] { return FormatText("The picture of slide %d", page); };
    if (drawn.width == frame.width && drawn.height == frame.height) {
        // Already the frame: encoded as drawn, with the resolution our
        // pictures carry, and no copy made.
        constexpr int kScreenDpi = 96;
        std::string reason;
        encoded = EncodeBgrxJpeg(drawn.pixels.get(), drawn.stride, drawn.width, drawn.height, quality, kScreenDpi,
                                 bytes, size, reason)
                  && size > 0;
        if (!encoded)
            error = name() + " could not be encoded (" + reason + ").";
    } else {
        RasterImage picture(ImageFormat::Bmp);
        if (!CopyToPicture(drawn, picture)) {
            error = name() + " is too large.";
            return false;
        }
        drawn.pixels.reset();
        // Bands of black, as around any picture of the movie.
        if (!FitPictureToFrame(picture, frame.width, frame.height, 0)) {
            error = name() + " could not be fitted into the frame.";
            return false;
        }
        picture.jpegQuality = quality;
        encoded = picture.EncodeToBuffer(bytes, size, ImageFormat::Jpeg) && size > 0;
        if (!encoded)
            error = name() + " could not be encoded.";
    }
    const std::unique_ptr<std::uint8_t, FreeDeleter> owned(bytes);
    if (encoded)
        jpeg.assign(bytes, bytes + size);
    return encoded;
}

} // namespace

bool DrawSlideFrames(const PdfPages& pages, int drawWidth, int drawHeight, const FrameFormat& frame, int threads,
                     std::vector<SlideFrame>& frames, std::string& error)
{
    const int count = pages.Count();
    frames.resize(static_cast<std::size_t>(count));
    if (threads <= 0)
        threads = static_cast<int>(std::thread::hardware_concurrency());
    // Each thread holds a page or two at full size.
    threads = std::max(1, std::min({threads, count, kMostThreads}));

    std::atomic<int> nextPage{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::string firstError;
    int firstErrorPage = count;
    const auto work = [&](const PdfPages& document) {
        EnableSignalStackForThisThread();
        std::string failure;
        // A cancelled run draws no more pages.
        for (int i = nextPage++; i < count && !failed && !RunCancelRequested(); i = nextPage++) {
            // A slide drawn as vectors needs no picture.
            if (frames[static_cast<std::size_t>(i)].vector)
                continue;
            // Whatever the drawing throws fails the page, never the program.
            try {
                DrawnPage page;
                if (document.Draw(i, drawWidth, drawHeight, page, failure)
                    && EncodeFrame(page, i + 1, frame, frames[static_cast<std::size_t>(i)].jpeg, failure))
                    continue;
            } catch (const std::exception& error) {
                failure = FormatText("The picture of slide %d could not be made (%s).", i + 1, error.what());
            } catch (...) {
                failure = FormatText("The picture of slide %d could not be made.", i + 1);
            }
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
            try {
                helpers.emplace_back(work, std::cref(*copies.back()));
            } catch (const std::system_error&) {
                // Nor without a thread of its own.
                copies.pop_back();
                break;
            }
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
