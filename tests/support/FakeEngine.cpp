/*
 * Implements the engine interfaces over in-memory slides held in a FakeEngine, so conversion code
 * can be tested without the real engine. Each wrapper object holds a reference to the engine and
 * shares FakeSlide or FakeShape records through shared_ptr, so a change made through one wrapper
 * is seen by every other. Every member access goes through FakeEngine::Call, which logs it in
 * calls, reports it to onCall, and can throw a scripted EngineError. Presentations.Open
 * deep-copies deck into openCopy, and Slides, Shapes and ExportPdf then work on openCopy only.
 * FakeObject keeps liveObjects equal to the number of wrappers still alive.
 */
#include "tests/support/FakeEngine.h"

#include "export/EngineError.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <cmath>
#include <cstdio>

namespace slidewell::engine {

namespace {

// One page of the slide's size per slide of the open copy: light grey, or
// white with the disc.
void WritePdf(const FakeEngine& engine, const std::string& path)
{
    // cairo PDF sizes are in points, so each page has the slide size reported by PageSetup. An
    // empty openCopy gives a file with no pages.
    cairo_surface_t* surface = cairo_pdf_surface_create(path.c_str(), engine.slideWidth, engine.slideHeight);
    cairo_t* cr = cairo_create(surface);
    for (std::size_t i = 0; i < engine.openCopy.size(); ++i) {
        if (engine.drawDisc) {
            cairo_set_source_rgb(cr, 1, 1, 1);
            cairo_paint(cr);
            cairo_set_source_rgb(cr, 0, 0, 0);
            // The disc sits at the page centre with a radius of a quarter of the slide height,
            // e.g. 135 for a 540-point-high slide.
            cairo_arc(cr, engine.slideWidth / 2.0, engine.slideHeight / 2.0, engine.slideHeight / 4.0, 0, 2 * M_PI);
            cairo_fill(cr);
        } else {
            cairo_set_source_rgb(cr, 0xC0 / 255.0, 0xC0 / 255.0, 0xC0 / 255.0);
            cairo_paint(cr);
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    // cairo errors do not throw. They stay on the surface, so the status is read after finish,
    // which forces the file to be written out.
    cairo_surface_finish(surface);
    const bool ok = cairo_surface_status(surface) == CAIRO_STATUS_SUCCESS;
    cairo_surface_destroy(surface);
    if (!ok)
        throw EngineError("The file " + path + " could not be written.");
}

// Counts itself in engine.liveObjects for as long as it lives, so a test can check that the code
// under test released every engine object. Copying is deleted because a copy would skip the
// increment but still decrement on destruction. The engine must outlive every object made from it.
class FakeObject {
public:
    explicit FakeObject(FakeEngine& e) : engine(e) { ++engine.liveObjects; }
    ~FakeObject() { --engine.liveObjects; }
    FakeObject(const FakeObject&) = delete;
    FakeObject& operator=(const FakeObject&) = delete;

protected:
    FakeEngine& engine;
};

class FakeFont : public Font, FakeObject {
public:
    FakeFont(FakeEngine& e, std::shared_ptr<FakeShape> s) : FakeObject(e), shape_(std::move(s)) {}
    float Size() override
    {
        engine.Call("Font.Size");
        return shape_->fontSize;
    }
    void SetSize(float points) override
    {
        char text[32];
        // %g keeps the text short, e.g. 12.5 gives "12.5" and 18 gives "18", and the log line
        // reads Font.Size=12.5.
        std::snprintf(text, sizeof text, "%g", double(points));
        engine.Call("Font.Size=", text);
        shape_->fontSize = points;
    }

private:
    std::shared_ptr<FakeShape> shape_;
};

class FakeTextRange : public TextRange, FakeObject {
public:
    FakeTextRange(FakeEngine& e, std::shared_ptr<FakeShape> s) : FakeObject(e), shape_(std::move(s)) {}
    std::string Text() override
    {
        engine.Call("TextRange.Text");
        return shape_->text;
    }
    void SetText(const std::string& text) override
    {
        engine.Call("TextRange.Text=", text);
        shape_->text = text;
    }
    float BoundHeight() override
    {
        engine.Call("TextRange.BoundHeight");
        // The height is computed from the text and font size at the moment of the call, so it
        // follows earlier SetText and SetSize calls on the same shape.
        return engine.BoundHeightOf(*shape_);
    }
    std::unique_ptr<engine::Font> Font() override
    {
        engine.Call("TextRange.Font");
        return std::make_unique<FakeFont>(engine, shape_);
    }

private:
    std::shared_ptr<FakeShape> shape_;
};

class FakeTextFrame : public TextFrame, FakeObject {
public:
    FakeTextFrame(FakeEngine& e, std::shared_ptr<FakeShape> s) : FakeObject(e), shape_(std::move(s)) {}
    std::int32_t HasText() override
    {
        engine.Call("TextFrame.HasText");
        // The engine API answers with an int flag: empty text gives 0, any text gives 1.
        return shape_->text.empty() ? 0 : 1;
    }
    std::unique_ptr<engine::TextRange> TextRange() override
    {
        engine.Call("TextFrame.TextRange");
        return std::make_unique<FakeTextRange>(engine, shape_);
    }

private:
    std::shared_ptr<FakeShape> shape_;
};

class FakePlaceholderFormat : public PlaceholderFormat, FakeObject {
public:
    FakePlaceholderFormat(FakeEngine& e, std::shared_ptr<FakeShape> s) : FakeObject(e), shape_(std::move(s)) {}
    std::int32_t Type() override
    {
        engine.Call("PlaceholderFormat.Type");
        return shape_->placeholderType;
    }

private:
    std::shared_ptr<FakeShape> shape_;
};

class FakeShapeObject : public Shape, FakeObject {
public:
    FakeShapeObject(FakeEngine& e, std::shared_ptr<FakeShape> s) : FakeObject(e), shape_(std::move(s)) {}
    std::int32_t Type() override
    {
        engine.Call("Shape.Type");
        return shape_->type;
    }
    std::unique_ptr<engine::PlaceholderFormat> PlaceholderFormat() override
    {
        engine.Call("Shape.PlaceholderFormat");
        // The access is logged before the check, so a rejected call still appears in calls, after
        // any scripted failure Call may raise.
        if (shape_->type != kShapePlaceholder)
            throw EngineError("This shape is not a placeholder.");
        return std::make_unique<FakePlaceholderFormat>(engine, shape_);
    }
    std::int32_t HasTextFrame() override
    {
        engine.Call("Shape.HasTextFrame");
        return shape_->hasTextFrame ? 1 : 0;
    }
    std::unique_ptr<engine::TextFrame> TextFrame() override
    {
        engine.Call("Shape.TextFrame");
        if (!shape_->hasTextFrame)
            throw EngineError("This shape has no text frame.");
        return std::make_unique<FakeTextFrame>(engine, shape_);
    }
    float Height() override
    {
        engine.Call("Shape.Height");
        return shape_->height;
    }

private:
    std::shared_ptr<FakeShape> shape_;
};

class FakeShapes : public Shapes, FakeObject {
public:
    FakeShapes(FakeEngine& e, std::shared_ptr<FakeSlide> s, bool notes)
        : FakeObject(e), slide_(std::move(s)), notes_(notes)
    {
    }
    std::int32_t Count() override
    {
        engine.Call("Shapes.Count");
        return std::int32_t(list().size());
    }
    std::unique_ptr<Shape> Item(std::int32_t index) override
    {
        engine.Call("Shapes.Item", std::to_string(index));
        // Items are numbered from 1: index 0 or anything past the count throws.
        if (index < 1 || std::size_t(index) > list().size())
            throw EngineError("Shapes.Item: index out of bounds.");
        return std::make_unique<FakeShapeObject>(engine, list()[std::size_t(index) - 1]);
    }
    std::int32_t HasTitle() override
    {
        engine.Call("Shapes.HasTitle");
        return title() ? 1 : 0;
    }
    std::unique_ptr<Shape> Title() override
    {
        engine.Call("Shapes.Title");
        auto t = title();
        if (!t)
            throw EngineError("This slide has no title.");
        return std::make_unique<FakeShapeObject>(engine, t);
    }

private:
    // notes_ chooses the notes-page list or the slide's own shapes. It is read on each call, so
    // the count follows insertions made after this wrapper was created.
    std::vector<std::shared_ptr<FakeShape>>& list() { return notes_ ? slide_->notes : slide_->shapes; }
    // The first shape with placeholder type kPlaceholderTitle and kind kShapePlaceholder is the
    // title. nullptr means the slide has none.
    std::shared_ptr<FakeShape> title()
    {
        for (auto& s : list()) {
            if (s->type == kShapePlaceholder && s->placeholderType == kPlaceholderTitle)
                return s;
        }
        return nullptr;
    }

    std::shared_ptr<FakeSlide> slide_;
    bool notes_;
};

class FakeTransition : public SlideShowTransition, FakeObject {
public:
    FakeTransition(FakeEngine& e, std::shared_ptr<FakeSlide> s) : FakeObject(e), slide_(std::move(s)) {}
    float AdvanceTime() override
    {
        engine.Call("SlideShowTransition.AdvanceTime");
        return slide_->advanceTime;
    }

private:
    std::shared_ptr<FakeSlide> slide_;
};

class FakeSlideRange : public SlideRange, FakeObject {
public:
    // notes is set by Slide.NotesPage and passed on to Shapes, so a notes range lists the notes
    // shapes.
    FakeSlideRange(FakeEngine& e, std::shared_ptr<FakeSlide> s, bool notes)
        : FakeObject(e), slide_(std::move(s)), notes_(notes)
    {
    }
    std::unique_ptr<engine::Shapes> Shapes() override
    {
        engine.Call("SlideRange.Shapes");
        return std::make_unique<FakeShapes>(engine, slide_, notes_);
    }
    std::unique_ptr<engine::SlideShowTransition> SlideShowTransition() override
    {
        engine.Call("SlideRange.SlideShowTransition");
        // The transition belongs to the slide, whatever notes_ says.
        return std::make_unique<FakeTransition>(engine, slide_);
    }

private:
    std::shared_ptr<FakeSlide> slide_;
    bool notes_;
};

class FakeSlideObject : public Slide, FakeObject {
public:
    FakeSlideObject(FakeEngine& e, std::shared_ptr<FakeSlide> s) : FakeObject(e), slide_(std::move(s)) {}
    std::unique_ptr<engine::Shapes> Shapes() override
    {
        engine.Call("Slide.Shapes");
        return std::make_unique<FakeShapes>(engine, slide_, false);
    }
    std::unique_ptr<SlideRange> NotesPage() override
    {
        engine.Call("Slide.NotesPage");
        return std::make_unique<FakeSlideRange>(engine, slide_, true);
    }

private:
    std::shared_ptr<FakeSlide> slide_;
};

class FakeSlides : public Slides, FakeObject {
public:
    using FakeObject::FakeObject;
    std::int32_t Count() override
    {
        engine.Call("Slides.Count");
        // The count is read live from openCopy, so it grows after Add.
        return std::int32_t(engine.openCopy.size());
    }
    std::unique_ptr<Slide> Item(std::int32_t index) override
    {
        engine.Call("Slides.Item", std::to_string(index));
        return std::make_unique<FakeSlideObject>(engine, at(index));
    }
    std::unique_ptr<Slide> Add(std::int32_t index, std::int32_t layout) override
    {
        engine.Call("Slides.Add", std::to_string(index) + "," + std::to_string(layout));
        // Positions 1 to count+1 are accepted, count+1 meaning append. With 3 slides, Add(4,
        // kLayoutText) appends and Add(5, …) throws. Any layout other than kLayoutText is refused.
        if (index < 1 || std::size_t(index) > engine.openCopy.size() + 1 || layout != kLayoutText)
            throw EngineError("Slides.Add: invalid request.");
        auto slide = std::make_shared<FakeSlide>();
        auto title = std::make_shared<FakeShape>();
        title->placeholderType = kPlaceholderTitle;
        auto body = std::make_shared<FakeShape>();
        body->height = engine.addedBodyHeight;
        body->fontSize = engine.addedBodyFontSize;
        // The new slide has an empty title placeholder and a body whose height and font size come
        // from the engine's addedBody settings. It also gets one notes shape, so its notes page is
        // never empty.
        slide->shapes = {title, body};
        slide->notes = {std::make_shared<FakeShape>()};
        // Inserting at index-1 moves the slide that was at this position, and every later one, one
        // number higher.
        engine.openCopy.insert(engine.openCopy.begin() + (index - 1), slide);
        return std::make_unique<FakeSlideObject>(engine, slide);
    }
    std::unique_ptr<SlideRange> Range(std::int32_t index) override
    {
        engine.Call("Slides.Range", std::to_string(index));
        return std::make_unique<FakeSlideRange>(engine, at(index), false);
    }

private:
    // Item and Range share this 1-based bounds check on openCopy.
    std::shared_ptr<FakeSlide> at(std::int32_t index)
    {
        if (index < 1 || std::size_t(index) > engine.openCopy.size())
            throw EngineError("Slides: index out of bounds.");
        return engine.openCopy[std::size_t(index) - 1];
    }
};

class FakePageSetup : public PageSetup, FakeObject {
public:
    using FakeObject::FakeObject;
    float SlideWidth() override
    {
        engine.Call("PageSetup.SlideWidth");
        return engine.slideWidth;
    }
    float SlideHeight() override
    {
        engine.Call("PageSetup.SlideHeight");
        return engine.slideHeight;
    }
};

class FakePresentation : public Presentation, FakeObject {
public:
    using FakeObject::FakeObject;
    std::unique_ptr<engine::Slides> Slides() override
    {
        engine.Call("Presentation.Slides");
        return std::make_unique<FakeSlides>(engine);
    }
    std::unique_ptr<engine::PageSetup> PageSetup() override
    {
        engine.Call("Presentation.PageSetup");
        return std::make_unique<FakePageSetup>(engine);
    }
    void ExportPdf(const std::string& fileName) override
    {
        engine.Call("Presentation.ExportPdf", fileName);
        WritePdf(engine, fileName);
    }
};

class FakePresentations : public Presentations, FakeObject {
public:
    using FakeObject::FakeObject;
    // The flags appear in the log as numbers, e.g. Presentations.Open(x.ppt,1,0,0).
    std::unique_ptr<Presentation> Open(const std::string& fileName, std::int32_t readOnly, std::int32_t untitled,
                                       std::int32_t withWindow) override
    {
        engine.Call("Presentations.Open", fileName + "," + std::to_string(readOnly) + "," + std::to_string(untitled)
                                              + "," + std::to_string(withWindow));
        // A deep copy, so that inserted slides never reach the script.
        engine.openCopy.clear();
        for (const auto& s : engine.deck) {
            auto copy = std::make_shared<FakeSlide>(*s);
            // Shapes are copied as well as slides, so SetText and SetSize on the open copy never
            // change deck.
            for (auto& sh : copy->shapes)
                sh = std::make_shared<FakeShape>(*sh);
            for (auto& sh : copy->notes)
                sh = std::make_shared<FakeShape>(*sh);
            engine.openCopy.push_back(copy);
        }
        return std::make_unique<FakePresentation>(engine);
    }
};

class FakeApplication : public Application, FakeObject {
public:
    using FakeObject::FakeObject;
    std::unique_ptr<engine::Presentations> Presentations() override
    {
        engine.Call("Application.Presentations");
        return std::make_unique<FakePresentations>(engine);
    }
    std::string Version() override
    {
        engine.Call("Application.Version");
        return engine.version;
    }
    // Quit only logs, so a test can check that it was called and when.
    void Quit() override { engine.Call("Application.Quit"); }
};

} // namespace

std::shared_ptr<FakeSlide> MakeFakeSlide(std::optional<std::string> title, std::vector<std::string> notes,
                                         float advanceTime)
{
    auto slide = std::make_shared<FakeSlide>();
    if (title) {
        auto t = std::make_shared<FakeShape>();
        t->placeholderType = kPlaceholderTitle;
        t->text = *title;
        slide->shapes.push_back(t);
    }
    auto image = std::make_shared<FakeShape>();
    // The notes page always starts with a shape of placeholder type 7 and no text frame. One text
    // shape per note follows it, in the order given.
    image->placeholderType = 7;
    image->hasTextFrame = false;
    slide->notes.push_back(image);
    for (auto& n : notes) {
        auto body = std::make_shared<FakeShape>();
        body->text = n;
        slide->notes.push_back(body);
    }
    slide->advanceTime = advanceTime;
    return slide;
}

std::unique_ptr<Application> FakeEngine::CreateApplication(std::uint32_t& failureCode)
{
    calls.push_back("CreateApplication");
    // A nonzero createFailure makes creation fail with that code. On success failureCode is left
    // untouched.
    if (createFailure) {
        failureCode = createFailure;
        return nullptr;
    }
    ++applicationsCreated;
    return std::make_unique<FakeApplication>(*this);
}

void FakeEngine::Call(const std::string& member, const std::string& detail)
{
    // Getter and call members are logged as member(detail), e.g. Shapes.Item(3). Setters end in
    // '=' and are logged as member plus value, e.g. TextRange.Text=hi. An empty detail logs the
    // bare member. member must not be empty, because back() is read.
    calls.push_back(detail.empty() ? member : member + (member.back() == '=' ? "" : "(") + detail
                                                  + (member.back() == '=' ? "" : ")"));
    // The trailing '=' is dropped, so failOn "Font.Size" matches both the getter and the setter.
    std::string name = member.back() == '=' ? member.substr(0, member.size() - 1) : member;
    if (onCall)
        onCall(name);
    // The count rises only for calls named failOn, and only the call that reaches failOnCall
    // throws. With failOnCall 2, the second matching call fails and the third succeeds. onCall has
    // already run by then.
    if (!failOn.empty() && name == failOn && ++failCount_ == failOnCall)
        throw EngineError("Scripted failure in " + name + ".");
}

float FakeEngine::BoundHeightOf(const FakeShape& shape) const
{
    int lines = 0;
    std::size_t start = 0;
    // The <= lets empty text count as one line, and makes text ending in a newline count one more,
    // empty line.
    while (start <= shape.text.size()) {
        std::size_t end = shape.text.find('\n', start);
        if (end == std::string::npos)
            end = shape.text.size();
        // Each newline-separated line takes ceil(length/40) lines, at least one. For "abc\n"
        // followed by 45 characters that is 1 + 2 = 3 lines, so the result is 3 × fontSize ×
        // lineFactor.
        lines += std::max<int>(1, int((end - start + 39) / 40));
        start = end + 1;
    }
    return float(lines) * shape.fontSize * lineFactor;
}

} // namespace slidewell::engine
