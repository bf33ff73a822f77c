#pragma once
// A progress bar drawn as separate blocks.

#include <QProgressBar>

namespace slidewell {

class SegmentedBar : public QProgressBar {
    Q_OBJECT
public:
    using QProgressBar::QProgressBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace slidewell
