#include "export/SlideExporter.h"

#include "base/MessageSink.h"
#include "base/ProgressSink.h"
#include "base/RunCancel.h"
#include "base/TextFormat.h"
#include "export/OutputNames.h"
#include "export/PageLinks.h"
#include "export/PdfPages.h"
#include "export/PictureFormat.h"
#include "export/PresentationEngine.h"
#include "export/SlideFrames.h"
#include "export/VectorFrames.h"
#include "image/SlidePicture.h"
#include "settings/ConversionSettings.h"
#include "export/SlideExportRecord.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <sys/stat.h>
#include <unistd.h>

namespace slidewell {

using namespace engine;

namespace {

// StepIt, pump, and tell whether the user cancelled.
bool CancelSeen(ProgressSink& progress)
{
    progress.StepIt();
    progress.PumpMessages(true);
    return progress.IsCancelled();
}

bool IsNotesBody(Shape& shape)
{
    if (shape.Type() != kShapePlaceholder)
        return false;
    if (shape.PlaceholderFormat()->Type() != kPlaceholderBody)
        return false;
    if (!shape.HasTextFrame())
        return false;
    return shape.TextFrame()->HasText() != 0;
}

// A slide after slide `index` holding the notes text, its font lowered until
// the text fits the body or the size drops below 6 points.
void InsertNotesSlide(Slides& slides, std::int32_t index, const std::string& notes)
{
    std::unique_ptr<Slide> added = slides.Add(index + 1, kLayoutText);
    std::unique_ptr<Shapes> shapes = added->Shapes();
    shapes->Item(1)->TextFrame()->TextRange()->SetText("Speaker Notes");
    std::unique_ptr<Shape> body = shapes->Item(2);
    std::unique_ptr<TextRange> text = body->TextFrame()->TextRange();
    text->SetText(notes);

    float needed = text->BoundHeight();
    while (body->Height() < needed) {
        std::unique_ptr<Font> font = text->Font();
        float size = font->Size() - 1;
        font->SetSize(size);
        if (size < 6)
            break;
        needed = text->BoundHeight();
    }
}

void AddNotesSlides(Slides& slides, ProgressSink& progress, bool& cancelled)
{
    for (std::int32_t i = 1; i <= slides.Count(); ++i) {
        progress.SetRange(0, slides.Count(), 1);
        if (CancelSeen(progress)) {
            cancelled = true;
            return;
        }
        std::unique_ptr<Shapes> notesShapes = slides.Item(i)->NotesPage()->Shapes();
        for (std::int32_t j = 1; j <= notesShapes->Count(); ++j) {
            std::unique_ptr<Shape> shape = notesShapes->Item(j);
            if (IsNotesBody(*shape))
                InsertNotesSlide(slides, i, shape->TextFrame()->TextRange()->Text());
        }
    }
}

std::int32_t WholeSeconds(float seconds)
{
    double cut = std::trunc(double(seconds));
    if (!(cut >= 0))
        return 0;
    if (cut > double(std::numeric_limits<std::int32_t>::max()))
        return std::numeric_limits<std::int32_t>::max();
    return static_cast<std::int32_t>(cut);
}

std::string SlideTitle(Slides& slides, std::int32_t index)
{
    std::unique_ptr<Shapes> shapes = slides.Range(index)->Shapes();
    if (!shapes->HasTitle())
        return {};
    std::unique_ptr<Shape> title = shapes->Title();
    if (!title->HasTextFrame())
        return {};
    std::unique_ptr<TextFrame> frame = title->TextFrame();
    if (!frame->HasText())
        return {};
    return frame->TextRange()->Text();
}

// Only this folder level; the parent is the temporary folder.
bool MakeWorkFolder(const std::string& workFolder, MessageSink& messages)
{
    if (::mkdir(workFolder.c_str(), 0700) == 0)
        return true;
    messages.ShowMessage("Create Temporary Failed!");
    return false;
}

// Each page's links onto its frame; the links the movie cannot keep are
// told in one message, a line each.
void ReadSlideLinks(const PdfPages& pages, std::vector<SlideFrame>& frames, MessageSink& messages)
{
    PageLinkContext context;
    context.slideCount = int(frames.size());
    std::string dropped;
    for (int i = 0; i < context.slideCount; ++i) {
        const std::vector<PageLink> links = pages.Links(i, context.pageWidth, context.pageHeight);
        for (std::size_t k = 0; k < links.size(); ++k) {
            std::string reason;
            if (std::optional<SlideLink> link = MapPageLink(links[k], context, reason))
                frames[std::size_t(i)].links.push_back(std::move(*link));
            else
                dropped += (dropped.empty() ? "" : "\n") + DroppedLinkLine(i + 1, int(k) + 1, links[k], reason);
        }
    }
    if (!dropped.empty())
        messages.ShowMessage(dropped);
}

// One PDF export of the open copy, then its pages drawn as the movie's
// frames. The engine's PDF draws gradients smoothly, where its picture
// filters lay stripes over them, and nothing uncompressed goes to disk.
bool ExportFrames(Presentation& presentation, const std::string& workFolder, const ConversionSettings& settings,
                  std::vector<SlideFrame>& frames, MessageSink& messages)
{
    std::unique_ptr<Slides> slides = presentation.Slides();
    const std::int32_t count = slides->Count();
    if (count < 1)
        return MakeWorkFolder(workFolder, messages);
    // Sharp: drawn at the largest size of the slide's own shape inside the
    // picture; else at 96 dpi (times the pixel ratio) and area-averaged into it.
    const FrameFormat picture = PictureFormat(settings);
    std::unique_ptr<PageSetup> page = presentation.PageSetup();
    const double width = page->SlideWidth(), height = page->SlideHeight();
    const int dotsPerInch = 96 * settings.PixelRatio;
    PixelSize size = settings.SharpFont ? FittedSize(width, height, picture.width, picture.height)
                                        : PixelSize{std::int32_t(std::lround(width * dotsPerInch / 72)),
                                                    std::int32_t(std::lround(height * dotsPerInch / 72))};
    // Vectors take the slide's own shape in the frame.
    const PixelSize vectorSize = FittedSize(width, height, settings.Width, settings.Height);
    size.width = std::max(size.width, std::int32_t(1));
    size.height = std::max(size.height, std::int32_t(1));

    if (!MakeWorkFolder(workFolder, messages))
        return false;
    const std::string pdf = workFolder + "/Slides.pdf";
    presentation.ExportPdf(pdf);
    std::string error;
    std::unique_ptr<PdfPages> pages = PdfPages::Open(pdf, error);
    bool ok = false;
    if (pages && pages->Count() != count)
        error = FormatText("The engine's PDF has %d pages for %d slides.", pages->Count(), int(count));
    else if (pages && settings.Vector) {
        std::vector<std::string> warnings;
        ok = DrawVectorFrames(pdf, vectorSize.width, vectorSize.height,
                              {settings.Width, settings.Height, settings.JpgQlt}, settings.PictureThreads, frames,
                              warnings, error);
        // One message for all, not one box per slide.
        std::string told;
        for (const std::string& warning : warnings)
            told += (told.empty() ? "" : "\n") + warning;
        if (!told.empty())
            messages.ShowMessage(told);
        // Pages that are no vector slide are drawn as pictures.
        if (ok && !warnings.empty())
            ok = DrawSlideFrames(*pages, size.width, size.height, picture, settings.PictureThreads, frames, error);
    } else if (pages)
        ok = DrawSlideFrames(*pages, size.width, size.height, picture, settings.PictureThreads, frames, error);
    if (ok) {
        const PixelPlace place = FittedPlace(size.width, size.height, settings.Width, settings.Height);
        for (SlideFrame& frame : frames)
            frame.place = {place.x, place.y, place.width, place.height};
        if (settings.Links)
            ReadSlideLinks(*pages, frames, messages);
    }
    pages.reset();
    ::unlink(pdf.c_str());
    // A cancelled run is no fault to report.
    if (!ok && !RunCancelRequested())
        messages.ShowMessage(error);
    return ok;
}

} // namespace

bool ExportSlides(const std::string& sourcePath, const std::string& workFolder, const ConversionSettings& settings,
                  SlideExportRecord& record, ProgressSink& progress, MessageSink& messages,
                  ApplicationFactory& engine)
{
    // Checked before the engine renders anything at that size.
    if (!FrameSizeAllowed(settings.Width, settings.Height)) {
        messages.ShowMessage(FrameSizeRefusal(settings.Width, settings.Height));
        return false;
    }
    std::uint32_t failure = 0;
    std::unique_ptr<Application> app = engine.CreateApplication(failure);
    if (!app) {
        // A run being cancelled starts no engine; that is no installation fault.
        if (RunCancelRequested())
            return false;
        messages.ShowMessage(FormatText("Have you installed LibreOffice Impress?\n\nError Code:0x%08lx.",
                                        static_cast<unsigned long>(failure)));
        return false;
    }

    // Declared after the application so that they are released before it.
    // Read-only: the notes slides live only in the engine's copy, which is
    // never saved, and a source nobody may write (read-only media, another
    // user's file) still opens.
    std::unique_ptr<Presentation> presentation = app->Presentations()->Open(sourcePath, 1, 0, 0);
    std::unique_ptr<Slides> slides = presentation->Slides();

    if (settings.Notes) {
        progress.SetStatusText(FormatText("Analysing Speaker Notes of File:\n%s", sourcePath.c_str()));
        bool cancelled = false;
        AddNotesSlides(*slides, progress, cancelled);
        if (cancelled)
            return false;
        progress.SetStatusText(FormatText("Converting File:\n%s", sourcePath.c_str()));
        progress.SetPos(0);
    }

    int total = slides->Count() + 1;
    total += settings.InsHelp == 1;
    total += record.readTimings != 0;
    total += settings.BlankEnd == 1;
    total += record.readTitles != 0;
    progress.SetRange(0, total, 1);

    if (record.readTimings) {
        const std::int32_t count = slides->Count();
        for (std::int32_t i = 1; i <= count; ++i)
            record.timings.push_back(WholeSeconds(slides->Range(i)->SlideShowTransition()->AdvanceTime()));
        for (std::int32_t& t : record.timings) {
            if (t == 0)
                t = 1;
        }
        if (CancelSeen(progress))
            return false;
    }

    if (record.readTitles) {
        const std::int32_t count = slides->Count();
        for (std::int32_t i = 1; i <= count; ++i)
            record.titles.push_back(SlideTitle(*slides, i));
        MakeNamesFromTitles(record.titles);
        if (CancelSeen(progress))
            return false;
    }

    if (CancelSeen(progress))
        return false;

    if (!ExportFrames(*presentation, workFolder, settings, record.frames, messages))
        return false;

    app->Quit();
    return true;
}

} // namespace slidewell
