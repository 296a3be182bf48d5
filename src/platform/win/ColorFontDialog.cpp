#include "platform/win/ColorFontDialog.h"

#include <QColor>
#include <QFont>
#include <QPainter>
#include <QPixmap>

namespace pdv::win {

ColorDialogResult ShowColorDialog(int color, const QString& title) {
    const ColorDialogRequest request{color, title.isEmpty() ? QStringLiteral("Colore") : title};
    const std::optional<int> chosen = CurrentDialogHost().colorDialog(request);
    return chosen ? ColorDialogResult{true, *chosen} : ColorDialogResult{false, color};
}

FontDialogResult ShowFontDialog(const FontChoice& font, const QString& title) {
    const FontDialogRequest request{font, title.isEmpty() ? QStringLiteral("Carattere") : title};
    const std::optional<FontChoice> chosen = CurrentDialogHost().fontDialog(request);
    return chosen ? FontDialogResult{true, *chosen} : FontDialogResult{false, font};
}

QIcon IconaSceltaColore() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    const QColor colours[] = {Qt::red, QColor(0, 160, 0), Qt::blue, QColor(240, 200, 0)};
    for (int k = 0; k < 4; ++k) {
        const QRect r(2 + (k % 2) * 10, 2 + (k / 2) * 10, 9, 9);
        p.fillRect(r, colours[k]);
        p.setPen(Qt::black);
        p.drawRect(r);
    }
    return QIcon(pm);
}

QIcon IconaSceltaCarattere() {
    QPixmap pm(24, 24);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    QFont f(QStringLiteral("Liberation Serif"));
    f.setPixelSize(20);
    f.setBold(true);
    p.setFont(f);
    p.setPen(Qt::black);
    p.drawText(QRect(0, 0, 24, 24), Qt::AlignCenter, QStringLiteral("A"));
    return QIcon(pm);
}

} // namespace pdv::win
