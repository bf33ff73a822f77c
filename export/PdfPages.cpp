/*
 * Wraps a poppler document opened from a file path. It counts the pages, draws one page through
 * cairo into a caller's RGB24 buffer, and reads each page's link annotations into PageLink
 * records. Open builds the private Document, which holds the path and the poppler handle. Reopen
 * opens the same path again as a separate object, and only while the font face lock is in effect.
 * Draw and Links each fetch their page by a zero-based index checked against Count, and release it
 * before returning; failures come back as a message in the caller's string.
 */
#include "export/PdfPages.h"

#include "export/FontFaceLock.h"
#include "export/PageLinks.h"

#include <algorithm>
#include <cairo.h>
#include <limits>
#include <memory>
#include <new>
#include <poppler.h>

namespace slidewell {

namespace {

// Lets unique_ptr drop the reference poppler hands back for documents and pages.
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

// The path is kept so that Reopen can load the same file into a second, independent poppler
// document.
struct PdfPages::Document {
    std::string path;
    std::unique_ptr<PopplerDocument, GObjectDeleter> pdf;
};

PdfPages::PdfPages() = default;
PdfPages::PdfPages(std::unique_ptr<Document> document) : document_(std::move(document)) {}
PdfPages::~PdfPages() = default;

// Poppler's file loader takes a URI, so the path is converted first; if either step fails the
// GError is discarded and the caller gets one fixed message naming the path, with null returned.
std::unique_ptr<PdfPages> PdfPages::Open(const std::string& path, std::string& error)
{
    auto document = std::make_unique<Document>();
    document->path = path;
    GError* failure = nullptr;
    if (gchar* uri = g_filename_to_uri(path.c_str(), nullptr, &failure)) {
        document->pdf.reset(poppler_document_new_from_file(uri, nullptr, &failure));
        g_free(uri);
    }
    // Freed whichever of the two calls set it; its text is not carried into the message.
    if (failure)
        g_error_free(failure);
    if (!document->pdf) {
        error = "The slides' PDF file " + path + " could not be read.";
        return nullptr;
    }
    return std::unique_ptr<PdfPages>(new PdfPages(std::move(document)));
}

// Gives each drawing thread its own poppler document rather than sharing this one.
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

// Pages are counted from 0 here but from 1 in every message; a zero or negative size is reported
// the same way as a missing page.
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
    // Written as !(x > 0) so that a NaN size is refused as well as zero or negative.
    if (!(pageWidth > 0) || !(pageHeight > 0)) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file has no size.";
        return false;
    }
    // Drawn through cairo: its coverage-based edges cost little per pixel,
    // where poppler's own rasteriser supersamples every filled area, the
    // page-sized background included.
    drawn = DrawnPage{};
    const int stride = cairo_format_stride_for_width(CAIRO_FORMAT_RGB24, width);
    // Checks that stride times height fits in size_t before allocating, and allocates with nothrow
    // so a huge page gives a message instead of an exception; for example a width of 1920 gives a
    // stride of 7680 bytes, four per pixel.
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
    // Painted white first, so whatever the page leaves unpainted shows white in the picture.
    cairo_set_source_rgb(cr.get(), 1, 1, 1);
    cairo_paint(cr.get());
    // A scale of its own for each direction: the page fills the picture
    // exactly whatever its rounding.
    cairo_scale(cr.get(), width / pageWidth, height / pageHeight);
    poppler_page_render(page.get(), cr.get());
    // Makes cairo's drawing visible in drawn.pixels before the caller reads the buffer.
    cairo_surface_flush(surface.get());
    // A cairo context keeps its first error, so this one check covers the paint, the scale and the
    // render.
    if (cairo_status(cr.get()) != CAIRO_STATUS_SUCCESS) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file could not be drawn.";
        return false;
    }
    return true;
}

namespace {

struct DestDeleter {
    void operator()(PopplerDest* dest) const { poppler_dest_free(dest); }
};

// Poppler strings may be null; these become empty strings.
std::string Text(const gchar* text)
{
    return text ? std::string(text) : std::string();
}

// A go-to action as its page, looking a named destination up.
void ReadDestination(PopplerDocument* pdf, const PopplerDest* dest, PageLink& link)
{
    // A named destination is looked up in the document; if it is not found, or resolves only to
    // another name, the link keeps the name instead of a page.
    if (dest && dest->type == POPPLER_DEST_NAMED) {
        const std::unique_ptr<PopplerDest, DestDeleter> found(poppler_document_find_dest(pdf, dest->named_dest));
        if (!found || found->type == POPPLER_DEST_NAMED) {
            link.action = PageLink::Action::NamedDestination;
            link.text = Text(dest->named_dest);
            return;
        }
        link.action = PageLink::Action::Page;
        link.page = found->page_num;
        return;
    }
    // A null destination leaves the link's action as PageLink sets it by default.
    if (dest) {
        link.action = PageLink::Action::Page;
        link.page = dest->page_num;
    }
}

// The area is copied as poppler reports it in page coordinates, so the caller also needs the page
// size from Links to place it; an action that is missing or of an unlisted type becomes Other.
PageLink ReadLink(PopplerDocument* pdf, const PopplerLinkMapping& mapping)
{
    PageLink link;
    link.x1 = mapping.area.x1;
    link.y1 = mapping.area.y1;
    link.x2 = mapping.area.x2;
    link.y2 = mapping.area.y2;
    const PopplerAction* action = mapping.action;
    switch (action ? action->type : POPPLER_ACTION_UNKNOWN) {
    case POPPLER_ACTION_URI:
        link.action = PageLink::Action::Uri;
        link.text = Text(action->uri.uri);
        break;
    case POPPLER_ACTION_GOTO_DEST:
        ReadDestination(pdf, action->goto_dest.dest, link);
        break;
    case POPPLER_ACTION_NAMED:
        link.action = PageLink::Action::Named;
        link.text = Text(action->named.named_dest);
        break;
    // Remote go-tos and launches both become File links carrying the file name.
    case POPPLER_ACTION_GOTO_REMOTE:
        link.action = PageLink::Action::File;
        link.text = Text(action->goto_remote.file_name);
        break;
    case POPPLER_ACTION_LAUNCH:
        link.action = PageLink::Action::File;
        link.text = Text(action->launch.file_name);
        break;
    default:
        link.action = PageLink::Action::Other;
        break;
    }
    return link;
}

} // namespace

// The page size is returned through the two references so that link areas can be scaled; an
// out-of-range index leaves both at 0 and returns no links.
std::vector<PageLink> PdfPages::Links(int index, double& pageWidth, double& pageHeight) const
{
    std::vector<PageLink> links;
    pageWidth = pageHeight = 0;
    const std::unique_ptr<PopplerPage, GObjectDeleter> page(
        index >= 0 && index < Count() ? poppler_document_get_page(document_->pdf.get(), index) : nullptr);
    if (!page)
        return links;
    poppler_page_get_size(page.get(), &pageWidth, &pageHeight);
    GList* mappings = poppler_page_get_link_mapping(page.get());
    for (GList* m = mappings; m; m = m->next)
        links.push_back(ReadLink(document_->pdf.get(), *static_cast<PopplerLinkMapping*>(m->data)));
    // Safe to free here because ReadLink has copied every string it keeps into std::string.
    poppler_page_free_link_mapping(mappings);
    // Poppler lists the annotations last first.
    std::reverse(links.begin(), links.end());
    return links;
}

} // namespace slidewell
