/*
 * Paints a progress bar as a framed rounded box with a row of gradient blocks, filled in
 * proportion to where value lies between minimum and maximum.
 */
#include "app/SegmentedBar.h"

#include <QPainter>

namespace slidewell {

void SegmentedBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    painter.setPen(QColor(0xB8, 0xC0, 0xCC));
    painter.setBrush(QColor(0xF4, 0xF6, 0xF9));
    painter.drawRoundedRect(frame, 3, 3);

    const QRect inner = rect().adjusted(3, 3, -3, -3);
    // Widened to 64 bits so that maximum minus minimum cannot overflow int.
    const long long span = static_cast<long long>(maximum()) - minimum();
    if (span <= 0 || inner.width() <= 0)
        return;
    const double fraction = std::clamp(double(value() - minimum()) / double(span), 0.0, 1.0);
    const int filled = static_cast<int>(inner.width() * fraction);
    const int block = std::max(6, inner.height() * 2 / 3);
    const int gap = 2;
    QLinearGradient fill(inner.topLeft(), inner.bottomLeft());
    fill.setColorAt(0, QColor(0x3A, 0xC4, 0xB6));
    fill.setColorAt(1, QColor(0x1E, 0x8F, 0x9A));
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    // With an inner height of 12, blocks are 8 wide with 2-pixel gaps, so filled = 25 draws blocks
    // at 0, 10 and 20, the last reaching 28.
    for (int x = 0; x < filled; x += block + gap) {
        const int w = std::min(block, inner.width() - x);
        painter.drawRoundedRect(QRectF(inner.left() + x, inner.top(), w, inner.height()), 1.5, 1.5);
    }
}

} // namespace slidewell
