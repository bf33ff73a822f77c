#pragma once
// A push button drawn from pictures: one per state, shaped by a mask.

#include <QAbstractButton>
#include <QColor>
#include <QImage>
#include <QRegion>

namespace slidewell {

class PictureButton : public QAbstractButton {
    Q_OBJECT
public:
    enum Kind { PushButton = 0, CheckBox = 2, RadioButton = 4 };

    explicit PictureButton(QWidget* parent = nullptr, Kind kind = PushButton);

    // Bitmap resource numbers, 0 for none.
    void SetBitmaps(int normal, int pressed, int hover, int disabled, int focus, int mask, int drawMode = 1,
                    int border = 0, int margin = 0);
    // The same with the pictures themselves; a null image stands for none.
    void SetImages(const QImage& normal, const QImage& pressed, const QImage& hover, const QImage& disabled,
                   const QImage& focus, const QImage& mask, int drawMode = 1, int border = 0, int margin = 0);
    void SetTooltipText(const QString& text);
    void SetTextColour(const QColor& colour) { textColour_ = colour; update(); }

    bool IsHovering() const { return hover_; }
    int DrawMode() const { return drawMode_; }
    const QRegion& Shape() const { return region_; }
    // Which picture the next paint uses.
    const QImage& CurrentImage() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool hitButton(const QPoint& pos) const override;
    void nextCheckState() override;
    void checkStateSet() override;

private:
    void DrawPicture(class QPainter& painter, const QImage& image);

    QImage normal_, pressed_, hover_Image_, disabled_, focus_, mask_;
    QRegion region_;
    int drawMode_ = 1;
    int border_ = 0;
    int margin_ = 0;
    QColor textColour_;
    Kind kind_;
    bool hover_ = false;
};

} // namespace slidewell
