#include "export/PdfPages.h"

#include "image/RasterImage.h"

#include <algorithm>
#include <cstring>
#include <poppler/cpp/poppler-document.h>
#include <poppler/cpp/poppler-image.h>
#include <poppler/cpp/poppler-page-renderer.h>
#include <poppler/cpp/poppler-page.h>

namespace slidewell {

struct PdfPages::Document {
    std::unique_ptr<poppler::document> pdf;
};

PdfPages::PdfPages(std::unique_ptr<Document> document) : document_(std::move(document)) {}
PdfPages::~PdfPages() = default;

std::unique_ptr<PdfPages> PdfPages::Open(const std::string& path, std::string& error)
{
    auto document = std::make_unique<Document>();
    document->pdf.reset(poppler::document::load_from_file(path));
    if (!document->pdf || document->pdf->is_locked()) {
        error = "The slides' PDF file " + path + " could not be read.";
        return nullptr;
    }
    return std::unique_ptr<PdfPages>(new PdfPages(std::move(document)));
}

int PdfPages::Count() const
{
    return document_->pdf->pages();
}

bool PdfPages::Draw(int index, int width, int height, RasterImage& picture, std::string& error) const
{
    const std::unique_ptr<poppler::page> page(document_->pdf->create_page(index));
    if (!page || width <= 0 || height <= 0) {
        error = "The slides' PDF file has no page " + std::to_string(index + 1) + ".";
        return false;
    }
    const poppler::rectf box = page->page_rect(poppler::media_box);
    if (!(box.width() > 0) || !(box.height() > 0)) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file has no size.";
        return false;
    }
    poppler::page_renderer renderer;
    renderer.set_render_hints(poppler::page_renderer::antialiasing | poppler::page_renderer::text_antialiasing);
    renderer.set_paper_color(0xFFFFFFFF);
    renderer.set_image_format(poppler::image::format_bgr24);
    // A resolution of its own for each direction: the page fills the
    // picture exactly whatever its rounding.
    const poppler::image drawn = renderer.render_page(page.get(), width * 72.0 / box.width(),
                                                      height * 72.0 / box.height(), 0, 0, width, height);
    if (!drawn.is_valid() || drawn.width() != width || drawn.height() != height
        || drawn.format() != poppler::image::format_bgr24) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file could not be drawn.";
        return false;
    }
    if (!picture.Allocate(width, height, 24, ImageFormat::Bmp)) {
        error = "Page " + std::to_string(index + 1) + " of the slides' PDF file is too large to draw.";
        return false;
    }
    // Our rows run bottom-up.
    const std::size_t rowBytes = std::size_t(width) * 3;
    for (int y = 0; y < height; ++y) {
        const char* src = drawn.const_data() + std::size_t(y) * std::size_t(drawn.bytes_per_row());
        std::uint8_t* dst = picture.Bits() + std::size_t(height - 1 - y) * picture.rowStride;
        std::memcpy(dst, src, rowBytes);
        std::fill(dst + rowBytes, dst + picture.rowStride, std::uint8_t(0));
    }
    return true;
}

} // namespace slidewell
