#include "app/DialogUnits.h"

#include <QFontMetrics>

namespace slidewell {

DialogUnits::DialogUnits(const QFont& font)
{
    const QFontMetrics fm(font);
    // The average over the 52 letters, rounded, as dialog templates measure it.
    const int letters = fm.horizontalAdvance(QStringLiteral("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz"));
    baseX_ = (letters / 26 + 1) / 2;
    baseY_ = fm.height();
}

QRect DialogUnits::Map(int x, int y, int width, int height) const
{
    return QRect(X(x), Y(y), X(width), Y(height));
}

} // namespace slidewell
