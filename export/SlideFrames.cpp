#include "export/SlideFrames.h"

#include "base/TextFormat.h"
#include "export/PdfPages.h"
#include "image/RasterImage.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"

#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <memory>
#include <mutex>
#include <thread>

namespace slidewell {

namespace {

// Drawn pages on their way from the drawing thread to the encoder. A page
// is drawn only once the last one has been taken: one page being drawn and
// one being encoded keep both cores busy, and no more are held.
class PageQueue {
public:
    // False when the encoder has stopped.
    bool WaitForRoom()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return pages_.empty() || stopped_; });
        return !stopped_;
    }
    void Put(std::unique_ptr<RasterImage> page)
    {
        std::lock_guard lock(mutex_);
        pages_.push_back(std::move(page));
        changed_.notify_all();
    }
    // Null once the drawing thread has finished or failed.
    std::unique_ptr<RasterImage> Take()
    {
        std::unique_lock lock(mutex_);
        changed_.wait(lock, [&] { return !pages_.empty() || finished_; });
        if (pages_.empty())
            return nullptr;
        std::unique_ptr<RasterImage> page = std::move(pages_.front());
        pages_.pop_front();
        changed_.notify_all();
        return page;
    }
    void Finish(const std::string& error)
    {
        std::lock_guard lock(mutex_);
        finished_ = true;
        error_ = error;
        changed_.notify_all();
    }
    void Stop()
    {
        std::lock_guard lock(mutex_);
        stopped_ = true;
        changed_.notify_all();
    }
    std::string Error()
    {
        std::lock_guard lock(mutex_);
        return error_;
    }

private:
    std::mutex mutex_;
    std::condition_variable changed_;
    std::deque<std::unique_ptr<RasterImage>> pages_;
    bool finished_ = false;
    bool stopped_ = false;
    std::string error_;
};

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
    PageQueue queue;
    std::thread drawing([&] {
        std::string failure;
        for (int i = 0; i < count; ++i) {
            if (!queue.WaitForRoom())
                break;
            auto page = std::make_unique<RasterImage>(ImageFormat::Bmp);
            if (!pages.Draw(i, drawWidth, drawHeight, *page, failure))
                break;
            queue.Put(std::move(page));
        }
        queue.Finish(failure);
    });
    int written = 0;
    bool ok = true;
    while (std::unique_ptr<RasterImage> page = queue.Take()) {
        ++written;
        if (!WriteFrame(*page, FormatText("%s/Slide%d.jpg", workFolder.c_str(), written), settings, error)) {
            ok = false;
            queue.Stop();
            break;
        }
    }
    drawing.join();
    if (ok && written < count) {
        error = queue.Error();
        ok = false;
    }
    return ok;
}

} // namespace slidewell
