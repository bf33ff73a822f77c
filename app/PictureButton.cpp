/*
 * Draws a button from a set of images for the normal, pressed, hover, disabled and focus states,
 * acting as a push button, a check box or a radio button. SetBitmaps loads numbered resources and
 * hands them to SetImages, which stores them and clamps the draw mode and margin. When a mask
 * image is given, SetImages turns it into a region that both shapes the widget and decides which
 * points count as hits. Painting picks the image for the current state and draws it at its own
 * size, stretched or tiled, then adds an optional bevel, a focus rectangle and centred text. Hover
 * is tracked through enter and leave events.
 */
#include "app/PictureButton.h"

#include "app/SkinImages.h"

#include <QApplication>
#include <QEnterEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionFocusRect>

namespace slidewell {

PictureButton::PictureButton(QWidget* parent, Kind kind)
    : QAbstractButton(parent), textColour_(QApplication::palette().color(QPalette::ButtonText)), kind_(kind)
{
    // Only push buttons are not checkable; radio buttons exclude one another among their siblings.
    setCheckable(kind != PushButton);
    setAutoExclusive(kind == RadioButton);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
}

void PictureButton::SetBitmaps(int normal, int pressed, int hover, int disabled, int focus, int mask, int drawMode,
                               int border, int margin)
{
    // Resource number 0 means no image.
    auto load = [](int n) { return n ? LoadBitmapResource(n) : QImage(); };
    SetImages(load(normal), load(pressed), load(hover), load(disabled), load(focus), load(mask), drawMode, border,
              margin);
}

void PictureButton::SetImages(const QImage& normal, const QImage& pressed, const QImage& hover,
                              const QImage& disabled, const QImage& focus, const QImage& mask, int drawMode,
                              int border, int margin)
{
    normal_ = normal;
    pressed_ = pressed;
    hover_Image_ = hover;
    // A missing disabled image falls back to the normal one.
    disabled_ = disabled.isNull() ? normal : disabled;
    focus_ = focus;
    mask_ = mask;
    // Draw mode 0 draws at the image's own size, 1 stretches it and 2 tiles it; for example 5
    // becomes 2 and -1 becomes 0.
    drawMode_ = drawMode > 1 ? 2 : drawMode < 0 ? 0 : drawMode;
    border_ = border;
    margin_ = margin < 0 ? 0 : margin;
    if (!mask_.isNull()) {
        region_ = RegionFromMask(mask_);
        // In mode 0 the widget takes the mask's size, so the picture and the shape line up.
        if (drawMode_ == 0)
            resize(mask_.size());
        setMask(region_);
    } else {
        // With no mask the region is empty, and hitButton then accepts the whole rectangle.
        region_ = QRegion();
        clearMask();
    }
    update();
}

void PictureButton::SetTooltipText(const QString& text)
{
    setToolTip(text);
}

const QImage& PictureButton::CurrentImage() const
{
    // The order sets priority: disabled over pressed, pressed over hover, hover over focus. A
    // checked button shows the pressed image.
    if (!isEnabled())
        return disabled_;
    if (isDown() || isChecked())
        return pressed_;
    if (hover_ && !hover_Image_.isNull())
        return hover_Image_;
    if (hasFocus() && !focus_.isNull())
        return focus_;
    return normal_;
}

QSize PictureButton::sizeHint() const
{
    if (!mask_.isNull())
        return mask_.size();
    if (!normal_.isNull())
        return normal_.size();
    // Without any image, the button asks for 40 by 24 pixels.
    return QSize(40, 24);
}

void PictureButton::DrawPicture(QPainter& painter, const QImage& image)
{
    if (image.isNull()) {
        // With no image for this state, the button is filled with the palette's button colour.
        painter.fillRect(rect(), palette().button());
        return;
    }
    if (drawMode_ == 2) {
        painter.drawTiledPixmap(rect(), QPixmap::fromImage(image));
        return;
    }
    // The widget mask clips to the picture's shape, so what lies behind the
    // button shows through the white parts of the mask.
    if (drawMode_ == 1)
        painter.drawImage(rect(), image);
    else
        painter.drawImage(QPoint(0, 0), image);
}

void PictureButton::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    const bool sunken = isDown() || isChecked();
    DrawPicture(painter, CurrentImage());

    if (border_) {
        QStyleOptionButton option;
        option.initFrom(this);
        option.state |= sunken ? QStyle::State_Sunken : QStyle::State_Raised;
        style()->drawPrimitive(QStyle::PE_FrameButtonBevel, &option, &painter, this);
    }
    // The focus rectangle is inset by the margin on each side; a margin of 3 on a 40 by 24 button
    // gives a 34 by 18 rectangle at (3, 3).
    if (hasFocus() && margin_ > 0 && isEnabled() && !sunken) {
        QStyleOptionFocusRect focusOption;
        focusOption.initFrom(this);
        focusOption.rect = rect().adjusted(margin_, margin_, -margin_, -margin_);
        style()->drawPrimitive(QStyle::PE_FrameFocusRect, &focusOption, &painter, this);
    }
    if (!text().isEmpty()) {
        QRect textRect = rect();
        if (!isEnabled()) {
            // A disabled caption is drawn twice: first in the highlight colour one pixel down and
            // right, then in the disabled text colour, which gives an etched look.
            painter.setPen(palette().color(QPalette::Highlight));
            painter.drawText(textRect.translated(1, 1), Qt::AlignCenter, text());
            painter.setPen(palette().color(QPalette::Disabled, QPalette::Text));
        } else {
            if (sunken)
                textRect.translate(1, 1);
            painter.setPen(textColour_);
        }
        painter.drawText(textRect, Qt::AlignCenter, text());
    }
}

void PictureButton::enterEvent(QEnterEvent* event)
{
    hover_ = true;
    update();
    QAbstractButton::enterEvent(event);
}

void PictureButton::leaveEvent(QEvent* event)
{
    hover_ = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void PictureButton::mousePressEvent(QMouseEvent* event)
{
    QAbstractButton::mousePressEvent(event);
}

void PictureButton::mouseDoubleClickEvent(QMouseEvent* event)
{
    // A fast second click is a click of its own.
    mousePressEvent(event);
}

void PictureButton::focusOutEvent(QFocusEvent* event)
{
    // Losing focus while held releases the button, so it does not stay drawn as pressed; setDown
    // emits no click.
    if (isDown())
        setDown(false);
    QAbstractButton::focusOutEvent(event);
}

bool PictureButton::hitButton(const QPoint& pos) const
{
    // With a mask, clicks on the parts that are cut away do not press the button.
    return region_.isEmpty() ? rect().contains(pos) : region_.contains(pos);
}

void PictureButton::nextCheckState()
{
    // A check box toggles, while a radio button only sets itself, so clicking a checked radio
    // button leaves it checked.
    if (kind_ == CheckBox)
        setChecked(!isChecked());
    else if (kind_ == RadioButton)
        setChecked(true);
}

void PictureButton::checkStateSet()
{
    // Repaints so the image follows changes to the checked state made from code.
    update();
}

} // namespace slidewell
