#include "platform/win/StileFinestre.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace pdv::win {

namespace {

// Qt hands a fill to its pool from 96 rows up: a group's frame is drawn in bands of at most
// this many rows of the device.
constexpr int kRigheFascia = 90;

// The colours of the Fusion style, as it works them out from the palette.
QColor unite(const QColor& a, const QColor& b, int percentoA) {
    QColor c = a;
    c.setRed(a.red() * percentoA / 100 + b.red() * (100 - percentoA) / 100);
    c.setGreen(a.green() * percentoA / 100 + b.green() * (100 - percentoA) / 100);
    c.setBlue(a.blue() * percentoA / 100 + b.blue() * (100 - percentoA) / 100);
    return c;
}

QColor coloreBottone(const QPalette& palette) {
    QColor c = palette.button().color();
    const int grigio = qGray(c.rgb());
    c = c.lighter(100 + std::max(1, (180 - grigio) / 6));
    c.setHsv(c.hue(), int(c.saturation() * 0.75), c.value());
    return c;
}

QColor contorno(const QPalette& palette) {
    if (palette.window().style() == Qt::TexturePattern)
        return {0, 0, 0, 160};
    return palette.window().color().darker(140);
}

const QColor kLuceInterna(255, 255, 255, 30);

// A line one pixel thick from `da` to `a`, across or down, as a fill one pixel high or wide:
// a line drawn as such is made of one piece per pixel.
void linea(QPainter& painter, QPoint da, QPoint a, const QColor& colore) {
    painter.fillRect(QRect(da, a).normalized(), colore);
}

// A column header, drawn as the Fusion style draws it: a gradient as high as the section, a
// light line along its top, a dark one along its bottom and a divider on its right.
void sezioneIntestazione(const QStyleOptionHeader& header, QPainter& painter) {
    const QRect r = header.rect;
    if (r.isEmpty())
        return;
    const auto* v2 = qstyleoption_cast<const QStyleOptionHeaderV2*>(&header);
    const bool bersaglio = v2 && v2->isSectionDragTarget;
    const QColor bottone = coloreBottone(header.palette);
    QColor inizio = bottone.lighter(104);
    QColor fine = bottone.darker(102);
    if (bersaglio) {
        fine = inizio.darker(130);
        inizio = inizio.darker(130);
    }
    QLinearGradient gradiente(QPointF(0, r.top()), QPointF(0, r.bottom()));
    if (const QGradient* g = header.palette.window().gradient()) {
        gradiente.setStops(g->stops());
    } else {
        gradiente.setColorAt(0, inizio);
        gradiente.setColorAt(0.5, unite(inizio, fine, 60));
        gradiente.setColorAt(0.501, unite(inizio, fine, 40));
        gradiente.setColorAt(0.92, fine);
        gradiente.setColorAt(1, fine.darker(104));
    }
    painter.save();
    // The gradient runs down the section wherever the view has set the brushes' origin.
    painter.setBrushOrigin(0, 0);
    painter.fillRect(r, gradiente);
    linea(painter, r.topLeft(), r.topRight(), kLuceInterna);
    linea(painter, r.bottomLeft(), r.bottomRight(), contorno(header.palette));
    if (header.orientation == Qt::Horizontal && header.position != QStyleOptionHeader::End &&
        header.position != QStyleOptionHeader::OnlyOneSection) {
        linea(painter, r.topRight(), r.bottomRight() + QPoint(0, -1), QColor(0, 0, 0, 40));
        linea(painter, r.topRight() + QPoint(-1, 0), r.bottomRight() + QPoint(-1, -1),
              kLuceInterna);
    } else if (header.orientation == Qt::Vertical) {
        linea(painter, r.topRight(), r.bottomRight(), contorno(header.palette));
    }
    painter.restore();
}

} // namespace

StileFinestre::StileFinestre(QStyle* base) : QProxyStyle(base) {}

bool StileFinestre::fusion() const {
    return baseStyle()->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0;
}

void StileFinestre::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const QRect r = option ? option->rect : QRect();
    const int righe = painter && painter->device()
                          ? std::max(1, int(kRigheFascia / painter->device()->devicePixelRatioF()))
                          : 0;
    if (element != PE_FrameGroupBox || righe == 0 || r.height() <= righe || !fusion()) {
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        return;
    }
    // The frame is a picture stretched down the group's sides, as tall as the group; drawn
    // a band at a time, each stretch is at most a band high.
    for (int y = r.top(); y <= r.bottom(); y += righe) {
        painter->save();
        painter->setClipRect(QRect(r.left(), y, r.width(), righe), Qt::IntersectClip);
        QProxyStyle::drawPrimitive(element, option, painter, widget);
        painter->restore();
    }
}

void StileFinestre::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element == CE_HeaderSection && header && painter && fusion()) {
        sezioneIntestazione(*header, *painter);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace pdv::win
