#pragma once
// The presentation engine's automation objects, with exactly the members the
// slide exporter calls. Indexes count from 1, ints are 32-bit, sizes are in
// points, times in seconds. Every member may throw EngineError. An object is
// released by destroying it; objects may be released in any order.

#include <cstdint>
#include <memory>
#include <string>

namespace slidewell::engine {

class Font {
public:
    virtual ~Font() = default;
    virtual float Size() = 0;
    virtual void SetSize(float points) = 0;
};

class TextRange {
public:
    virtual ~TextRange() = default;
    virtual std::string Text() = 0;
    virtual void SetText(const std::string& text) = 0;
    // Height the text needs, in points.
    virtual float BoundHeight() = 0;
    virtual std::unique_ptr<engine::Font> Font() = 0;
};

class TextFrame {
public:
    virtual ~TextFrame() = default;
    virtual std::int32_t HasText() = 0;
    virtual std::unique_ptr<engine::TextRange> TextRange() = 0;
};

class PlaceholderFormat {
public:
    virtual ~PlaceholderFormat() = default;
    // 1 title, 2 body, ...
    virtual std::int32_t Type() = 0;
};

inline constexpr std::int32_t kShapePlaceholder = 14;
inline constexpr std::int32_t kPlaceholderTitle = 1;
inline constexpr std::int32_t kPlaceholderBody = 2;

class Shape {
public:
    virtual ~Shape() = default;
    // 14 for a placeholder.
    virtual std::int32_t Type() = 0;
    virtual std::unique_ptr<engine::PlaceholderFormat> PlaceholderFormat() = 0;
    virtual std::int32_t HasTextFrame() = 0;
    virtual std::unique_ptr<engine::TextFrame> TextFrame() = 0;
    virtual float Height() = 0;
};

class Shapes {
public:
    virtual ~Shapes() = default;
    virtual std::int32_t Count() = 0;
    virtual std::unique_ptr<Shape> Item(std::int32_t index) = 0;
    virtual std::int32_t HasTitle() = 0;
    virtual std::unique_ptr<Shape> Title() = 0;
};

class SlideShowTransition {
public:
    virtual ~SlideShowTransition() = default;
    virtual float AdvanceTime() = 0;
};

class SlideRange {
public:
    virtual ~SlideRange() = default;
    virtual std::unique_ptr<engine::Shapes> Shapes() = 0;
    virtual std::unique_ptr<engine::SlideShowTransition> SlideShowTransition() = 0;
};

class Slide {
public:
    virtual ~Slide() = default;
    virtual std::unique_ptr<engine::Shapes> Shapes() = 0;
    virtual std::unique_ptr<SlideRange> NotesPage() = 0;
};

inline constexpr std::int32_t kLayoutText = 2;

class Slides {
public:
    virtual ~Slides() = default;
    virtual std::int32_t Count() = 0;
    virtual std::unique_ptr<Slide> Item(std::int32_t index) = 0;
    // Inserts a slide at index (later ones move up); layout 2 is title and
    // text, shape 1 the title and shape 2 the body.
    virtual std::unique_ptr<Slide> Add(std::int32_t index, std::int32_t layout) = 0;
    virtual std::unique_ptr<SlideRange> Range(std::int32_t index) = 0;
};

// The size every slide of the presentation has, in points.
class PageSetup {
public:
    virtual ~PageSetup() = default;
    virtual float SlideWidth() = 0;
    virtual float SlideHeight() = 0;
};

class Presentation {
public:
    virtual ~Presentation() = default;
    virtual std::unique_ptr<engine::Slides> Slides() = 0;
    virtual std::unique_ptr<engine::PageSetup> PageSetup() = 0;
    // Every slide of the open copy, hidden ones and added ones included, as
    // one page of a PDF file each, in slide order, pages of the slide size.
    virtual void ExportPdf(const std::string& fileName) = 0;
};

class Presentations {
public:
    virtual ~Presentations() = default;
    // readOnly non-zero: never written to, and opens a file nobody may
    // write; untitled 0: titled; withWindow 0: without a window.
    virtual std::unique_ptr<Presentation> Open(const std::string& fileName, std::int32_t readOnly,
                                               std::int32_t untitled, std::int32_t withWindow) = 0;
};

class Application {
public:
    virtual ~Application() = default;
    virtual std::unique_ptr<engine::Presentations> Presentations() = 0;
    virtual std::string Version() = 0;
    virtual void Quit() = 0;
};

// Makes the application object; on failure null, with a failure code.
class ApplicationFactory {
public:
    virtual ~ApplicationFactory() = default;
    virtual std::unique_ptr<Application> CreateApplication(std::uint32_t& failureCode) = 0;
    // After a presentation failed: whether the fault lay with the engine
    // (it could not start, or it died or hung) rather than the document,
    // so that trying again may succeed.
    virtual bool EngineFailed() { return false; }
};

} // namespace slidewell::engine
