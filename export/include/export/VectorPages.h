#pragma once
// The pages of a PDF file drawn as vector slides.

#include "swf/VectorSlide.h"

#include <memory>
#include <string>

namespace slidewell {

class VectorPages {
public:
    // Null with a description in error when the file cannot be read as PDF.
    // Opaque pictures are encoded at jpegQuality.
    static std::unique_ptr<VectorPages> Open(const std::string& path, int jpegQuality, std::string& error);
    ~VectorPages();
    VectorPages(const VectorPages&) = delete;
    VectorPages& operator=(const VectorPages&) = delete;

    int Count() const;
    // Page index (from 0) as a slide of width x height pixels; false with
    // the reason when it cannot be drawn as vectors (the page is then drawn
    // as a picture).
    bool Draw(int index, int width, int height, VectorSlide& slide, std::string& reason);

private:
    struct Document;
    explicit VectorPages(std::unique_ptr<Document> document);
    std::unique_ptr<Document> document_;
};

} // namespace slidewell
