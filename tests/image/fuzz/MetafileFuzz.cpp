// Fuzz target: the metafile reader and record player. The picture is forced
// to a small size so that every input plays quickly.
#include "image/ImageStream.h"
#include "image/MetafileImage.h"
#include "tests/image/fuzz/FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    slidewell::fuzz::LimitHeap();
    slidewell::ReadOnlyMemoryStream stream(data, size);
    slidewell::MetafileImage image;
    if (image.DecodeMetafile(stream, 160, 120))
        slidewell::fuzz::PrepareLikeASlide(image);
    return 0;
}
