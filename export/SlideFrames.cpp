#include "export/SlideFrames.h"

#include "base/TextFormat.h"
#include "export/PdfPages.h"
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

bool WriteFrame(RasterImage& page, const std::string& path, const ConversionSettings& settings, std::string& error)
{
    // Bands of black, as the movie writer puts around any picture.
    if (!FitPictureToFrame(page, settings, 0)) {
        error = "The slide picture " + path + " could not be fitted into the frame.";
        return false;
    }
    page.jpegQuality = static_cast<std::uint8_t>(settings.JpgQlt);
    std::uint8_t* bytes = nullptr;
    std::size_t size = 0;
    const bool encoded = page.EncodeToBuffer(bytes, size, ImageFormat::Jpeg);
    std::unique_ptr<std::uint8_t, FreeDeleter> owned(bytes);
    if (!encoded || size == 0) {
        error = "The slide picture " + path + " could not be encoded.";
        return false;
    }
    // A work file, read once by the movie writer: no need to sync it.
    std::FILE* f = std::fopen(path.c_str(), "wb");
    bool ok = f && std::fwrite(bytes, 1, size, f) == size;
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
    threads = std::clamp(threads, 1, std::min(count, kMostThreads));

    std::atomic<int> nextPage{0};
    std::atomic<bool> failed{false};
    std::mutex errorMutex;
    std::string firstError;
    int firstErrorPage = count;
    const auto work = [&](const PdfPages& document) {
        std::string failure;
        for (int i = nextPage++; i < count && !failed; i = nextPage++) {
            RasterImage page(ImageFormat::Bmp);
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
    return !failed;
}

} // namespace slidewell
