#pragma once
// The pages of a PDF file drawn as pictures of an exact pixel size.

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace slidewell {

// A drawn page: rows of 32-bit pixels, top row first, bytes blue, green,
// red and one unused.
struct DrawnPage {
    int width = 0;
    int height = 0;
    std::size_t stride = 0;
    std::unique_ptr<std::uint8_t[]> pixels;
};

struct PageLink;

class PdfPages {
public:
    // Null with a description in error when the file cannot be read as PDF.
    static std::unique_ptr<PdfPages> Open(const std::string& path, std::string& error);
    virtual ~PdfPages();
    PdfPages(const PdfPages&) = delete;
    PdfPages& operator=(const PdfPages&) = delete;

    // The same file opened again: a document is drawn from one thread at a time.
    virtual std::unique_ptr<PdfPages> Reopen(std::string& error) const;

    virtual int Count() const;
    // Page index (from 0) stretched to exactly width x height pixels on
    // white. False with a description in error.
    virtual bool Draw(int index, int width, int height, DrawnPage& page, std::string& error) const;
    // The link annotations of page index (from 0) and the page's size in
    // PDF units; destinations named in the document come as their pages.
    std::vector<PageLink> Links(int index, double& pageWidth, double& pageHeight) const;

protected:
    // For pages drawn some other way (tests).
    PdfPages();

private:
    struct Document;
    explicit PdfPages(std::unique_ptr<Document> document);
    std::unique_ptr<Document> document_;
};

} // namespace slidewell
