// The faces presentations name most are drawn with metric-compatible
// stand-ins, so text breaks into lines where LibreOffice's own PDF of the
// deck breaks it, and Japanese text is drawn.
#include "export/PdfPages.h"
#include "export/PresentationEngine.h"
#include "tests/export/EngineTestSupport.h"

#include <gtest/gtest.h>

namespace slidewell {
namespace {

using FontsOnLibreOffice = test::RealEngineTest;

// Runs of rows with dark pixels inside one rectangle: the lines of its text.
int TextLines(const DrawnPage& page, int left, int top, int width, int height)
{
    int lines = 0;
    bool inLine = false;
    for (int y = top; y < top + height && y < page.height; ++y) {
        bool ink = false;
        for (int x = left; x < left + width && x < page.width && !ink; ++x) {
            const std::uint8_t* p = page.pixels.get() + std::size_t(y) * page.stride + std::size_t(x) * 4;
            ink = p[0] + p[1] + p[2] < 384;
        }
        lines += ink && !inLine;
        inLine = ink;
    }
    return lines;
}

TEST_F(FontsOnLibreOffice, ParagraphsBreakAsInTheEnginesPdf)
{
    std::uint32_t code = 0;
    auto app = factory.CreateApplication(code);
    ASSERT_TRUE(app);
    auto presentation = app->Presentations()->Open(test::FixtureDeck("fonts"), 1, 0, 0);
    auto page = presentation->PageSetup();
    const double widthPt = page->SlideWidth(), heightPt = page->SlideHeight();
    const int w = 960, h = int(960 * heightPt / widthPt + 0.5);
    // Drawn as the slide pictures are: the engine's PDF page at the pixel size.
    const std::string pdf = dir / "fonts.pdf";
    presentation->ExportPdf(pdf);
    std::string error;
    const auto pages = PdfPages::Open(pdf, error);
    ASSERT_TRUE(pages) << error;
    DrawnPage image;
    ASSERT_TRUE(pages->Draw(0, w, h, image, error)) << error;

    // Boxes of 11 x 5.5 cm in two columns; the line counts LibreOffice's PDF
    // of this deck shows (Calibri and Cambria need four lines with wider faces).
    const char* faces[] = {"Calibri", "Cambria", "Arial", "Times New Roman", "Courier New", "Japanese"};
    const int expected[] = {3, 3, 3, 3, 2, 3};
    const double pxPerCm = w / (widthPt / 72 * 2.54);
    for (int i = 0; i < 6; ++i) {
        const double x = 1 + (i % 2) * 12, y = 1 + (i / 2) * 6;
        EXPECT_EQ(TextLines(image, int(x * pxPerCm), int(y * pxPerCm), int(11 * pxPerCm), int(5.5 * pxPerCm)),
                  expected[i])
            << faces[i];
    }
    page.reset();
    presentation.reset();
    app->Quit();
}

} // namespace
} // namespace slidewell
