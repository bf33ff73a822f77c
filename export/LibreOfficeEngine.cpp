#include "export/LibreOfficeEngine.h"

#include "base/RunCancel.h"
#include "base/UrlEncoding.h"
#include "export/EngineError.h"
#include "export/EngineProcess.h"

#include <com/sun/star/awt/Point.hpp>
#include <com/sun/star/awt/Size.hpp>
#include <com/sun/star/beans/NamedValue.hpp>
#include <com/sun/star/beans/PropertyValue.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/beans/XPropertySetInfo.hpp>
#include <com/sun/star/bridge/XUnoUrlResolver.hpp>
#include <com/sun/star/connection/NoConnectException.hpp>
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
#include <com/sun/star/frame/XDesktop.hpp>
#include <com/sun/star/io/IOException.hpp>
#include <com/sun/star/io/XOutputStream.hpp>
#include <com/sun/star/lang/DisposedException.hpp>
#include <com/sun/star/lang/XComponent.hpp>
#include <com/sun/star/lang/XMultiComponentFactory.hpp>
#include <com/sun/star/lang/XMultiServiceFactory.hpp>
#include <com/sun/star/lang/XServiceInfo.hpp>
#include <com/sun/star/presentation/XPresentationPage.hpp>
#include <com/sun/star/text/XText.hpp>
#include <com/sun/star/text/XTextCursor.hpp>
#include <com/sun/star/uno/XComponentContext.hpp>
#include <com/sun/star/util/XCloseable.hpp>
#include <cppuhelper/bootstrap.hxx>
#include <cppuhelper/exc_hlp.hxx>
#include <cppuhelper/implbase1.hxx>
#include <rtl/ref.hxx>
#include <rtl/ustring.hxx>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <sys/stat.h>
#include <thread>
#include <unistd.h>
#include <initializer_list>
#include <vector>

namespace css = com::sun::star;
using css::uno::Any;
using css::uno::Reference;
using css::uno::Sequence;
using css::uno::UNO_QUERY;
using css::uno::UNO_QUERY_THROW;
using rtl::OUString;

namespace slidewell::engine {

namespace {

std::string ToUtf8(const OUString& s)
{
    rtl::OString bytes = rtl::OUStringToOString(s, RTL_TEXTENCODING_UTF8);
    return std::string(bytes.getStr(), std::size_t(bytes.getLength()));
}

OUString FromUtf8(const std::string& s)
{
    return OUString(s.data(), sal_Int32(s.size()), RTL_TEXTENCODING_UTF8);
}

template <class T>
Sequence<T> SequenceOf(std::initializer_list<T> items)
{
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
    return float(double(hundredthsOfMm) * 72.0 / 2540.0);
}

std::string LimitText(std::chrono::milliseconds limit)
{
    char text[64];
    if (limit.count() % 60000 == 0)
        std::snprintf(text, sizeof text, "%lld minutes", static_cast<long long>(limit.count() / 60000));
    else
        std::snprintf(text, sizeof text, "%g seconds", double(limit.count()) / 1000.0);
    return text;
}

// The UNO runtime on our side of the pipe, set up once.
Reference<css::uno::XComponentContext> LocalContext()
{
    static Reference<css::uno::XComponentContext> context = [] {
        ::setenv("URE_BOOTSTRAP", "vnd.sun.star.pathname:" SLIDEWELL_LIBREOFFICE_PROGRAM_DIR "/fundamentalrc", 0);
        return cppu::defaultBootstrap_InitialComponentContext();
    }();
    return context;
}

struct Session {
    std::unique_ptr<EngineProcess> process;
    Reference<css::uno::XComponentContext> remote;
    Reference<css::frame::XDesktop> desktop;
    std::vector<Reference<css::util::XCloseable>> documents;
    std::vector<Reference<css::uno::XInterface>> retained;

    // LibreOffice frees a shape's or cursor's wrapper on a thread of its own
    // once we drop our last reference, and that can race with the next call
    // that lays out text (seen as text measuring zero high). Every such
    // object is held until the engine shuts down, when no call is running;
    // an engine shared by several presentations is replaced after a bounded
    // number of them, which bounds what is held.
    template <class I>
    const Reference<I>& Retain(const Reference<I>& ref)
    {
        if (ref.is())
            retained.emplace_back(ref, UNO_QUERY);
        return ref;
    }

    ~Session()
    {
        // Proxies go before the process they talk to.
        retained.clear();
        documents.clear();
        desktop.clear();
        remote.clear();
    }

    // LibreOffice's own description of the exception being handled.
    std::string Describe(const css::uno::Exception& e)
    {
        if (process->Cancelled())
            return "Cancelled.";
        if (process->TimedOut())
            return "LibreOffice did not answer for " + LimitText(process->CallLimit()) + " and was ended.";
        std::string text = ToUtf8(e.Message);
        if (process->HasExited())
            return "LibreOffice ended unexpectedly." + (text.empty() ? std::string() : " " + text);
        if (text.empty())
            text = "LibreOffice reported " + ToUtf8(cppu::getCaughtException().getValueTypeName()) + ".";
        return text;
    }

    // Runs one call into the engine under the watchdog; UNO exceptions
    // become EngineError.
    template <class F>
    auto Call(F&& f) -> decltype(f())
    {
        process->Arm();
        struct Disarm {
            EngineProcess& p;
            ~Disarm() { p.Disarm(); }
        } disarm{*process};
        try {
            return f();
        } catch (const css::lang::DisposedException& e) {
            // The bridge went down: give the engine a moment to be seen gone.
            for (int i = 0; i < 100 && !process->HasExited(); ++i)
                std::this_thread::sleep_for(std::chrono::milliseconds(20));
            throw EngineError(Describe(e));
        } catch (const css::uno::Exception& e) {
            throw EngineError(Describe(e));
        }
    }

    Reference<css::uno::XInterface> Create(const char* service)
    {
        return remote->getServiceManager()->createInstanceWithContext(OUString::createFromAscii(service), remote);
    }

    // Ends one application's use of a shared engine: its documents closed.
    // A document that will not close leaves the engine unfit for the next.
    void Release()
    {
        for (auto& doc : documents) {
            try {
                if (!process->HasExited())
                    Call([&] { doc->close(true); });
            } catch (const EngineError&) {
                unfit = true;
            }
        }
        documents.clear();
    }

    // True when the engine is alive, fit and answers a call within limit.
    bool Answers(std::chrono::milliseconds limit)
    {
        if (unfit || process->HasExited() || process->TimedOut())
            return false;
        process->Arm(limit);
        try {
            desktop->getCurrentComponent();
            process->Disarm();
            return true;
        } catch (const css::uno::Exception&) {
            process->Disarm();
            return false;
        }
    }

    bool unfit = false;

    // Ends the engine: documents closed, the desktop asked to terminate,
    // and after grace whatever is left is killed; the profile goes with it.
    void Shutdown(std::chrono::milliseconds grace)
    {
        if (!process)
            return;
        bool terminated = false;
        if (!process->HasExited()) {
            for (auto& doc : documents) {
                try {
                    Call([&] { doc->close(true); });
                } catch (const EngineError&) {
                }
            }
            try {
                terminated = desktop.is() && Call([&] { return bool(desktop->terminate()); });
            } catch (const EngineError&) {
                // The bridge may close under a terminate that succeeded.
                terminated = true;
            }
        }
        retained.clear();
        documents.clear();
        desktop.clear();
        remote.clear();
        process->End(terminated ? grace : std::chrono::milliseconds(0));
    }
};

using SessionPtr = std::shared_ptr<Session>;

// How long a quitting engine may take to end by itself.
constexpr std::chrono::seconds kQuitGrace{30};

class FontImpl : public Font {
public:
    FontImpl(SessionPtr s, Reference<css::beans::XPropertySet> p) : s_(std::move(s)), props_(std::move(p)) {}
    float Size() override
    {
        return s_->Call([&] {
            float size = 0;
            props_->getPropertyValue("CharHeight") >>= size;
            return size;
        });
    }
    void SetSize(float points) override
    {
        s_->Call([&] { props_->setPropertyValue("CharHeight", Any(points)); });
    }

private:
    SessionPtr s_;
    Reference<css::beans::XPropertySet> props_;
};

class TextRangeImpl : public TextRange {
public:
    TextRangeImpl(SessionPtr s, Reference<css::drawing::XShape> shape) : s_(std::move(s)), shape_(std::move(shape)) {}
    std::string Text() override
    {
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
            const css::awt::Size size = shape_->getSize();
            const css::awt::Point position = shape_->getPosition();
            const char* const saved[] = {"TextAutoGrowHeight", "TextFitToSize", "TextMinimumFrameHeight",
                                         "TextMaximumFrameHeight"};
            std::vector<Any> values;
            for (const char* name : saved)
                values.push_back(props->getPropertyValue(OUString::createFromAscii(name)));
            props->setPropertyValue("TextFitToSize", Any(css::drawing::TextFitToSizeType_NONE));
            props->setPropertyValue("TextMinimumFrameHeight", Any(sal_Int32(0)));
            props->setPropertyValue("TextMaximumFrameHeight", Any(sal_Int32(1000000)));
            props->setPropertyValue("TextAutoGrowHeight", Any(true));
            // Seen once under load: a first reading taken before the shape
            // had grown. A reading only counts when the next one agrees.
            auto grown = [&] {
                shape_->setSize(css::awt::Size(size.Width, 1));
                return shape_->getSize().Height;
            };
            sal_Int32 needed = grown();
            for (int i = 0; i < 3; ++i) {
                const sal_Int32 again = grown();
                if (again == needed)
                    break;
                needed = again;
            }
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
    if (props.is() && props->getPropertySetInfo()->hasPropertyByName("IsEmptyPresentationObject"))
        props->getPropertyValue("IsEmptyPresentationObject") >>= empty;
    return empty;
}

class TextFrameImpl : public TextFrame {
public:
    TextFrameImpl(SessionPtr s, Reference<css::drawing::XShape> shape) : s_(std::move(s)), shape_(std::move(shape)) {}
    std::int32_t HasText() override
    {
        return s_->Call([&] {
            if (IsEmptyPlaceholder(Reference<css::beans::XPropertySet>(shape_, UNO_QUERY)))
                return 0;
            return Reference<css::text::XText>(shape_, UNO_QUERY_THROW)->getString().isEmpty() ? 0 : 1;
        });
    }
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
            if (TypeOf() != kShapePlaceholder)
                throw EngineError("This shape is not a placeholder.");
            return std::make_unique<PlaceholderFormatImpl>(PlaceholderKind(ShapeTypeName(shape_)));
        });
    }
    std::int32_t HasTextFrame() override
    {
        return s_->Call([&] { return Reference<css::text::XText>(shape_, UNO_QUERY).is() ? 1 : 0; });
    }
    std::unique_ptr<engine::TextFrame> TextFrame() override
    {
        if (!HasTextFrame())
            throw EngineError("This shape has no text frame.");
        return std::make_unique<TextFrameImpl>(s_, shape_);
    }
    float Height() override
    {
        return s_->Call([&] { return Points(shape_->getSize().Height); });
    }

private:
    std::int32_t TypeOf()
    {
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

class SlideRangeImpl : public SlideRange {
public:
    SlideRangeImpl(SessionPtr s, Reference<css::drawing::XDrawPage> page) : s_(std::move(s)), page_(std::move(page)) {}
    std::unique_ptr<engine::Shapes> Shapes() override
    {
        return std::make_unique<ShapesImpl>(s_, Reference<css::drawing::XShapes>(page_, UNO_QUERY_THROW));
    }
    std::unique_ptr<engine::SlideShowTransition> SlideShowTransition() override
    {
        return s_->Call([&] {
            return std::make_unique<TransitionImpl>(s_, Reference<css::beans::XPropertySet>(page_, UNO_QUERY_THROW));
        });
    }

private:
    SessionPtr s_;
    Reference<css::drawing::XDrawPage> page_;
};

class SlideImpl : public Slide {
public:
    SlideImpl(SessionPtr s, Reference<css::drawing::XDrawPage> page) : s_(std::move(s)), page_(std::move(page)) {}
    std::unique_ptr<engine::Shapes> Shapes() override
    {
        return std::make_unique<ShapesImpl>(s_, Reference<css::drawing::XShapes>(page_, UNO_QUERY_THROW));
    }
    std::unique_ptr<SlideRange> NotesPage() override
    {
        return s_->Call([&] {
            Reference<css::presentation::XPresentationPage> page(page_, UNO_QUERY_THROW);
            return std::make_unique<SlideRangeImpl>(s_, page->getNotesPage());
        });
    }

private:
    SessionPtr s_;
    Reference<css::drawing::XDrawPage> page_;
};

// Slide layouts by their number in the automation interface, as
// LibreOffice's own layout numbers.
sal_Int16 LayoutFor(std::int32_t layout)
{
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
    std::unique_ptr<Slide> Item(std::int32_t index) override
    {
        return std::make_unique<SlideImpl>(s_, Page(index));
    }
    std::unique_ptr<Slide> Add(std::int32_t index, std::int32_t layout) override
    {
        const sal_Int16 lo = LayoutFor(layout);
        return s_->Call([&] {
            const sal_Int32 count = pages_->getCount();
            // LibreOffice inserts after the page it is given.
            if (index < 2 || index > count + 1)
                throw EngineError("LibreOffice cannot insert a slide at position " + std::to_string(index) + ".");
            Reference<css::drawing::XDrawPage> page = pages_->insertNewByIndex(index - 2);
            Reference<css::beans::XPropertySet>(page, UNO_QUERY_THROW)->setPropertyValue("Layout", Any(lo));
            // The exporter fits the text itself; LibreOffice's own shrinking
            // would hide the size it chose.
            for (sal_Int32 i = 0; i < page->getCount(); ++i) {
                Reference<css::beans::XPropertySet> shape(page->getByIndex(i), UNO_QUERY);
                s_->Retain(shape);
                if (shape.is() && shape->getPropertySetInfo()->hasPropertyByName("TextFitToSize"))
                    shape->setPropertyValue("TextFitToSize", Any(css::drawing::TextFitToSizeType_NONE));
            }
            return std::make_unique<SlideImpl>(s_, page);
        });
    }
    std::unique_ptr<SlideRange> Range(std::int32_t index) override
    {
        return std::make_unique<SlideRangeImpl>(s_, Page(index));
    }

private:
    Reference<css::drawing::XDrawPage> Page(std::int32_t index)
    {
        return s_->Call([&] {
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
    float SlideWidth() override { return Points(Read("Width")); }
    float SlideHeight() override { return Points(Read("Height")); }

private:
    sal_Int32 Read(const char* name)
    {
        return s_->Call([&] {
            Reference<css::drawing::XDrawPages> pages = doc_->getDrawPages();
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
    explicit FileOutputStream(std::FILE* file) : file_(file) {}
    void SAL_CALL writeBytes(const Sequence<sal_Int8>& data) override
    {
        const std::size_t size = std::size_t(data.getLength());
        if (size > 0 && std::fwrite(data.getConstArray(), 1, size, file_) != size) {
            failed_ = true;
            throw css::io::IOException("The slides' PDF file could not be written.");
        }
    }
    void SAL_CALL flush() override {}
    void SAL_CALL closeOutput() override {}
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
        return s_->Call([&] { return std::make_unique<SlidesImpl>(s_, doc_->getDrawPages()); });
    }
    std::unique_ptr<engine::PageSetup> PageSetup() override { return std::make_unique<PageSetupImpl>(s_, doc_); }
    void ExportPdf(const std::string& fileName) override
    {
        // Opened here from the path's bytes: LibreOffice's own storing
        // refuses a document or a target whose name is not UTF-8.
        std::FILE* file = std::fopen(fileName.c_str(), "wb");
        if (!file)
            throw EngineError("The file " + fileName + " could not be written: " + std::strerror(errno) + ".");
        rtl::Reference<FileOutputStream> stream(new FileOutputStream(file));
        bool exported = false;
        try {
            exported = s_->Call([&] {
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
                Reference<css::document::XExporter> pdf(s_->Create("com.sun.star.document.PDFFilter"),
                                                        UNO_QUERY_THROW);
                pdf->setSourceDocument(Reference<css::lang::XComponent>(doc_, UNO_QUERY_THROW));
                return bool(Reference<css::document::XFilter>(pdf, UNO_QUERY_THROW)->filter(args));
            });
        } catch (...) {
            std::fclose(file);
            throw;
        }
        const bool written = stream->Written();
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
        const std::string absolute = std::filesystem::absolute(fileName, ec).string();
        if (ec)
            throw EngineError("The path " + fileName + " is not valid.");
        // Built from the path's bytes: a name that is not UTF-8 stays the same file.
        const OUString url = OUString::createFromAscii(FileUrl(absolute).c_str());
        return s_->Call([&] {
            auto args = SequenceOf<css::beans::PropertyValue>({
                Property("Hidden", Any(withWindow == 0)),
                Property("ReadOnly", Any(readOnly != 0)),
                // Never run a document's macros or ask about links.
                Property("MacroExecutionMode", Any(sal_Int16(0))),
                Property("UpdateDocMode", Any(sal_Int16(0))),
            });
            Reference<css::frame::XComponentLoader> loader(s_->desktop, UNO_QUERY_THROW);
            Reference<css::lang::XComponent> doc = loader->loadComponentFromURL(url, "_blank", 0, args);
            if (!doc.is())
                throw EngineError("LibreOffice could not open " + fileName + ".");
            Reference<css::util::XCloseable> closeable(doc, UNO_QUERY);
            if (closeable.is())
                s_->documents.push_back(closeable);
            Reference<css::lang::XServiceInfo> info(doc, UNO_QUERY);
            Reference<css::drawing::XDrawPagesSupplier> pages(doc, UNO_QUERY);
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
        if (shared_)
            s_->Release();
        else
            s_->Shutdown(kQuitGrace);
    }

    pid_t ProcessId() const { return s_->process ? s_->process->ProcessId() : -1; }
    std::string ProfileFolder() const { return s_->process ? s_->process->ProfileFolder() : std::string(); }

private:
    SessionPtr s_;
    bool shared_;
};

// Sets up our side of the bridge; false when the UNO runtime is missing.
bool PrepareRuntime()
{
    // The bridge writes to the engine's pipe; an engine that died must give
    // an error there, not end this program.
    struct sigaction current {};
    if (::sigaction(SIGPIPE, nullptr, &current) == 0 && current.sa_handler == SIG_DFL)
        std::signal(SIGPIPE, SIG_IGN);
    try {
        LocalContext();
        return true;
    } catch (const css::uno::Exception&) {
        return false;
    }
}

} // namespace

struct LibreOfficeFactory::Shared {
    SessionPtr session;
    int served = 0;
    // The engine of the last presentation, shared or not, and whether it
    // failed to start.
    std::weak_ptr<Session> last;
    bool startFailed = false;
};

LibreOfficeFactory::LibreOfficeFactory(LibreOfficeOptions options)
    : options_(std::move(options)), shared_(std::make_unique<Shared>())
{
    // Here, on the thread that makes the factory: the runtime's set-up
    // changes the environment, which must not happen while workers run.
    PrepareRuntime();
}

LibreOfficeFactory::~LibreOfficeFactory()
{
    if (shared_->session)
        shared_->session->Shutdown(kQuitGrace);
}

bool LibreOfficeFactory::EngineFailed()
{
    if (shared_->startFailed)
        return true;
    const SessionPtr session = shared_->last.lock();
    return session && (session->process->HasExited() || session->process->TimedOut());
}

std::unique_ptr<Application> LibreOfficeFactory::CreateApplication(std::uint32_t& failureCode)
{
    std::unique_ptr<Application> application = StartOrReuse(failureCode);
    shared_->startFailed = application == nullptr;
    return application;
}

std::unique_ptr<Application> LibreOfficeFactory::StartOrReuse(std::uint32_t& failureCode)
{
    // No engine is started or kept for a run that is being cancelled.
    if (RunCancelRequested()) {
        failureCode = kEngineNotAnswering;
        return nullptr;
    }
    if (options_.documentsPerEngine > 0 && shared_->session) {
        // A short probe: an engine that died or hangs between two
        // presentations is replaced without costing the next one.
        const auto probe = std::min<std::chrono::milliseconds>(options_.callLimit, std::chrono::seconds(30));
        if (shared_->served < options_.documentsPerEngine && shared_->session->Answers(probe)) {
            ++shared_->served;
            shared_->last = shared_->session;
            return std::make_unique<ApplicationImpl>(shared_->session, true);
        }
        shared_->session->Shutdown(kQuitGrace);
        shared_->session.reset();
    }
    if (!PrepareRuntime()) {
        failureCode = kRuntimeMissing;
        return nullptr;
    }
    Reference<css::uno::XComponentContext> local = LocalContext();
    auto session = std::make_shared<Session>();
    session->process = EngineProcess::Start(options_.program, options_.callLimit, failureCode);
    if (!session->process)
        return nullptr;

    // A first start makes the profile and may restart itself, so the pipe
    // can take several seconds to appear, and a first connection may drop.
    // Short pauses between tries: every millisecond of waiting past the
    // moment the engine answers is start-up time of every conversion.
    EngineProcess& process = *session->process;
    const auto until = std::chrono::steady_clock::now() + options_.startLimit;
    auto pause = std::chrono::milliseconds(10);
    Reference<css::bridge::XUnoUrlResolver> resolver;
    try {
        resolver.set(local->getServiceManager()->createInstanceWithContext("com.sun.star.bridge.UnoUrlResolver", local),
                     UNO_QUERY_THROW);
    } catch (const css::uno::Exception&) {
        failureCode = kRuntimeMissing;
        session->Shutdown(std::chrono::milliseconds(0));
        return nullptr;
    }
    const OUString url = FromUtf8(process.ConnectionUrl());
    while (!session->desktop.is()) {
        if (process.HasExited() || std::chrono::steady_clock::now() >= until || RunCancelRequested()) {
            failureCode = kEngineNotAnswering;
            session->Shutdown(std::chrono::milliseconds(0));
            return nullptr;
        }
        try {
            process.Arm(options_.startLimit);
            session->remote.set(resolver->resolve(url), UNO_QUERY_THROW);
            session->desktop.set(session->Create("com.sun.star.frame.Desktop"), UNO_QUERY_THROW);
            process.Disarm();
        } catch (const css::uno::Exception&) {
            process.Disarm();
            session->desktop.clear();
            session->remote.clear();
            std::this_thread::sleep_for(pause);
            pause = std::min(pause * 2, std::chrono::milliseconds(40));
        }
    }
    if (options_.documentsPerEngine > 0) {
        shared_->session = session;
        shared_->served = 1;
    }
    shared_->last = session;
    return std::make_unique<ApplicationImpl>(session, options_.documentsPerEngine > 0);
}

pid_t EngineProcessId(Application& application)
{
    auto* impl = dynamic_cast<ApplicationImpl*>(&application);
    return impl ? impl->ProcessId() : -1;
}

std::string EngineProfileFolder(Application& application)
{
    auto* impl = dynamic_cast<ApplicationImpl*>(&application);
    return impl ? impl->ProfileFolder() : std::string();
}

} // namespace slidewell::engine
