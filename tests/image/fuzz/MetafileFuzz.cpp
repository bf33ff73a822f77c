// Fuzz target: the metafile reader and record player. The picture is forced
// to a small size so that every input plays quickly.
#include "image/ImageStream.h"
#include "image/MetafileImage.h"
#include "tests/image/fuzz/FuzzSupport.h"

#include <cairo.h>

namespace {
// Font configuration is read on the first text drawn; that once-only cost
// is no input's.
void LoadFontsOnce()
{
    static const bool loaded = [] {
        cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_RGB24, 8, 8);
        cairo_t* cr = cairo_create(surface);
        cairo_select_font_face(cr, "Arial", CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
        cairo_show_text(cr, "A");
        cairo_destroy(cr);
        cairo_surface_destroy(surface);
        return true;
    }();
    (void)loaded;
}
} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    slidewell::fuzz::LimitHeap();
    LoadFontsOnce();
    const slidewell::fuzz::TimeBudget budget(size);
    slidewell::ReadOnlyMemoryStream stream(data, size);
    slidewell::MetafileImage image;
    if (image.DecodeMetafile(stream, 160, 120))
        slidewell::fuzz::PrepareLikeASlide(image);
    return 0;
}
