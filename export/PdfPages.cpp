#include "export/PdfPages.h"

#include "export/FontFaceLock.h"

#include <cairo.h>
#include <limits>
#include <memory>
#include <new>
#include <poppler.h>

namespace slidewell {

namespace {

struct GObjectDeleter {
    void operator()(gpointer object) const { g_object_unref(object); }
};
struct SurfaceDeleter {
    void operator()(cairo_surface_t* surface) const { cairo_surface_destroy(surface); }
};
struct ContextDeleter {
    void operator()(cairo_t* context) const { cairo_destroy(context); }
};

} // namespace

struct PdfPages::Document {
    std::string path;
    std::unique_ptr<PopplerDocument, GObjectDeleter> pdf;
};

PdfPages::PdfPages() = default;
PdfPages::PdfPages(std::unique_ptr<Document> document) : document_(std::move(document)) {}
PdfPages::~PdfPages() = default;

std::unique_ptr<PdfPages> PdfPages::Open(const std::string& path, std::string& error)
{
    auto document = std::make_unique<Document>();
    document->path = path;
    GError* failure = nullptr;
    if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &failure)) {
        document->pdf.reset(poppler_document_new_from_file(uri, nullptr, &failure));
        g_free(uri);
    }
    if (failure)
        g_error_free(failure);
    if (!document->pdf) {
        error = "The slides' PDF file " + path + " could not be read.";
        return nullptr;
    }
    return std::unique_ptr<PdfPages>(new PdfPages(std::move(document)));
}

std::unique_ptr<PdfPages> PdfPages::Reopen(std::string& error) const
{
    // Without the lock, documents drawn side by side would corrupt the
    // faces' list: one thread draws them all.
    if (!FontFaceLockInEffect()) {
        error = "The font face lock is not in effect.";
        return nullptr;
    }
    return Open(document_->path, error);
}

int PdfPages::Count() const
{
    return poppler_document_get_n_pages(document_->pdf.get());
}

bool PdfPages::Draw(int index, int width, int height, DrawnPage& drawn, std::string& error) const
{
    const std::unique_ptr<PopplerPage, GObjectDeleter> page(
        index >= 0 && index < Count() ? poppler_document_get_page(document_->pdf.get(), index) : nullptr);
    if (!page || width <= 0 || height <= 0) {
        error = "The slides' PDF file has no page " + std::to_string(index + 1) + ".";
        return false;
    }
    double pageWidth = 0, pageHeight = 0;
    poppler_page_get_size(page.get(), &pageWidth, &pageHeight);
    if (!(pageWidth > 0) || !(pageHeight > 0)) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file has no size.";
        return false;
    }
    // Drawn through cairo: its coverage-based edges cost little per pixel,
    // where poppler's own rasteriser supersamples every filled area, the
    // page-sized background included.
    drawn = DrawnPage{};
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    if (stride > 0 && std::size_t(height) <= std::numeric_limits<std::size_t>::max() / std::size_t(stride))
        drawn.pixels.reset(new (std::nothrow) std::uint8_t[std::size_t(stride) * std::size_t(height)]);
    if (!drawn.pixels) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file is too large to draw.";
        return false;
    }
    drawn.width = width;
    drawn.height = height;
    drawn.stride = std::size_t(stride);
    // Cairo's RGB24 pixels are words 0x00RRGGBB: blue, green, red, unused in memory.
    const std::unique_ptr<cairo_surface_t, SurfaceDeleter> surface(
        cairo_image_surface_create_for_data(drawn.pixels.get(), CAIRO_FORMAT_RGB24, width, height, stride));
    const std::unique_ptr<cairo_t, ContextDeleter> cr(cairo_create(surface.get()));
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // A scale of its own for each direction: the page fills the picture
    // exactly whatever its rounding.
    cairo_scale(cr.get(), width / pageWidth, height / pageHeight);
    poppler_page_render(page.get(), cr.get());
    cairo_surface_flush(surface.get());
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file could not be drawn.";
        return false;
    }
    return true;
}

} // namespace slidewell
