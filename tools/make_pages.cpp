// Writes the two pages that the program carries as placeable metafiles: the
// navigation help page and the blank end page (10 by 7.5 inches at 576 units
// per inch, drawn in a 3001 by 2251 window).
//
//   slidewell_make_pages <help page file> <end page file>

#include "image/WmfWriter.h"

#include <cstdio>
#include <string>
#include <vector>

using slidewell::WmfWriter;

namespace {

// Every page draws in this logical window. NewPage stretches it over the 5760 by 4320 frame, so
// one window unit is about 1.92 frame units across.
constexpr int kWindowWidth = 3001;
constexpr int kWindowHeight = 2251;

// GDI constants used below.
constexpr int kTransparent = 1;
constexpr int kAnisotropic = 8;
constexpr int kAlignLeftTop = 0;
constexpr int kAlignRightTop = 2;
constexpr int kAlignCenterTop = 6;
constexpr int kPenSolid = 0;
constexpr int kPenNull = 5;
constexpr int kBrushSolid = 0;
constexpr int kBrushNull = 1;
constexpr int kBold = 700;
constexpr int kNormal = 400;

// Anisotropic mapping scales x and y separately onto the frame. A transparent background keeps
// text from leaving a filled box behind it.
WmfWriter NewPage()
{
    WmfWriter w(0, 0, 5760, 4320, 576);
    w.SetMapMode(kAnisotropic);
    w.SetWindowOrg(0, 0);
    w.SetWindowExt(kWindowWidth, kWindowHeight);
    w.SetBkMode(kTransparent);
    return w;
}

// With a null pen only the brush paints. The rectangle runs one unit past the window on the right
// and bottom because GDI rectangles leave out those edges.
void FillPage(WmfWriter& w, std::uint32_t colour)
{
    int pen = w.CreatePen(kPenNull, 0, colour);
    int brush = w.CreateBrush(kBrushSolid, colour);
    w.SelectObject(pen);
    w.SelectObject(brush);
    w.Rectangle(0, 0, kWindowWidth + 1, kWindowHeight + 1);
    w.DeleteObject(brush);
    w.DeleteObject(pen);
}

std::vector<std::uint8_t> HelpPage()
{
    const std::uint32_t ink = WmfWriter::Rgb(0, 51, 102);
    const std::uint32_t text = WmfWriter::Rgb(40, 40, 40);
    const std::uint32_t tan = WmfWriter::Rgb(210, 180, 140);
    const std::uint32_t blue = WmfWriter::Rgb(91, 141, 214);
    const std::uint32_t white = WmfWriter::Rgb(255, 255, 255);

    WmfWriter w = NewPage();
    FillPage(w, white);

    // A negative height asks for a character height of 100 units rather than a cell height.
    int titleFont = w.CreateFont(-100, kBold, false, "Verdana");
    w.SelectObject(titleFont);
    w.SetTextColor(ink);
    w.SetTextAlign(kAlignCenterTop);
    // Centre-aligned at 3001/2 = 1500.
    w.TextOut(kWindowWidth / 2, 110, "Navigate slides without the visible controller");

    // A slide seen from above: the left third goes back, the rest goes forward.
    const int left = 1050, top = 380, right = 1950, bottom = 1055;
    // 1050 + 900/3 = 1350, so tan runs from 1050 to 1350 and blue from 1350 to 1950.
    const int split = left + (right - left) / 3;
    int frame = w.CreatePen(kPenSolid, 8, ink);
    int tanBrush = w.CreateBrush(kBrushSolid, tan);
    int blueBrush = w.CreateBrush(kBrushSolid, blue);
    int noPen = w.CreatePen(kPenNull, 0, ink);
    w.SelectObject(noPen);
    w.SelectObject(tanBrush);
    w.Rectangle(left, top, split, bottom);
    w.SelectObject(blueBrush);
    w.Rectangle(split, top, right, bottom);
    w.SelectObject(frame);
    // A hollow brush lets the framing rectangle draw only its outline over the two fills.
    int hollow = w.CreateBrush(kBrushNull, 0);
    w.SelectObject(hollow);
    w.Rectangle(left, top, right, bottom);
    w.MoveTo(split, top);
    w.LineTo(split, bottom);

    // Arrows pointing back and forward, one in each area.
    int whiteBrush = w.CreateBrush(kBrushSolid, white);
    w.SelectObject(noPen);
    w.SelectObject(whiteBrush);
    const int cy = (top + bottom) / 2;
    // cy = 717, lx = 1230 and rx = 1650. Each arrow is a triangle 150 wide and 220 tall, and both
    // go into one record.
    const int lx = (left + split) / 2 + 30, rx = (split + right) / 2;
    w.PolyPolygon({{{lx - 90, cy}, {lx + 60, cy - 110}, {lx + 60, cy + 110}},
                   {{rx + 90, cy}, {rx - 60, cy - 110}, {rx - 60, cy + 110}}});

    // Leader lines from the texts to the areas they name.
    int leader = w.CreatePen(kPenSolid, 4, text);
    w.SelectObject(leader);
    // Each leader stops 45 units inside the slide edge, where the 40-unit dot drawn next is
    // centred.
    w.Polyline({{980, 720}, {left + 45, 720}});
    w.Polyline({{2020, 720}, {right - 45, 720}});
    int dot = w.CreateBrush(kBrushSolid, text);
    w.SelectObject(dot);
    w.Ellipse(left + 25, 700, left + 65, 740);
    w.Ellipse(right - 65, 700, right - 25, 740);

    int labelBold = w.CreateFont(-62, kBold, false, "Arial");
    int label = w.CreateFont(-62, kNormal, false, "Arial");
    w.SetTextColor(text);
    // Right-aligned labels end at 950 and left-aligned ones start at 2050, 30 units clear of the
    // leader ends at 980 and 2020.
    w.SetTextAlign(kAlignRightTop);
    w.SelectObject(labelBold);
    w.TextOut(950, 610, "To go to the previous page");
    w.SelectObject(label);
    w.TextOut(950, 740, "Please click the tan area");
    w.SetTextAlign(kAlignLeftTop);
    w.SelectObject(labelBold);
    w.TextOut(2050, 610, "To go to the next page");
    w.SelectObject(label);
    w.TextOut(2050, 740, "Please click the blue area");

    // The keyboard shortcuts in a two-column box.
    w.SelectObject(titleFont);
    w.SetTextColor(ink);
    w.SetTextAlign(kAlignCenterTop);
    w.ExtTextOut(kWindowWidth / 2, 1210, "Navigation keyboard shortcuts");

    int boxPen = w.CreatePen(kPenSolid, 4, WmfWriter::Rgb(170, 180, 195));
    int boxBrush = w.CreateBrush(kBrushSolid, WmfWriter::Rgb(238, 242, 248));
    w.SelectObject(boxPen);
    w.SelectObject(boxBrush);
    // The box spans 1400 to 2120. Five rows from 1460 in steps of 128 put the last row at 1972.
    w.RoundRect(560, 1400, 2440, 2120, 90, 90);

    static const char* const rows[][2] = {
        {"Previous page", "Left arrow, Backspace"},
        {"Next page", "Right arrow, Space, Enter"},
        {"First page", "Up arrow, Page up"},
        {"Last page", "Down arrow, Page down"},
        {"Auto Play / Pause", "P"},
    };
    int bullet = w.CreateBrush(kBrushSolid, blue);
    w.SelectObject(noPen);
    w.SelectObject(bullet);
    w.SetTextAlign(kAlignLeftTop);
    w.SetTextColor(text);
    int y = 1460;
    for (const auto& row : rows) {
        // Each bullet is a 40-unit circle starting 22 units below the row's top.
        w.Ellipse(700, y + 22, 740, y + 62);
        w.SelectObject(labelBold);
        w.TextOut(790, y, row[0]);
        w.SelectObject(label);
        w.ExtTextOut(1560, y, row[1]);
        y += 128;
    }
    return w.Finish();
}

std::vector<std::uint8_t> EndPage()
{
    WmfWriter w = NewPage();
    FillPage(w, WmfWriter::Rgb(0, 0, 0));
    int font = w.CreateFont(-56, kBold, false, "Verdana");
    w.SelectObject(font);
    w.SetTextColor(WmfWriter::Rgb(255, 255, 255));
    w.SetTextAlign(kAlignCenterTop);
    w.TextOut(kWindowWidth / 2, 90, "End of slide show");
    return w.Finish();
}

// Returns false if the file cannot be opened, fewer bytes are written, or closing fails. The file
// is closed even after a short write.
bool Write(const char* path, const std::vector<std::uint8_t>& bytes)
{
    std::FILE* f = std::fopen(path, "wb");
    if (!f)
        return false;
    bool ok = std::fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
    return std::fclose(f) == 0 && ok;
}

} // namespace

int main(int argc, char** argv)
{
    if (argc != 3) {
        std::fprintf(stderr, "usage: %s <help page> <end page>\n", argv[0]);
        return 2;
    }
    // The end page is written only after the help page succeeds. A failure prints the C library's
    // last error and exits with 1.
    if (!Write(argv[1], HelpPage()) || !Write(argv[2], EndPage())) {
        std::perror("slidewell_make_pages");
        return 1;
    }
    return 0;
}
