#pragma once
// Up and down arrows beside a number box: they step the box's value within
// a range, wrapping around at either end, and answer the arrow keys in the box.

#include <QWidget>

class QLineEdit;

namespace slidewell {

class SpinControl : public QWidget {
    Q_OBJECT
public:
    explicit SpinControl(QWidget* parent = nullptr);

    // Sits on the box's right side; the box gives up that width.
    void SetBuddy(QLineEdit* buddy);
    void SetRange(int low, int high);
    // Reads the box, steps, wraps and writes the new value into the box.
    void StepBy(int steps);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    QLineEdit* buddy_ = nullptr;
    int low_ = 0;
    int high_ = 100;
    int position_ = 0;
    int pressed_ = 0; // +1 upper arrow, -1 lower arrow
    class QTimer* repeat_;
};

} // namespace slidewell
