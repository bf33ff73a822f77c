/*
 * Draws each page of a slides PDF as a vector slide into frames, on up to four threads that each
 * draw from their own open copy of the document. A shared atomic counter hands out page indexes,
 * so each page is taken by one thread at most. Each page's failure reason goes to its own slot, so
 * threads never write the same string. After the helpers join, a cancelled run returns false.
 * Otherwise each page left without a vector slide gets a warning naming its reason.
 */
#include "export/VectorFrames.h"

#include "base/RunCancel.h"
#include "base/TextFormat.h"
#include "export/VectorPages.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

namespace slidewell {

namespace {

// Threads for one presentation's pages, whatever the processors.
constexpr int kMostThreads = 4;

} // namespace

bool DrawVectorFrames(const std::string& pdfPath, int width, int height, const FrameFormat& frame, int threads,
                      std::vector<SlideFrame>& frames, std::vector<std::string>& warnings, std::string& error)
{
    std::unique_ptr<VectorPages> pages = VectorPages::Open(pdfPath, frame.quality, error);
    if (!pages)
        return false;
    const int count = pages->Count();
    frames.assign(static_cast<std::size_t>(count), {});
    if (threads <= 0)
        threads = static_cast<int>(std::thread::hardware_concurrency());
    // Example: threads 0 on 8 processors with 10 pages gives min(8, 10, 4) = 4. With 0 pages the
    // result is 1, and the loop below ends at once.
    threads = std::max(1, std::min({threads, count, kMostThreads}));

    std::atomic<int> nextPage{0};
    std::vector<std::string> reasons(static_cast<std::size_t>(count));
    const auto work = [&](VectorPages& document) {
        // Cancellation stops a thread between pages, never in the middle of one.
        for (int i = nextPage++; i < count && !RunCancelRequested(); i = nextPage++) {
            VectorSlide slide;
            std::string& reason = reasons[static_cast<std::size_t>(i)];
            try {
                if (document.Draw(i, width, height, slide, reason))
                    frames[static_cast<std::size_t>(i)].vector = std::move(slide);
            } catch (const std::exception&) {
                // Any std::exception thrown while drawing is reported as lack of memory. The page
                // then falls back to a picture.
                reason = "not enough memory";
            }
        }
    };
    std::vector<std::unique_ptr<VectorPages>> copies;
    std::vector<std::thread> helpers;
    for (int t = 1; t < threads; ++t) {
        std::string ignored;
        // If a copy fails to open, that helper is simply not started. The pages are then shared
        // among fewer threads, with the calling thread always among them.
        if (std::unique_ptr<VectorPages> copy = VectorPages::Open(pdfPath, frame.quality, ignored)) {
            copies.push_back(std::move(copy));
            helpers.emplace_back(work, std::ref(*copies.back()));
        }
    }
    work(*pages);
    for (std::thread& helper : helpers)
        helper.join();
    // Checked only after every helper has joined, so frames is never left in use by a running
    // thread.
    if (RunCancelRequested())
        return false;
    for (int i = 0; i < count; ++i) {
        if (!frames[static_cast<std::size_t>(i)].vector)
            warnings.push_back(FormatText("Slide %d is drawn as a picture: it holds %s.", i + 1,
                                          reasons[static_cast<std::size_t>(i)].c_str()));
    }
    return true;
}

} // namespace slidewell
