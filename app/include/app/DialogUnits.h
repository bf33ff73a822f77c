#pragma once
// Dialog-template units converted to pixels through a font: a quarter of the
// average character width across, an eighth of the character height down.

#include <QFont>
#include <QRect>

namespace slidewell {

class DialogUnits {
public:
    explicit DialogUnits(const QFont& font);
    QRect Map(int x, int y, int width, int height) const;
    int X(int units) const { return (units * baseX_ + 2) / 4; }
    int Y(int units) const { return (units * baseY_ + 4) / 8; }

private:
    int baseX_;
    int baseY_;
};

} // namespace slidewell
