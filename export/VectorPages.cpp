/*
 * Opens a slides PDF with poppler and draws one page at a time into a VectorSlide through a
 * VectorDevice. Each VectorPages owns its own PDFDoc and device, so code drawing on several
 * threads opens one per thread. Open sets up poppler's global parameters once per process, before
 * the first document is read. Draw rejects bad indexes and sizes, empty or rotated pages. It then
 * scales the page's crop box to fill the slide and lets the device turn the drawing into a slide
 * or a reason.
 */
#include "export/VectorPages.h"

#include "VectorDevice.h"

#include <GlobalParams.h>
#include <PDFDoc.h>
#include <goo/GooString.h>
#include <mutex>

namespace slidewell {

namespace {

// Pictures are kept at most at four times the frame's pixels each way.
constexpr double kMostPixelRatio = 4;

} // namespace

// Pairs a PDF with the device that draws it. Pictures the device keeps are capped at
// kMostPixelRatio times the frame's pixels.
struct VectorPages::Document {
    std::unique_ptr<PDFDoc> pdf;
    VectorDevice device;
    explicit Document(int jpegQuality) : device(jpegQuality, kMostPixelRatio) {}
};

VectorPages::VectorPages(std::unique_ptr<Document> document) : document_(std::move(document)) {}
VectorPages::~VectorPages() = default;

std::unique_ptr<VectorPages> VectorPages::Open(const std::string& path, int jpegQuality, std::string& error)
{
    // call_once lets threads that open copies at the same time create globalParams only once.
    static std::once_flag once;
    std::call_once(once, [] {
        if (!globalParams)
            globalParams = std::make_unique<GlobalParams>();
    });
    auto document = std::make_unique<Document>(jpegQuality);
    document->pdf = std::make_unique<PDFDoc>(std::make_unique<GooString>(path));
    if (!document->pdf->isOk()) {
        error = "The slides' PDF file " + path + " could not be read.";
        return nullptr;
    }
    return std::unique_ptr<VectorPages>(new VectorPages(std::move(document)));
}

int VectorPages::Count() const
{
    return document_->pdf->getNumPages();
}

bool VectorPages::Draw(int index, int width, int height, VectorSlide& slide, std::string& reason)
{
    PDFDoc& pdf = *document_->pdf;
    // Poppler numbers pages from 1, while callers count from 0.
    const int page = index + 1;
    if (index < 0 || index >= Count() || width <= 0 || height <= 0) {
        reason = "no such page";
        return false;
    }
    const double pageWidth = pdf.getPageCropWidth(page), pageHeight = pdf.getPageCropHeight(page);
    // The negated comparisons also reject NaN sizes. A rotation of 90, 180 or 270 is refused,
    // since the scaling below assumes an upright page.
    if (!(pageWidth > 0) || !(pageHeight > 0) || pdf.getPageRotate(page) % 360 != 0) {
        reason = "a page of no size, or turned";
        return false;
    }
    VectorDevice& device = document_->device;
    // Begin resets the shared device for this page. Draw may be called again for other pages on
    // the same VectorPages.
    device.Begin(width, height, pdf.getXRef());
    // The dpi that makes a point of the page its share of the slide's units,
    // each way, as the pictures stretch it.
    pdf.displayPage(&device, page, 72.0 * width * kVectorUnitsPerPixel / pageWidth,
                    72.0 * height * kVectorUnitsPerPixel / pageHeight, 0, false, true, false);
    // Finish fills slide, or gives the reason the page cannot stay vector. Draw returns its
    // verdict as it is.
    return device.Finish(slide, reason);
}

} // namespace slidewell
