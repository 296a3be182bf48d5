#include "printing/RosaDeiVenti.h"

#include <QCoreApplication>
#include <QFont>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

namespace pdv {
namespace {

// One point of the rose: a kite from the centre to the tip, half black, half outlined, so
// that the rose reads the same way round as the printed ones do.
void punta(QPainter& p, double angleDeg, double length, double halfWidth) {
    const double a = angleDeg * std::numbers::pi / 180.0;
    const QPointF dir(std::sin(a), -std::cos(a));
    const QPointF side(std::cos(a), std::sin(a));
    const QPointF tip = dir * length;
    const QPointF left = dir * (length * 0.28) - side * halfWidth;
    const QPointF right = dir * (length * 0.28) + side * halfWidth;
    QPainterPath dark;
    dark.moveTo(0, 0);
    dark.lineTo(left);
    dark.lineTo(tip);
    dark.closeSubpath();
    QPainterPath light;
    light.moveTo(0, 0);
    light.lineTo(right);
    light.lineTo(tip);
    light.closeSubpath();
    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::black);
    p.drawPath(dark);
    p.setBrush(Qt::white);
    p.drawPath(light);
}

QImage disegnaRosa() {
    QImage image(257, 277, QImage::Format_ARGB32);
    image.fill(Qt::transparent);
    QPainter p(&image);
    p.setRenderHint(QPainter::Antialiasing);
    p.setRenderHint(QPainter::TextAntialiasing);
    const QPointF centre(128.5, 140.5);
    p.translate(centre);

    p.setPen(QPen(Qt::black, 2));
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(QPointF(0, 0), 62, 62);
    p.drawEllipse(QPointF(0, 0), 56, 56);

    // The four half-winds first, shorter, then the four cardinal points over them.
    for (int k = 0; k < 4; ++k)
        punta(p, 45 + 90 * k, 66, 14);
    for (int k = 0; k < 4; ++k)
        punta(p, 90 * k, 100, 18);
    p.setBrush(Qt::black);
    p.drawEllipse(QPointF(0, 0), 5, 5);

    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(24);
    font.setBold(true);
    p.setFont(font);
    p.setPen(Qt::black);
    const auto letter = [&](const QString& text, QPointF at) {
        const QRectF box(at.x() - 16, at.y() - 14, 32, 28);
        p.drawText(box, Qt::AlignCenter, text);
    };
    letter(QStringLiteral("N"), QPointF(0, -124));
    letter(QStringLiteral("S"), QPointF(0, 124));
    letter(QStringLiteral("E"), QPointF(112, 0));
    letter(QStringLiteral("O"), QPointF(-112, 0));
    return image;
}

} // namespace

QImage RosaDeiVenti() {
    // Always the same picture: drawn once, when a page first shows the north arrow.
    static const QImage rose = disegnaRosa();
    return rose;
}

} // namespace pdv
