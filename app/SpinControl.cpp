/*
 * Up and down spin buttons attached to a line edit. SetBuddy narrows the edit and places the
 * control at its right edge. Clicks on either half, and Up or Down keys typed in the edit, step
 * the number shown in it. A held button keeps stepping on the timer. pressed_ is shared state: +1
 * for the upper half, -1 for the lower, 0 for none. It drives the drawing and the timer's step,
 * and is cleared on release or when enabled state changes.
 */
#include "app/SpinControl.h"

#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace slidewell {

SpinControl::SpinControl(QWidget* parent) : QWidget(parent), repeat_(new QTimer(this))
{
    setFocusPolicy(Qt::NoFocus);
    repeat_->setInterval(80);
    // While a button is held, each tick steps once more in the pressed direction.
    connect(repeat_, &QTimer::timeout, this, [this] { StepBy(pressed_); });
}

void SpinControl::SetBuddy(QLineEdit* buddy)
{
    buddy_ = buddy;
    buddy->installEventFilter(this);
    QRect box = buddy->geometry();
    const int w = width();
    // With an edit 52 wide and a control 16 wide, the edit shrinks to 36 and the control sits at x
    // + 36, at the edit's height.
    buddy->setGeometry(box.x(), box.y(), box.width() - w, box.height());
    setGeometry(box.x() + box.width() - w, box.y(), w, box.height());
}

void SpinControl::SetRange(int low, int high)
{
    low_ = low;
    high_ = high;
    // Clamping between min and max keeps std::clamp's precondition even when low is above high.
    position_ = std::clamp(position_, std::min(low, high), std::max(low, high));
}

void SpinControl::StepBy(int steps)
{
    if (!buddy_ || steps == 0)
        return;
    bool ok = false;
    const int shown = buddy_->text().trimmed().toInt(&ok);
    // The edit's text wins only when it parses and lies in range; otherwise stepping starts from
    // the last position.
    if (ok && shown >= low_ && shown <= high_)
        position_ = shown;
    // Widened so that position plus steps cannot overflow; past either end the value wraps, so
    // with range 0 to 10, stepping up from 10 gives 0.
    long long next = static_cast<long long>(position_) + steps;
    if (next > high_)
        next = low_;
    else if (next < low_)
        next = high_;
    position_ = static_cast<int>(next);
    buddy_->setText(QString::number(position_));
}

void SpinControl::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const bool enabled = isEnabled();
    const QRectF r = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const double half = r.height() / 2;
    for (int part = 0; part < 2; ++part) {
        QRectF cell(r.left(), r.top() + part * half, r.width(), half);
        // The half being held is drawn in the pressed colour.
        const bool down = (part == 0 && pressed_ > 0) || (part == 1 && pressed_ < 0);
        painter.setPen(QColor(0xB8, 0xC0, 0xCC));
        painter.setBrush(down ? QColor(0xD6, 0xE4, 0xF0) : QColor(0xF4, 0xF6, 0xF9));
        painter.drawRect(cell);
        const QPointF c = cell.center();
        const double s = std::min(cell.width(), cell.height()) * 0.22;
        QPainterPath arrow;
        if (part == 0) {
            arrow.moveTo(c.x() - s * 1.4, c.y() + s * 0.7);
            arrow.lineTo(c.x() + s * 1.4, c.y() + s * 0.7);
            arrow.lineTo(c.x(), c.y() - s * 0.7);
        } else {
            arrow.moveTo(c.x() - s * 1.4, c.y() - s * 0.7);
            arrow.lineTo(c.x() + s * 1.4, c.y() - s * 0.7);
            arrow.lineTo(c.x(), c.y() + s * 0.7);
        }
        arrow.closeSubpath();
        painter.setPen(Qt::NoPen);
        painter.setBrush(enabled ? QColor(0x33, 0x3D, 0x4F) : QColor(0xA8, 0xAE, 0xB8));
        painter.drawPath(arrow);
    }
}

void SpinControl::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // A press in the upper half steps up, in the lower half down.
    pressed_ = event->position().y() < height() / 2.0 ? 1 : -1;
    StepBy(pressed_);
    repeat_->start(400);
    update();
}

void SpinControl::mouseReleaseEvent(QMouseEvent*)
{
    pressed_ = 0;
    repeat_->stop();
    update();
}

bool SpinControl::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == buddy_ && event->type() == QEvent::KeyPress && isEnabled()) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key == Qt::Key_Up || key == Qt::Key_Down) {
            StepBy(key == Qt::Key_Up ? 1 : -1);
            // Consuming the key keeps the edit from handling Up or Down itself.
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void SpinControl::changeEvent(QEvent* event)
{
    // Clearing the press on an enabled change stops a disabled control from stepping or looking
    // held.
    if (event->type() == QEvent::EnabledChange) {
        pressed_ = 0;
        repeat_->stop();
        update();
    }
    QWidget::changeEvent(event);
}

} // namespace slidewell
