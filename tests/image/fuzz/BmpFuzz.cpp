// Fuzz target: the BMP reader, then the steps a slide picture goes through.
#include "image/ImageStream.h"
#include "tests/image/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    slidewell::fuzz::LimitHeap();
    const slidewell::fuzz::TimeBudget budget(size);
    slidewell::ReadOnlyMemoryStream stream(data, size);
    slidewell::RasterImage image;
    if (image.DecodeStream(stream, slidewell::ImageFormat::Bmp))
        slidewell::fuzz::PrepareLikeASlide(image);
    return 0;
}
