// Build tool: draws the desktop program's skin (background, button states
// and masks, banner, icon) and the pictures of the help file.
// Usage: slidewell_draw_skin OUTDIR
#include <QDir>
#include <QGuiApplication>
#include <QImage>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QRadialGradient>
#include <cstdio>
#include <functional>

namespace {

// Palette.
const QColor kNavyTop(0x17, 0x22, 0x40);
// Colours shared by the background, the buttons and the banner.
const QColor kNavyBottom(0x1C, 0x30, 0x58);
const QColor kTeal(0x2B, 0xB3, 0xA3);
const QColor kTealDark(0x1A, 0x8C, 0x84);
const QColor kCoral(0xFF, 0x7A, 0x59);
const QColor kPaper(0xEE, 0xF2, 0xF7);
const QColor kCard(0xFF, 0xFF, 0xFF);
const QColor kCardLine(0xD3, 0xDA, 0xE4);
const QColor kInk(0x1F, 0x29, 0x37);
const QColor kInkSoft(0x6B, 0x75, 0x85);
const QColor kOutline(0x0D, 0x16, 0x2A);

// Pixel size of the window background; the button rectangles below are given in these coordinates.
constexpr int kWidth = 593;
constexpr int kHeight = 403;
// Width of the navy sidebar at the window's left edge.
constexpr int kSidebar = 214;

// Output folder, set by main before any Save runs.
QString g_out;

// Converts to 24-bit RGB before saving, so any transparency is flattened. Premultiplied pixels
// with no alpha come out black.
bool Save(const QImage& image, const QString& name)
{
    const QString path = g_out + "/" + name;
    if (!image.convertToFormat(QImage::Format_RGB888).save(path, "PNG")) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(path));
        return false;
    }
    return true;
}

// The pixel size is cut to a whole number, so 11.5 gives 11. Hinting is turned off so glyph shapes
// follow the outlines rather than the pixel grid.
QFont Font(const char* family, double pixels, bool bold = false, double spacing = 0)
{
    QFont f(QString::fromLatin1(family));
    f.setPixelSize(static_cast<int>(pixels));
    f.setBold(bold);
    f.setHintingPreference(QFont::PreferNoHinting);
    f.setStyleStrategy(QFont::PreferAntialias);
    if (spacing != 0)
        f.setLetterSpacing(QFont::AbsoluteSpacing, spacing);
    return f;
}

// Round caps and joins keep the short glyph strokes soft at their ends.
QPen Stroke(const QColor& c, double width)
{
    return QPen(c, width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin);
}

// Glyphs, drawn in a box of the given size centred at c.
enum class Glyph { None, NewPage, Folder, Disk, Plus, Minus, Play, Sliders, Info, Question, Cross, Line };

// Saves the painter's state and restores it at the end, so the translation, scale, pen and brush
// set here never leak to the caller.
void DrawGlyph(QPainter& p, Glyph glyph, QPointF c, double s, const QColor& colour)
{
    p.save();
    p.translate(c);
    // Every glyph is drawn on a 24-unit grid centred at 0. For s = 22 the scale is 22/24 ≈ 0.917,
    // so the 1.9-unit pen becomes about 1.74 pixels.
    p.scale(s / 24.0, s / 24.0); // drawn on a 24-unit grid centred at 0
    p.setPen(Stroke(colour, 1.9));
    p.setBrush(Qt::NoBrush);
    switch (glyph) {
    case Glyph::NewPage: {
        QPainterPath page;
        page.moveTo(-7, -10);
        page.lineTo(3, -10);
        page.lineTo(8, -5);
        page.lineTo(8, 10);
        page.lineTo(-7, 10);
        page.closeSubpath();
        p.drawPath(page);
        // The folded corner: a line down from the top edge and across to the right side.
        p.drawPolyline(QPolygonF({QPointF(3, -10), QPointF(3, -5), QPointF(8, -5)}));
        p.drawLine(QPointF(-3, 3), QPointF(4, 3));
        p.drawLine(QPointF(0.5, -0.5), QPointF(0.5, 6.5));
        break;
    }
    case Glyph::Folder: {
        QPainterPath back;
        back.moveTo(-10, 8);
        back.lineTo(-10, -8);
        back.lineTo(-3, -8);
        back.lineTo(-1, -5);
        back.lineTo(9, -5);
        back.lineTo(9, -1);
        p.drawPath(back);
        QPainterPath front;
        front.moveTo(-10, 8);
        front.lineTo(-6, -1);
        front.lineTo(12, -1);
        front.lineTo(8, 8);
        front.closeSubpath();
        p.drawPath(front);
        break;
    }
    case Glyph::Disk: {
        QPainterPath body;
        body.moveTo(-9, -10);
        body.lineTo(6, -10);
        body.lineTo(10, -6);
        body.lineTo(10, 10);
        body.lineTo(-9, 10);
        body.closeSubpath();
        p.drawPath(body);
        p.drawRect(QRectF(-5, -10, 9, 6));
        p.drawRect(QRectF(-5, 2, 11, 8));
        break;
    }
    case Glyph::Plus:
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.drawLine(QPointF(-5, 0), QPointF(5, 0));
        p.drawLine(QPointF(0, -5), QPointF(0, 5));
        break;
    case Glyph::Minus:
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.drawLine(QPointF(-5, 0), QPointF(5, 0));
        break;
    case Glyph::Play: {
        QPainterPath tri;
        tri.moveTo(-5, -8);
        tri.lineTo(8, 0);
        tri.lineTo(-5, 8);
        tri.closeSubpath();
        // The play triangle is the only glyph filled as well as stroked.
        p.setBrush(colour);
        p.drawPath(tri);
        break;
    }
    case Glyph::Sliders:
        // Three tracks at y = -7, 0 and 7. The knobs sit at x = 4, -3 and 2 (4 - i, except the
        // middle one).
        for (int i = 0; i < 3; ++i) {
            const double y = -7 + i * 7;
            const double knob = i == 1 ? -3 : 4 - i;
            p.drawLine(QPointF(-10, y), QPointF(10, y));
            p.setBrush(colour);
            p.drawEllipse(QPointF(knob, y), 2.6, 2.6);
            p.setBrush(Qt::NoBrush);
        }
        break;
    case Glyph::Info:
        p.drawEllipse(QPointF(0, 0), 10, 10);
        p.drawLine(QPointF(0, -1), QPointF(0, 5.5));
        p.setBrush(colour);
        // The dot is filled without a pen, so it keeps its 1.4-unit radius.
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(0, -5), 1.4, 1.4);
        break;
    case Glyph::Question: {
        p.drawEllipse(QPointF(0, 0), 10, 10);
        QPainterPath q;
        q.moveTo(-3.6, -3.2);
        q.cubicTo(-3.6, -7.5, 3.8, -7.5, 3.8, -3.2);
        q.cubicTo(3.8, -0.6, 0, -0.4, 0, 2.2);
        p.drawPath(q);
        p.setBrush(colour);
        p.setPen(Qt::NoPen);
        p.drawEllipse(QPointF(0, 5.8), 1.4, 1.4);
        break;
    }
    case Glyph::Cross:
        p.drawLine(QPointF(-5, -5), QPointF(5, 5));
        p.drawLine(QPointF(-5, 5), QPointF(5, -5));
        break;
    case Glyph::Line:
        p.drawLine(QPointF(-5, 0), QPointF(5, 0));
        break;
    case Glyph::None:
        break;
    }
    p.restore();
}

// The program's mark: a slide with a play triangle on a teal-to-navy tile.
void DrawMark(QPainter& p, const QRectF& r)
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing);
    // The mark is laid out on a 64-unit grid. A 36-pixel tile gives u = 0.5625, and the 240-pixel
    // icon gives u = 3.75.
    const double u = r.width() / 64.0;
    QLinearGradient tile(r.topLeft(), r.bottomRight());
    tile.setColorAt(0, QColor(0x3C, 0xCF, 0xB9));
    tile.setColorAt(1, QColor(0x1D, 0x4E, 0x89));
    p.setPen(Qt::NoPen);
    p.setBrush(tile);
    p.drawRoundedRect(r, 14 * u, 14 * u);
    // Slide card with a shadow.
    QRectF card(r.left() + 11 * u, r.top() + 15 * u, 42 * u, 31 * u);
    p.setBrush(QColor(0x0E, 0x2A, 0x4A, 90));
    // The shadow is the same card shifted down 2.5 units in translucent navy, drawn before the
    // white card.
    p.drawRoundedRect(card.translated(0, 2.5 * u), 4 * u, 4 * u);
    p.setBrush(QColor(0xFF, 0xFF, 0xFF));
    p.drawRoundedRect(card, 4 * u, 4 * u);
    QPainterPath tri;
    const QPointF c = card.center();
    tri.moveTo(c.x() - 6 * u, c.y() - 8 * u);
    tri.lineTo(c.x() + 9 * u, c.y());
    tri.lineTo(c.x() - 6 * u, c.y() + 8 * u);
    tri.closeSubpath();
    p.setBrush(kCoral);
    p.drawPath(tri);
    // Stand of the slide screen.
    p.setBrush(QColor(0xFF, 0xFF, 0xFF, 220));
    p.drawRoundedRect(QRectF(c.x() - 1.5 * u, card.bottom(), 3 * u, 7 * u), 1 * u, 1 * u);
    p.drawRoundedRect(QRectF(c.x() - 9 * u, card.bottom() + 6 * u, 18 * u, 3 * u), 1.5 * u, 1.5 * u);
    p.restore();
}

QImage Background()
{
    QImage image(kWidth, kHeight, QImage::Format_ARGB32_Premultiplied);
    // Black stays only outside the rounded outline, because everything after this point is clipped
    // to that outline.
    image.fill(Qt::black); // cut away as the window's outside
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);

    // The half-pixel inset centres 1-pixel strokes on pixel rows and columns, so the outline
    // stroke is crisp.
    const QRectF whole(0.5, 0.5, kWidth - 1, kHeight - 1);
    QPainterPath outline;
    outline.addRoundedRect(whole, 14, 14);
    // The clip keeps the paper, sidebar and glow inside the rounded corners until clipping is
    // switched off below.
    p.setClipPath(outline);
    p.fillRect(image.rect(), kPaper);

    // Sidebar.
    QLinearGradient side(0, 0, 0, kHeight);
    side.setColorAt(0, kNavyTop);
    side.setColorAt(1, kNavyBottom);
    p.fillRect(QRectF(0, 0, kSidebar, kHeight), side);
    QRadialGradient glow(QPointF(40, 30), 180);
    glow.setColorAt(0, QColor(0x2B, 0xB3, 0xA3, 60));
    glow.setColorAt(1, QColor(0x2B, 0xB3, 0xA3, 0));
    // The glow is limited to the top 220 rows of the sidebar and fades to no alpha at radius 180.
    p.fillRect(QRectF(0, 0, kSidebar, 220), glow);

    // Brand.
    DrawMark(p, QRectF(20, 20, 36, 36));
    p.setPen(QColor(0xFF, 0xFF, 0xFF));
    p.setFont(Font("DejaVu Sans", 22, true));
    p.drawText(QPointF(66, 42), QStringLiteral("Slidewell"));
    p.setPen(QColor(0x9F, 0xD9, 0xD1));
    p.setFont(Font("Liberation Sans", 11, false, 0.3));
    p.drawText(QPointF(67, 58), QStringLiteral("PowerPoint to Flash"));

    p.setPen(QColor(0x8C, 0x9B, 0xB8));
    p.setFont(Font("Liberation Sans", 9, true, 1.2));
    p.drawText(QPointF(22, 88), QStringLiteral("PROJECT"));
    p.drawText(QPointF(22, 159), QStringLiteral("FILES"));
    p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 28), 1));
    // The .5 puts the 1-pixel separator exactly on one pixel row.
    p.drawLine(QPointF(18, 336.5), QPointF(196, 336.5));

    // Content: heading, list card, output card.
    p.setPen(kInk);
    p.setFont(Font("DejaVu Sans", 16, true));
    p.drawText(QPointF(234, 60), QStringLiteral("Presentations"));
    p.setPen(kInkSoft);
    p.setFont(Font("Liberation Sans", 11.5));
    p.drawText(QPointF(235, 78), QStringLiteral("Add .ppt or .pps files, set the options, then convert."));

    // Three translucent layers, each grown by i and pushed 2 pixels down, stack into a shadow that
    // is darkest next to the card. The white card with its border is drawn over them.
    auto card = [&](const QRectF& r) {
        p.setPen(Qt::NoPen);
        for (int i = 3; i >= 1; --i) {
            p.setBrush(QColor(0x1C, 0x30, 0x58, 10));
            p.drawRoundedRect(r.adjusted(-i, -i + 2, i, i + 2), 10 + i, 10 + i);
        }
        p.setBrush(kCard);
        p.setPen(QPen(kCardLine, 1));
        p.drawRoundedRect(r, 10, 10);
    };
    card(QRectF(230.5, 90.5, 351, 240));
    card(QRectF(230.5, 340.5, 351, 52));
    p.setPen(kInkSoft);
    p.setFont(Font("Liberation Sans", 9, true, 1.2));
    p.drawText(QPointF(244, 358), QStringLiteral("OUTPUT FOLDER"));

    // Clipping is switched off so the outline stroke is drawn whole, not cut in half by its own
    // clip path.
    p.setClipping(false);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(kOutline, 1.2));
    p.drawPath(outline);
    p.end();
    return image;
}

enum class Style { Tile, Accent, Pill, Round, Chrome, ChromeClose, Card };
enum class State { Normal, Pressed, Hover };

// normal, pressed, hover and mask are the numbers in the output file names bitmapN.png. rect is in
// window coordinates. A null caption draws the glyph alone.
struct Button {
    int normal, pressed, hover, mask;
    QRect rect;
    Style style;
    Glyph glyph;
    const char* caption;
};

// The shape each style fills within the button's rectangle (local coordinates).
QPainterPath Shape(Style style, const QSizeF& size)
{
    QPainterPath path;
    // Inset by half a pixel, like the window outline, so the 1-pixel edge stays inside the image.
    const QRectF r(0.5, 0.5, size.width() - 1, size.height() - 1);
    switch (style) {
    case Style::Chrome:
    case Style::ChromeClose:
        path.addEllipse(r);
        break;
    case Style::Accent:
    case Style::Pill:
        // Accent and Pill round their ends with a radius of half the height, giving a capsule.
        path.addRoundedRect(r, r.height() / 2, r.height() / 2);
        break;
    case Style::Card:
        path.addRoundedRect(r, 7, 7);
        break;
    // Covers Tile and Round.
    default:
        path.addRoundedRect(r, 10, 10);
        break;
    }
    return path;
}

void DrawFace(QPainter& p, const Button& b, State state)
{
    const QSizeF size = b.rect.size();
    const QPainterPath shape = Shape(b.style, size);
    const bool down = state == State::Pressed;
    // Pressing moves only the glyph and caption down one pixel; the shape stays in place.
    const QPointF shift = down ? QPointF(0, 1) : QPointF(0, 0);
    // Default ink, translucent white, which states and styles below may replace.
    QColor ink = QColor(0xFF, 0xFF, 0xFF, 225);

    switch (b.style) {
    case Style::Tile:
    case Style::Pill:
    case Style::Round:
        if (state == State::Normal) {
            p.setBrush(QColor(0xFF, 0xFF, 0xFF, 16));
            p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 30), 1));
        } else if (state == State::Hover) {
            p.setBrush(QColor(0x2B, 0xB3, 0xA3, 60));
            p.setPen(QPen(kTeal, 1.2));
            ink = Qt::white;
        } else {
            p.setBrush(QColor(0x2B, 0xB3, 0xA3, 120));
            p.setPen(QPen(kTealDark, 1.2));
            ink = Qt::white;
        }
        p.drawPath(shape);
        break;
    case Style::Accent: {
        QLinearGradient g(0, 0, 0, size.height());
        if (state == State::Normal) {
            g.setColorAt(0, QColor(0x3A, 0xC9, 0xB6));
            g.setColorAt(1, QColor(0x1F, 0x9C, 0x8E));
        } else if (state == State::Hover) {
            g.setColorAt(0, QColor(0x52, 0xDB, 0xC6));
            g.setColorAt(1, QColor(0x27, 0xAE, 0x9E));
        } else {
            g.setColorAt(0, QColor(0x1A, 0x8C, 0x80));
            g.setColorAt(1, QColor(0x22, 0x9F, 0x91));
        }
        p.setBrush(g);
        p.setPen(QPen(state == State::Hover ? QColor(0x9B, 0xF0, 0xE2) : QColor(0x15, 0x76, 0x6C), 1));
        p.drawPath(shape);
        ink = Qt::white;
        break;
    }
    case Style::Chrome:
    case Style::ChromeClose:
        ink = QColor(0x4B, 0x55, 0x63);
        // In the normal state the chrome buttons draw no shape at all, so the window shows through
        // and only the glyph appears.
        if (state != State::Normal) {
            const bool close = b.style == Style::ChromeClose;
            p.setPen(Qt::NoPen);
            p.setBrush(close ? (down ? QColor(0xC9, 0x37, 0x3C) : QColor(0xE5, 0x48, 0x4D))
                             : (down ? QColor(0xC5, 0xCD, 0xD9) : QColor(0xDC, 0xE2, 0xEA)));
            p.drawPath(shape);
            if (close)
                ink = Qt::white;
        }
        break;
    case Style::Card:
        p.setPen(QPen(state == State::Normal ? kCardLine : kTeal, 1));
        p.setBrush(state == State::Normal ? QColor(0xF3, 0xF6, 0xFA)
                   : state == State::Hover ? QColor(0xDD, 0xF4, 0xF1)
                                           : QColor(0xC4, 0xEA, 0xE5));
        p.drawPath(shape);
        ink = state == State::Normal ? QColor(0x37, 0x41, 0x51) : QColor(0x14, 0x6F, 0x67);
        break;
    }

    // The area that the glyph and caption are placed in, already shifted for the pressed state.
    const QRectF area = QRectF(QPointF(0, 0), size).translated(shift);
    if (!b.caption) {
        DrawGlyph(p, b.glyph, area.center(), b.style == Style::Chrome || b.style == Style::ChromeClose ? 22 : 22, ink);
        return;
    }
    const QString caption = QString::fromLatin1(b.caption);
    // Tiles put the glyph near the top and the caption in a 16-pixel band below it.
    if (b.style == Style::Tile) {
        DrawGlyph(p, b.glyph, QPointF(area.center().x(), area.top() + 19), 21, ink);
        p.setPen(ink);
        p.setFont(Font("Liberation Sans", 11.5, true));
        p.drawText(QRectF(area.left(), area.top() + 31, area.width(), 16), Qt::AlignHCenter | Qt::AlignVCenter,
                   caption);
        return;
    }
    // Glyph and caption side by side, centred as a group.
    const QFont font = b.style == Style::Accent ? Font("DejaVu Sans", 15, true) : Font("Liberation Sans", 11.5, true);
    const double glyphSize = b.style == Style::Accent ? 20 : 13;
    const double gap = b.style == Style::Accent ? 9 : 4;
    const double textWidth = QFontMetricsF(font).horizontalAdvance(caption);
    const double total = glyphSize + gap + textWidth;
    const double left = area.center().x() - total / 2;
    // The glyph sits at the group's left, centred within its own glyphSize width.
    DrawGlyph(p, b.glyph, QPointF(left + glyphSize / 2, area.center().y()), glyphSize, ink);
    p.setPen(ink);
    p.setFont(font);
    p.drawText(QRectF(left + glyphSize + gap, area.top(), textWidth + 2, area.height()),
               Qt::AlignLeft | Qt::AlignVCenter, caption);
}

// One state: the background under the button with the face drawn over it,
// so that edges blend exactly into the window.
QImage Face(const QImage& background, const Button& b, State state)
{
    // A copy of the background under the button is the base, so antialiased edges blend with the
    // pixels the window really shows there.
    QImage image = background.copy(b.rect).convertToFormat(QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    DrawFace(p, b, state);
    return image;
}

// White outside the shape, black inside (edge pixels included).
QImage Mask(const Button& b)
{
    QImage cover(b.rect.size(), QImage::Format_ARGB32_Premultiplied);
    cover.fill(Qt::transparent);
    {
        QPainter p(&cover);
        p.setRenderHint(QPainter::Antialiasing);
        // The 1-pixel pen adds a half pixel around the fill, so edge pixels count as inside.
        p.setPen(QPen(Qt::black, 1));
        p.setBrush(Qt::black);
        p.drawPath(Shape(b.style, b.rect.size()));
    }
    QImage mask(b.rect.size(), QImage::Format_RGB32);
    for (int y = 0; y < mask.height(); ++y)
        for (int x = 0; x < mask.width(); ++x)
            mask.setPixel(x, y, qAlpha(cover.pixel(x, y)) > 0 ? 0xFF000000 : 0xFFFFFFFF);
    return mask;
}

QImage Banner()
{
    QImage image(400, 92, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    QLinearGradient g(0, 0, image.width(), image.height());
    g.setColorAt(0, kNavyTop);
    g.setColorAt(1, QColor(0x1D, 0x4E, 0x89));
    // The gradient covers the whole image, so the unfilled image needs no clearing first.
    p.fillRect(image.rect(), g);
    // Soft slides fanning out on the right.
    for (int i = 0; i < 4; ++i) {
        p.save();
        p.translate(352 + i * 12, 46);
        p.rotate(-14 + i * 9);
        p.setPen(QPen(QColor(0xFF, 0xFF, 0xFF, 50), 1));
        p.setBrush(QColor(0x2B, 0xB3, 0xA3, 30 + i * 12));
        p.drawRoundedRect(QRectF(-34, -24, 68, 48), 5, 5);
        p.restore();
    }
    DrawMark(p, QRectF(22, 20, 52, 52));
    p.setPen(Qt::white);
    p.setFont(Font("DejaVu Sans", 28, true));
    p.drawText(QPointF(90, 50), QStringLiteral("Slidewell"));
    p.setPen(QColor(0xA8, 0xE3, 0xDA));
    p.setFont(Font("Liberation Sans", 13));
    p.drawText(QPointF(92, 70), QStringLiteral("PowerPoint presentations to Flash movies"));
    return image;
}

QImage Icon()
{
    // Filled transparent and saved without Save below, so the icon keeps its alpha.
    QImage image(256, 256, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter p(&image);
    DrawMark(p, QRectF(8, 8, 240, 240));
    return image;
}

// Entries with the same style and size share a mask number (144 for the two chrome buttons, 156
// for the two round ones). The shared mask is written twice with the same pixels.
const Button kButtons[] = {
    {143, 148, 147, 144, QRect(519, 13, 26, 26), Style::Chrome, Glyph::Line, nullptr},
    {141, 145, 146, 144, QRect(549, 13, 26, 26), Style::ChromeClose, Glyph::Cross, nullptr},
    {149, 152, 150, 151, QRect(543, 357, 30, 28), Style::Card, Glyph::Folder, nullptr},
    {153, 154, 155, 156, QRect(18, 349, 42, 38), Style::Round, Glyph::Info, nullptr},
    {160, 161, 162, 156, QRect(71, 349, 42, 38), Style::Round, Glyph::Question, nullptr},
    {166, 167, 168, 170, QRect(39, 232, 150, 44), Style::Accent, Glyph::Play, "Convert"},
    {210, 211, 213, 212, QRect(119, 284, 70, 30), Style::Pill, Glyph::Sliders, "Options"},
    {171, 172, 174, 173, QRect(21, 164, 80, 50), Style::Tile, Glyph::Plus, "Add"},
    {175, 176, 178, 177, QRect(109, 164, 80, 50), Style::Tile, Glyph::Minus, "Remove"},
    {179, 180, 182, 181, QRect(21, 96, 50, 50), Style::Tile, Glyph::NewPage, "New"},
    {184, 185, 187, 186, QRect(86, 96, 50, 50), Style::Tile, Glyph::Folder, "Open"},
    {188, 189, 191, 190, QRect(149, 96, 50, 50), Style::Tile, Glyph::Disk, "Save"},
};

} // namespace

int main(int argc, char** argv)
{
    // Defaults to the offscreen platform so the tool runs without a display; a value already set
    // is kept.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    // Created before any font or painter is used, since text drawing in Qt needs a GUI
    // application. Qt also removes its own options from argc and argv before the count check
    // below.
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s OUTDIR\n", argv[0]);
        return 2;
    }
    g_out = QString::fromLocal8Bit(argv[1]);
    // The result is not checked; an unusable folder shows up as failures from Save.
    QDir().mkpath(g_out);

    // Each result is combined into ok, so every image is still attempted after a failure, and the
    // exit code reports whether any failed.
    bool ok = true;
    const QImage background = Background();
    ok &= Save(background, "bitmap140.png");
    // The help file shows the window as it first appears.
    QImage window = background;
    for (const Button& b : kButtons) {
        ok &= Save(Face(background, b, State::Normal), QString("bitmap%1.png").arg(b.normal));
        ok &= Save(Face(background, b, State::Pressed), QString("bitmap%1.png").arg(b.pressed));
        ok &= Save(Face(background, b, State::Hover), QString("bitmap%1.png").arg(b.hover));
        ok &= Save(Mask(b), QString("bitmap%1.png").arg(b.mask));
        // A fresh painter each time round; it ends at the bottom of the loop body, before the next
        // face is drawn.
        QPainter p(&window);
        p.drawImage(b.rect.topLeft(), Face(background, b, State::Normal));
    }
    ok &= Save(Banner(), "bitmap193.png");
    // Saved directly rather than through Save, which would flatten the transparency.
    ok &= Icon().save(g_out + "/icon128.png", "PNG");
    ok &= Save(window, "help-window.png");
    // The exit code is 0 when all images were written, 1 when any failed, and 2 (above) for wrong
    // usage.
    return ok ? 0 : 1;
}
