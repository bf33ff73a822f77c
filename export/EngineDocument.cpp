/*
 * Implements the automation-style objects of a presentation (application, presentations, slides,
 * shapes, text, fonts, page setup and transitions) on top of LibreOffice's UNO drawing API. Every
 * object keeps a copy of the shared SessionPtr, so the session outlives it, and runs its engine
 * calls through s_->Call. Indices are 1-based as in the automation interface and become 0-based
 * UNO indices after a range check. Lengths arrive in hundredths of a millimetre and leave as
 * points. NewApplication is the entry point from which the other objects are reached.
 */
#include "export/EngineDocument.h"

#include "base/UrlEncoding.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/container/XNameAccess.hpp>
#include <com/sun/star/document/XExporter.hpp>
#include <com/sun/star/document/XFilter.hpp>
#include <com/sun/star/drawing/TextFitToSizeType.hpp>
#include <com/sun/star/drawing/XDrawPage.hpp>
#include <com/sun/star/drawing/XDrawPages.hpp>
#include <com/sun/star/drawing/XDrawPagesSupplier.hpp>
#include <com/sun/star/drawing/XShape.hpp>
#include <com/sun/star/drawing/XShapes.hpp>
#include <com/sun/star/frame/XComponentLoader.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/io/XOutputStream.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <initializer_list>
#include <vector>

using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace slidewell::engine {

namespace {

template <class T>
Sequence<T> SequenceOf(std::initializer_list<T> items)
{
    // Copies the braced items into a UNO Sequence of the same length.
    return Sequence<T>(items.begin(), sal_Int32(items.size()));
}

css::beans::PropertyValue Property(const char* name, const Any& value)
{
    css::beans::PropertyValue p;
    p.Name = OUString::createFromAscii(name);
    p.Value = value;
    return p;
}

// 1/100 mm, LibreOffice's unit of length, to points.
float Points(sal_Int32 hundredthsOfMm)
{
    // At 72 points per inch and 2540 hundredths of a millimetre per inch, 2540 gives 72 pt and
    // 21000 gives about 595.3 pt.
    return float(double(hundredthsOfMm) * 72.0 / 2540.0);
}

// The font of a text range, read and written through the CharHeight property of a property set in
// the engine.
class FontImpl : public Font {
public:
    FontImpl(SessionPtr s, Reference<css::beans::XPropertySet> p) : s_(std::move(s)), props_(std::move(p)) {}
    float Size() override
    {
        // If the property holds no float, the result stays 0.
        return s_->Call([&] {
            float size = 0;
            props_->getPropertyValue("CharHeight") >>= size;
            return size;
        });
    }
    void SetSize(float points) override
    {
        // Applies to whatever the property set spans; for a font from TextRange that is the whole
        // text.
        s_->Call([&] { props_->setPropertyValue("CharHeight", Any(points)); });
    }

private:
    SessionPtr s_;
    Reference<css::beans::XPropertySet> props_;
};

// The text of one shape: its string, its fitted height and its font, each reached through the
// shape's XText or property set.
class TextRangeImpl : public TextRange {
public:
    TextRangeImpl(SessionPtr s, Reference<css::drawing::XShape> shape) : s_(std::move(s)), shape_(std::move(shape)) {}
    std::string Text() override
    {
        // The string is converted to UTF-8 on the way out and from UTF-8 on the way in.
        return s_->Call([&] { return ToUtf8(Reference<css::text::XText>(shape_, UNO_QUERY_THROW)->getString()); });
    }
    void SetText(const std::string& text) override
    {
        s_->Call([&] { Reference<css::text::XText>(shape_, UNO_QUERY_THROW)->setString(FromUtf8(text)); });
    }
    // The height the shape takes when it grows to fit its text exactly:
    // measured by letting it grow for a moment, then putting it back.
    float BoundHeight() override
    {
        return s_->Call([&] {
            Reference<css::beans::XPropertySet> props(shape_, UNO_QUERY_THROW);
            // Size and position are saved so that the shape ends with exactly the place and size
            // it had before the measurement.
            const css::awt::Size size = shape_->getSize();
            const css::awt::Point position = shape_->getPosition();
            const char* const saved[] = {"TextAutoGrowHeight", "TextFitToSize", "TextMinimumFrameHeight",
                                         "TextMaximumFrameHeight"};
            std::vector<Any> values;
            for (const char* name : saved)
                values.push_back(props->getPropertyValue(OUString::createFromAscii(name)));
            // With fit-to-size off and frame limits of 0 and 1000000, the height follows only the
            // text, and auto-grow does the growing.
            props->setPropertyValue("TextFitToSize", Any(css::drawing::TextFitToSizeType_NONE));
            props->setPropertyValue("TextMinimumFrameHeight", Any(sal_Int32(0)));
            props->setPropertyValue("TextMaximumFrameHeight", Any(sal_Int32(1000000)));
            props->setPropertyValue("TextAutoGrowHeight", Any(true));
            // Seen once under load: a first reading taken before the shape
            // had grown. A reading only counts when the next one agrees.
            auto grown = [&] {
                // Asking for a height of 1 lets auto-grow push it back up to the height the text
                // needs.
                shape_->setSize(css::awt::Size(size.Width, 1));
                return shape_->getSize().Height;
            };
            sal_Int32 needed = grown();
            // Takes up to four readings in all and stops when two in a row agree; otherwise the
            // last reading is kept.
            for (int i = 0; i < 3; ++i) {
                const sal_Int32 again = grown();
                if (again == needed)
                    break;
                needed = again;
            }
            // The properties go back first, and then size and position, so the saved geometry is
            // what remains.
            for (std::size_t i = 0; i < values.size(); ++i)
                props->setPropertyValue(OUString::createFromAscii(saved[i]), values[i]);
            shape_->setSize(size);
            shape_->setPosition(position);
            return Points(needed);
        });
    }
    std::unique_ptr<engine::Font> Font() override
    {
        return s_->Call([&] {
            Reference<css::text::XText> text(shape_, UNO_QUERY_THROW);
            // A cursor from start to end covers all of the text, so the returned font reads and
            // sets the size of every character.
            Reference<css::text::XTextCursor> all = s_->Retain(text->createTextCursor());
            all->gotoStart(false);
            all->gotoEnd(true);
            return std::make_unique<FontImpl>(s_, Reference<css::beans::XPropertySet>(all, UNO_QUERY_THROW));
        });
    }

private:
    SessionPtr s_;
    Reference<css::drawing::XShape> shape_;
};

bool IsEmptyPlaceholder(const Reference<css::beans::XPropertySet>& props)
{
    bool empty = false;
    // A shape without this property counts as not empty.
    if (props.is() && props->getPropertySetInfo()->hasPropertyByName("IsEmptyPresentationObject"))
        props->getPropertyValue("IsEmptyPresentationObject") >>= empty;
    return empty;
}

// The text frame of a shape that offers XText; TextRange passes the same shape on.
class TextFrameImpl : public TextFrame {
public:
    TextFrameImpl(SessionPtr s, Reference<css::drawing::XShape> shape) : s_(std::move(s)), shape_(std::move(shape)) {}
    std::int32_t HasText() override
    {
        return s_->Call([&] {
            // An empty placeholder reports no text before its string is even read.
            if (IsEmptyPlaceholder(Reference<css::beans::XPropertySet>(shape_, UNO_QUERY)))
                return 0;
            return Reference<css::text::XText>(shape_, UNO_QUERY_THROW)->getString().isEmpty() ? 0 : 1;
        });
    }
    // No engine call is made here; the range reads the shape only when used.
    std::unique_ptr<engine::TextRange> TextRange() override { return std::make_unique<TextRangeImpl>(s_, shape_); }

private:
    SessionPtr s_;
    Reference<css::drawing::XShape> shape_;
};

#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
std::string ShapeTypeName(const Reference<css::drawing::XShape>& shape)
{
    return ToUtf8(shape->getShapeType());
}
#pragma GCC diagnostic pop

// Presentation placeholders by their kind, with the numbers the exporter
// knows them by.
std::int32_t PlaceholderKind(const std::string& typeName)
{
    // Any type name not in the table gets 7; outliner and notes shapes share the body kind.
    static const std::pair<const char*, std::int32_t> kinds[] = {
        {"com.sun.star.presentation.TitleTextShape", kPlaceholderTitle},
        {"com.sun.star.presentation.OutlinerShape", kPlaceholderBody},
        {"com.sun.star.presentation.NotesShape", kPlaceholderBody},
        {"com.sun.star.presentation.SubtitleShape", 4},
        {"com.sun.star.presentation.ChartShape", 8},
        {"com.sun.star.presentation.TableShape", 12},
        {"com.sun.star.presentation.SlideNumberShape", 13},
        {"com.sun.star.presentation.HeaderShape", 14},
        {"com.sun.star.presentation.FooterShape", 15},
        {"com.sun.star.presentation.DateTimeShape", 16},
        {"com.sun.star.presentation.GraphicObjectShape", 18},
    };
    for (const auto& [name, kind] : kinds) {
        if (typeName == name)
            return kind;
    }
    return 7;
}

class PlaceholderFormatImpl : public PlaceholderFormat {
public:
    explicit PlaceholderFormatImpl(std::int32_t kind) : kind_(kind) {}
    std::int32_t Type() override { return kind_; }

private:
    std::int32_t kind_;
};

class ShapeImpl : public Shape {
public:
    ShapeImpl(SessionPtr s, Reference<css::drawing::XShape> shape) : s_(std::move(s)), shape_(std::move(shape)) {}
    std::int32_t Type() override
    {
        return s_->Call([&] { return TypeOf(); });
    }
    std::unique_ptr<engine::PlaceholderFormat> PlaceholderFormat() override
    {
        return s_->Call([&] {
            // Only shapes that TypeOf reports as placeholders have a placeholder format; any other
            // shape throws an EngineError.
            if (TypeOf() != kShapePlaceholder)
                throw EngineError("This shape is not a placeholder.");
            return std::make_unique<PlaceholderFormatImpl>(PlaceholderKind(ShapeTypeName(shape_)));
        });
    }
    std::int32_t HasTextFrame() override
    {
        // 1 when the shape offers XText, whatever it contains.
        return s_->Call([&] { return Reference<css::text::XText>(shape_, UNO_QUERY).is() ? 1 : 0; });
    }
    std::unique_ptr<engine::TextFrame> TextFrame() override
    {
        // Checked outside Call, because HasTextFrame makes its own call.
        if (!HasTextFrame())
            throw EngineError("This shape has no text frame.");
        return std::make_unique<TextFrameImpl>(s_, shape_);
    }
    float Height() override
    {
        // The shape's current height in points, without fitting it to its text.
        return s_->Call([&] { return Points(shape_->getSize().Height); });
    }

private:
    std::int32_t TypeOf()
    {
        // A presentation object counts as a placeholder whatever its shape type; two plain shape
        // types get their own numbers and every other shape gets 1.
        Reference<css::beans::XPropertySet> props(shape_, UNO_QUERY);
        bool placeholder = false;
        if (props.is() && props->getPropertySetInfo()->hasPropertyByName("IsPresentationObject"))
            props->getPropertyValue("IsPresentationObject") >>= placeholder;
        if (placeholder)
            return kShapePlaceholder;
        const std::string name = ShapeTypeName(shape_);
        if (name == "com.sun.star.drawing.TextShape")
            return 17;
        if (name == "com.sun.star.drawing.GraphicObjectShape")
            return 13;
        return 1;
    }

    SessionPtr s_;
    Reference<css::drawing::XShape> shape_;
};

// The shapes of one page, counted and indexed from 1 like an automation collection.
class ShapesImpl : public Shapes {
public:
    ShapesImpl(SessionPtr s, Reference<css::drawing::XShapes> shapes) : s_(std::move(s)), shapes_(std::move(shapes)) {}
    std::int32_t Count() override
    {
        return s_->Call([&] { return std::int32_t(shapes_->getCount()); });
    }
    std::unique_ptr<Shape> Item(std::int32_t index) override
    {
        return s_->Call([&] {
            // Index 1 is UNO index 0, and the count is the last valid index.
            if (index < 1 || index > shapes_->getCount())
                throw EngineError("The shape index " + std::to_string(index) + " is out of range.");
            return std::make_unique<ShapeImpl>(
                s_, s_->Retain(Reference<css::drawing::XShape>(shapes_->getByIndex(index - 1), UNO_QUERY_THROW)));
        });
    }
    std::int32_t HasTitle() override
    {
        return s_->Call([&] { return FindTitle().is() ? 1 : 0; });
    }
    std::unique_ptr<Shape> Title() override
    {
        return s_->Call([&] {
            Reference<css::drawing::XShape> title = FindTitle();
            if (!title.is())
                throw EngineError("This slide has no title.");
            return std::make_unique<ShapeImpl>(s_, title);
        });
    }

private:
    Reference<css::drawing::XShape> FindTitle()
    {
        // Returns the first title shape in page order, or an empty reference; every shape looked
        // at passes through Retain.
        for (sal_Int32 i = 0; i < shapes_->getCount(); ++i) {
            Reference<css::drawing::XShape> shape(shapes_->getByIndex(i), UNO_QUERY);
            s_->Retain(shape);
            if (shape.is() && ShapeTypeName(shape) == "com.sun.star.presentation.TitleTextShape")
                return shape;
        }
        return {};
    }

    SessionPtr s_;
    Reference<css::drawing::XShapes> shapes_;
};

class TransitionImpl : public SlideShowTransition {
public:
    TransitionImpl(SessionPtr s, Reference<css::beans::XPropertySet> page) : s_(std::move(s)), page_(std::move(page)) {}
    float AdvanceTime() override
    {
        return s_->Call([&] {
            // Older versions keep whole seconds only.
            if (page_->getPropertySetInfo()->hasPropertyByName("HighResDuration")) {
                // HighResDuration is read as seconds with fractions and Duration as whole seconds,
                // and both are returned as float.
                double seconds = 0;
                page_->getPropertyValue("HighResDuration") >>= seconds;
                return float(seconds);
            }
            sal_Int32 seconds = 0;
            page_->getPropertyValue("Duration") >>= seconds;
            return float(seconds);
        });
    }

private:
    SessionPtr s_;
    Reference<css::beans::XPropertySet> page_;
};

// A slide and its notes page alike: one page and its shapes.
template <class Page>
class PageImpl : public Page {
public:
    // Shared by slides and notes pages: both take their Shapes from the one draw page.
    PageImpl(SessionPtr s, Reference<css::drawing::XDrawPage> page) : s_(std::move(s)), page_(std::move(page)) {}
    std::unique_ptr<engine::Shapes> Shapes() override
    {
        return std::make_unique<ShapesImpl>(s_, Reference<css::drawing::XShapes>(page_, UNO_QUERY_THROW));
    }

protected:
    SessionPtr s_;
    Reference<css::drawing::XDrawPage> page_;
};

// A page seen as a range, which adds the page's slide-show transition.
class SlideRangeImpl : public PageImpl<SlideRange> {
public:
    using PageImpl::PageImpl;
    std::unique_ptr<engine::SlideShowTransition> SlideShowTransition() override
    {
        return s_->Call([&] {
            return std::make_unique<TransitionImpl>(s_, Reference<css::beans::XPropertySet>(page_, UNO_QUERY_THROW));
        });
    }
};

class SlideImpl : public PageImpl<Slide> {
public:
    using PageImpl::PageImpl;
    std::unique_ptr<SlideRange> NotesPage() override
    {
        return s_->Call([&] {
            // The notes page is wrapped as a SlideRange, so it offers Shapes and a transition like
            // a slide does.
            Reference<css::presentation::XPresentationPage> page(page_, UNO_QUERY_THROW);
            return std::make_unique<SlideRangeImpl>(s_, page->getNotesPage());
        });
    }
};

// Slide layouts by their number in the automation interface, as
// LibreOffice's own layout numbers.
sal_Int16 LayoutFor(std::int32_t layout)
{
    // Four automation layouts are mapped; any other number throws rather than falling back to some
    // layout.
    switch (layout) {
    case 1: // title
        return 0;
    case kLayoutText:
        return 1;
    case 11: // title only
        return 19;
    case 12: // blank
        return 20;
    }
    throw EngineError("LibreOffice has no slide layout " + std::to_string(layout) + ".");
}

class SlidesImpl : public Slides {
public:
    SlidesImpl(SessionPtr s, Reference<css::drawing::XDrawPages> pages) : s_(std::move(s)), pages_(std::move(pages)) {}
    std::int32_t Count() override
    {
        return s_->Call([&] { return std::int32_t(pages_->getCount()); });
    }
    // Page checks the index inside Call, and the SlideImpl is then built from the page it returns.
    std::unique_ptr<Slide> Item(std::int32_t index) override
    {
        return std::make_unique<SlideImpl>(s_, Page(index));
    }
    std::unique_ptr<Slide> Add(std::int32_t index, std::int32_t layout) override
    {
        // The layout is checked before Call, so an unknown layout fails before the engine is asked
        // for anything.
        const sal_Int16 lo = LayoutFor(layout);
        return s_->Call([&] {
            const sal_Int32 count = pages_->getCount();
            // LibreOffice inserts after the page it is given.
            if (index < 2 || index > count + 1)
                throw EngineError("LibreOffice cannot insert a slide at position " + std::to_string(index) + ".");
            // Valid positions run from 2 to count+1. With 4 slides, index 3 inserts after page 1
            // (0-based) and becomes the third slide, and index 5 appends. Position 1 cannot be
            // reached, because no page comes before it.
            Reference<css::drawing::XDrawPage> page = pages_->insertNewByIndex(index - 2);
            // The layout is set before the loop below, so the loop also sees the shapes that the
            // layout adds.
            Reference<css::beans::XPropertySet>(page, UNO_QUERY_THROW)->setPropertyValue("Layout", Any(lo));
            // The exporter fits the text itself; LibreOffice's own shrinking
            // would hide the size it chose.
            for (sal_Int32 i = 0; i < page->getCount(); ++i) {
                Reference<css::beans::XPropertySet> shape(page->getByIndex(i), UNO_QUERY);
                s_->Retain(shape);
                // Shapes without a TextFitToSize property are left alone.
                if (shape.is() && shape->getPropertySetInfo()->hasPropertyByName("TextFitToSize"))
                    shape->setPropertyValue("TextFitToSize", Any(css::drawing::TextFitToSizeType_NONE));
            }
            return std::make_unique<SlideImpl>(s_, page);
        });
    }
    std::unique_ptr<SlideRange> Range(std::int32_t index) override
    {
        // Like Item, but the page is wrapped as a range for its transition.
        return std::make_unique<SlideRangeImpl>(s_, Page(index));
    }

private:
    Reference<css::drawing::XDrawPage> Page(std::int32_t index)
    {
        return s_->Call([&] {
            // The same 1-based check as for shapes: index 1 is the first draw page.
            if (index < 1 || index > pages_->getCount())
                throw EngineError("The slide index " + std::to_string(index) + " is out of range.");
            return Reference<css::drawing::XDrawPage>(pages_->getByIndex(index - 1), UNO_QUERY_THROW);
        });
    }

    SessionPtr s_;
    Reference<css::drawing::XDrawPages> pages_;
};

// Impress gives every slide the same size; the first one's is the deck's.
class PageSetupImpl : public PageSetup {
public:
    PageSetupImpl(SessionPtr s, Reference<css::drawing::XDrawPagesSupplier> doc)
        : s_(std::move(s)), doc_(std::move(doc))
    {
    }
    // A Width of 28000 gives 28000 * 72 / 2540, about 793.7 points.
    float SlideWidth() override { return Points(Read("Width")); }
    float SlideHeight() override { return Points(Read("Height")); }

private:
    sal_Int32 Read(const char* name)
    {
        return s_->Call([&] {
            Reference<css::drawing::XDrawPages> pages = doc_->getDrawPages();
            // A deck without slides has no size to report, so this throws.
            if (pages->getCount() < 1)
                throw EngineError("The presentation has no slide to take its size from.");
            Reference<css::beans::XPropertySet> props(pages->getByIndex(0), UNO_QUERY_THROW);
            sal_Int32 value = 0;
            props->getPropertyValue(OUString::createFromAscii(name)) >>= value;
            return value;
        });
    }

    SessionPtr s_;
    Reference<css::drawing::XDrawPagesSupplier> doc_;
};

// Takes the engine's PDF into a file of ours as the engine writes it.
class FileOutputStream : public cppu::WeakImplHelper1<css::io::XOutputStream> {
public:
    // The file stays owned by ExportPdf; the stream only writes to it.
    explicit FileOutputStream(std::FILE* file) : file_(file) {}
    void SAL_CALL writeBytes(const Sequence<sal_Int8>& data) override
    {
        const std::size_t size = std::size_t(data.getLength());
        // A short fwrite marks the stream failed and throws the IOException back into the filter's
        // write call.
        if (size > 0 && std::fwrite(data.getConstArray(), 1, size, file_) != size) {
            failed_ = true;
            throw css::io::IOException("The slides' PDF file could not be written.");
        }
    }
    // Nothing is buffered here; flushing and closing the file are left to ExportPdf.
    void SAL_CALL flush() override {}
    void SAL_CALL closeOutput() override {}
    // ExportPdf reads this after the filter returns, to tell a write failure from an export
    // failure.
    bool Written() const { return !failed_; }

private:
    std::FILE* file_;
    bool failed_ = false;
};

class PresentationImpl : public Presentation {
public:
    PresentationImpl(SessionPtr s, Reference<css::drawing::XDrawPagesSupplier> doc)
        : s_(std::move(s)), doc_(std::move(doc))
    {
    }
    std::unique_ptr<engine::Slides> Slides() override
    {
        // The draw-pages container is fetched inside Call and wrapped as it is.
        return s_->Call([&] { return std::make_unique<SlidesImpl>(s_, doc_->getDrawPages()); });
    }
    // PageSetup keeps the document rather than a page, and reads the first slide at each query.
    std::unique_ptr<engine::PageSetup> PageSetup() override { return std::make_unique<PageSetupImpl>(s_, doc_); }
    void ExportPdf(const std::string& fileName) override
    {
        // Opened here from the path's bytes: LibreOffice's own storing
        // refuses a document or a target whose name is not UTF-8.
        std::FILE* file = std::fopen(fileName.c_str(), "wb");
        if (!file)
            throw EngineError("The file " + fileName + " could not be written: " + std::strerror(errno) + ".");
        // rtl::Reference holds the stream while the engine also holds it as the OutputStream
        // argument.
        rtl::Reference<FileOutputStream> stream(new FileOutputStream(file));
        bool exported = false;
        try {
            exported = s_->Call([&] {
                // Hidden slides and empty pages are kept, and notes pages, bookmarks and form
                // fields are left out, so each slide, hidden or empty, becomes a page.
                auto filterData = SequenceOf<css::beans::PropertyValue>({
                    Property("ExportHiddenSlides", Any(true)),
                    Property("IsSkipEmptyPages", Any(false)),
                    Property("ExportNotesPages", Any(false)),
                    Property("ExportBookmarks", Any(false)),
                    Property("ExportFormFields", Any(false)),
                    // Pictures keep every pixel: they are drawn again at once.
                    Property("UseLosslessCompression", Any(true)),
                    Property("ReduceImageResolution", Any(false)),
                });
                auto args = SequenceOf<css::beans::PropertyValue>({
                    Property("OutputStream", Any(Reference<css::io::XOutputStream>(stream.get()))),
                    Property("FilterData", Any(filterData)),
                });
                // A PDFFilter made in the engine reads doc_ and writes to the stream, and filter
                // reports whether the export went through.
                Reference<css::document::XExporter> pdf(s_->Create("com.sun.star.document.PDFFilter"),
                                                        UNO_QUERY_THROW);
                pdf->setSourceDocument(Reference<css::lang::XComponent>(doc_, UNO_QUERY_THROW));
                return bool(Reference<css::document::XFilter>(pdf, UNO_QUERY_THROW)->filter(args));
            });
        } catch (...) {
            // The file is closed on any throw before the error goes on.
            std::fclose(file);
            throw;
        }
        const bool written = stream->Written();
        // fclose flushes stdio's buffer, so its failure also counts as a write failure; a write
        // failure is reported before a refused export.
        if (std::fclose(file) != 0 || !written)
            throw EngineError("The file " + fileName + " could not be written.");
        if (!exported)
            throw EngineError("LibreOffice could not export the slides as PDF.");
    }

private:
    SessionPtr s_;
    Reference<css::drawing::XDrawPagesSupplier> doc_;
};

class PresentationsImpl : public Presentations {
public:
    explicit PresentationsImpl(SessionPtr s) : s_(std::move(s)) {}
    std::unique_ptr<Presentation> Open(const std::string& fileName, std::int32_t readOnly, std::int32_t,
                                       std::int32_t withWindow) override
    {
        std::error_code ec;
        // Made absolute first, because a file URL needs a full path; a path that filesystem cannot
        // resolve is refused.
        const std::string absolute = std::filesystem::absolute(fileName, ec).string();
        if (ec)
            throw EngineError("The path " + fileName + " is not valid.");
        // Built from the path's bytes: a name that is not UTF-8 stays the same file.
        const OUString url = OUString::createFromAscii(FileUrl(absolute).c_str());
        return s_->Call([&] {
            // The document is hidden unless a window was asked for; Open's third argument is taken
            // and not used.
            auto args = SequenceOf<css::beans::PropertyValue>({
                Property("Hidden", Any(withWindow == 0)),
                Property("ReadOnly", Any(readOnly != 0)),
                // Never run a document's macros or ask about links.
                Property("MacroExecutionMode", Any(sal_Int16(0))),
                Property("UpdateDocMode", Any(sal_Int16(0))),
            });
            // Documents are loaded through the session's desktop into a new frame named "_blank".
            Reference<css::frame::XComponentLoader> loader(s_->desktop, UNO_QUERY_THROW);
            Reference<css::lang::XComponent> doc = loader->loadComponentFromURL(url, "_blank", 0, args);
            if (!doc.is())
                throw EngineError("LibreOffice could not open " + fileName + ".");
            // The document is recorded for closing before its type is checked, so a file that is
            // not a presentation is still closed by Release or Shutdown.
            Reference<css::util::XCloseable> closeable(doc, UNO_QUERY);
            if (closeable.is())
                s_->documents.push_back(closeable);
            Reference<css::lang::XServiceInfo> info(doc, UNO_QUERY);
            Reference<css::drawing::XDrawPagesSupplier> pages(doc, UNO_QUERY);
            // Both interfaces and the PresentationDocument service are required, and anything else
            // is refused with an EngineError.
            if (!info.is() || !pages.is()
                || !info->supportsService("com.sun.star.presentation.PresentationDocument"))
                throw EngineError(fileName + " is not a presentation.");
            return std::make_unique<PresentationImpl>(s_, pages);
        });
    }

private:
    SessionPtr s_;
};

class ApplicationImpl : public Application {
public:
    // shared: the engine serves later applications too; Quit and release
    // only close this one's documents.
    ApplicationImpl(SessionPtr s, bool shared) : s_(std::move(s)), shared_(shared) {}
    // A shared application only closes its documents; one that owns the engine ends it with up to
    // 10 seconds of grace.
    ~ApplicationImpl() override
    {
        if (shared_)
            s_->Release();
        else
            s_->Shutdown(std::chrono::seconds(10));
    }
    std::unique_ptr<engine::Presentations> Presentations() override
    {
        return std::make_unique<PresentationsImpl>(s_);
    }
    std::string Version() override
    {
        return s_->Call([&] {
            // The version is read from the configuration node /org.openoffice.Setup/Product, key
            // ooSetupVersionAboutBox; an absent value gives an empty string.
            Reference<css::lang::XMultiServiceFactory> config(s_->Create("com.sun.star.configuration.ConfigurationProvider"),
                                                             UNO_QUERY_THROW);
            css::beans::NamedValue path;
            path.Name = "nodepath";
            path.Value <<= OUString("/org.openoffice.Setup/Product");
            auto args = SequenceOf<Any>({Any(path)});
            Reference<css::container::XNameAccess> product(
                config->createInstanceWithArguments("com.sun.star.configuration.ConfigurationAccess", args),
                UNO_QUERY_THROW);
            OUString version;
            product->getByName("ooSetupVersionAboutBox") >>= version;
            return ToUtf8(version);
        });
    }
    void Quit() override
    {
        // Makes the same choice as the destructor, with kQuitGrace as the grace; a later
        // destructor call then finds the documents already cleared.
        if (shared_)
            s_->Release();
        else
            s_->Shutdown(kQuitGrace);
    }

    Session* EngineSession() const { return s_.get(); }

private:
    SessionPtr s_;
    bool shared_;
};

} // namespace

// Wraps a started session; shared says whether the engine outlives this application.
std::unique_ptr<Application> NewApplication(SessionPtr session, bool shared)
{
    return std::make_unique<ApplicationImpl>(std::move(session), shared);
}

Session* SessionOf(Application& application)
{
    // Any other Application implementation gives nullptr.
    auto* impl = dynamic_cast<ApplicationImpl*>(&application);
    return impl ? impl->EngineSession() : nullptr;
}

} // namespace slidewell::engine
