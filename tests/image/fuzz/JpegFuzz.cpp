// Fuzz target: the JPEG marker pre-pass and reader, then a re-encode.
#include "image/ImageStream.h"
#include "image/JpegImage.h"
#include "tests/image/fuzz/FuzzSupport.h"

// The marker pre-pass and the full decode each get their own stream over the same bytes, so the
// decode starts at byte zero wherever the pre-pass stopped.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    slidewell::fuzz::LimitHeap();
    // The budget is destroyed at return, so the pre-pass, the decode and the re-encode in
    // PrepareLikeASlide all count against it.
    const slidewell::fuzz::TimeBudget budget(size);
    slidewell::ReadOnlyMemoryStream markers(data, size);
    slidewell::JpegImage prepass;
    // The result is not checked; the pre-pass runs only to be exercised.
    prepass.ReadJpegMarkers(markers);

    slidewell::ReadOnlyMemoryStream stream(data, size);
    slidewell::RasterImage image;
    if (image.DecodeStream(stream, slidewell::ImageFormat::Jpeg))
        slidewell::fuzz::PrepareLikeASlide(image);
    return 0;
}
