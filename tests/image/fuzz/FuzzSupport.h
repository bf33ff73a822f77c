#pragma once
// Shared set-up of the fuzz targets: a heap limit far below the machine's, so
// that absurd sizes fail like a full heap instead of exhausting the fuzzer.

#include "image/RasterImage.h"

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <ctime>

namespace slidewell::fuzz {

inline void LimitHeap()
{
    static bool done = false;
    if (!done) {
        RasterImage::SetAllocationLimit(std::size_t(16) << 20);
        done = true;
    }
}

// Work on an input is bounded by its size: under libFuzzer (tools/fuzz.sh) an
// input that takes longer than 2 s a megabyte ends the run as a finding. Every
// input is also allowed what a picture up to the heap limit above costs to
// prepare, which a few bytes may ask for (a blank run-length picture). Processor time, so that a busy
// machine finds nothing. The replay in the tests times nothing.
class TimeBudget {
public:
    explicit TimeBudget(std::size_t size) : size_(size) {}
    ~TimeBudget()
    {
#ifdef SLIDEWELL_FUZZ_TIME_BUDGET
        const double seconds = Now() - start_;
        const double allowed = kEveryInput + kPerMegabyte * double(size_) / (1 << 20);
        if (seconds > allowed) {
            std::fprintf(stderr, "slow input: %.3f s for %zu bytes, budget %.3f s\n", seconds, size_, allowed);
            std::abort();
        }
#endif
    }
    TimeBudget(const TimeBudget&) = delete;
    TimeBudget& operator=(const TimeBudget&) = delete;

    static constexpr double kEveryInput = 0.25;
    static constexpr double kPerMegabyte = 2.0;

private:
    static double Now()
    {
        timespec t{};
        ::clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
        return double(t.tv_sec) + double(t.tv_nsec) * 1e-9;
    }

    std::size_t size_;
    double start_ = Now();
};

// Runs what follows a successful load in a conversion, on a small frame.
inline void PrepareLikeASlide(RasterImage& image)
{
    if (std::int64_t(image.Width()) * image.Height() > 1'000'000)
        return;
    if (!image.HasGreyPalette() && !image.RaiseBitDepth(24))
        return;
    image.Resize(image.Width() / 3 + 1, image.Height() / 2 + 1);
    std::uint8_t* jpeg = nullptr;
    std::size_t size = 0;
    image.jpegQuality = 60;
    if (image.EncodeToBuffer(jpeg, size, ImageFormat::Jpeg))
        std::free(jpeg);
}

} // namespace slidewell::fuzz
