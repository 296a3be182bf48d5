#include "platform/win/StileFinestre.h"

#include <QLinearGradient>
#include <QPainter>
#include <QStyleOption>
#include <algorithm>

namespace pdv::win {

namespace {

// Qt hands a fill to its pool from 96 rows up: what may be taller is filled in bands of at
// most this many rows of the device.
constexpr int kRigheFascia = 90;

int righeFascia(const QPainter& painter) {
    return std::max(1, int(kRigheFascia / painter.device()->devicePixelRatioF()));
}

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

// `r` filled a band at a time.
void riempi(QPainter& painter, const QRectF& r, const QBrush& brush) {
    const int righe = righeFascia(painter);
    for (qreal y = r.top(); y < r.bottom(); y += righe)
        painter.fillRect(QRectF(r.left(), y, r.width(), std::min<qreal>(righe, r.bottom() - y)),
                         brush);
}

// A line one pixel thick from `da` to `a`, across or down, as a fill one pixel high or wide:
// a line drawn as such is made of one piece per pixel. Like the style's pen, the fill is
// centred on the pixels' coordinates, which on a screen of two pixels to the point puts it
// half a point up and to the left.
void linea(QPainter& painter, QPoint da, QPoint a, const QColor& colore) {
    const QRect pixel = QRect(da, a).normalized();
    riempi(painter, QRectF(pixel).translated(-0.5, -0.5), colore);
}

// The outline a one-pixel pen draws round `r`: its right and bottom sides one pixel outside
// it, each pixel once.
void bordo(QPainter& painter, const QRect& r, const QColor& colore) {
    const int destra = r.left() + r.width();
    const int sotto = r.top() + r.height();
    linea(painter, {r.left(), r.top()}, {destra, r.top()}, colore);
    linea(painter, {r.left(), sotto}, {destra, sotto}, colore);
    if (sotto - r.top() > 1) {
        linea(painter, {r.left(), r.top() + 1}, {r.left(), sotto - 1}, colore);
        linea(painter, {destra, r.top() + 1}, {destra, sotto - 1}, colore);
    }
}

// A header section, drawn as the Fusion style draws it: a gradient as high as the section, a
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
    riempi(painter, r, gradiente);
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

// A gradient across a scroll bar or its slider `r`, from its top or its left.
QLinearGradient traverso(const QRect& r, bool orizzontale) {
    if (orizzontale)
        return QLinearGradient(r.center().x(), r.top(), r.center().x(), r.bottom());
    return QLinearGradient(r.left(), r.center().y(), r.right(), r.center().y());
}

} // namespace

void StileFinestre::barraScorrimento(const QStyleOptionSlider& barra, QPainter& painter,
                                     const QWidget* widget) const {
    const QPalette& pal = barra.palette;
    const QColor bottone = coloreBottone(pal);
    const QColor inizio = bottone.lighter(118);
    QColor bordoTenue = contorno(pal);
    bordoTenue.setAlpha(180);
    const bool orizzontale = barra.orientation == Qt::Horizontal;
    const bool premuta = barra.state & State_Sunken;
    const bool daDestra = barra.direction == Qt::RightToLeft;
    const SubControls attivi = barra.activeSubControls;
    const auto parte = [&](SubControl sc) {
        return proxy()->subControlRect(CC_ScrollBar, &barra, sc, widget);
    };
    const QRect indietro = parte(SC_ScrollBarSubLine);
    const QRect avanti = parte(SC_ScrollBarAddLine);
    const QRect cursore = parte(SC_ScrollBarSlider);
    const QRect scanalatura = parte(SC_ScrollBarGroove);
    const QRect r = barra.rect;

    painter.save();
    painter.setBrushOrigin(0, 0);
    if (barra.subControls & SC_ScrollBarGroove) {
        QLinearGradient fondo = traverso(r, orizzontale);
        fondo.setColorAt(0, bottone.darker(107));
        fondo.setColorAt(0.1, bottone.darker(105));
        fondo.setColorAt(0.9, bottone.darker(105));
        fondo.setColorAt(1, bottone.darker(107));
        riempi(painter, r, fondo);
        linea(painter, r.topLeft(), orizzontale ? r.topRight() : r.bottomLeft(), bordoTenue);
        // A faint edge along the top and the left of the groove.
        QColor tenue = bordoTenue;
        tenue.setAlpha(40);
        painter.save();
        painter.setClipRect(scanalatura.adjusted(1, 0, -1, -3), Qt::IntersectClip);
        bordo(painter, scanalatura.adjusted(1, 0, -1, -1), tenue);
        painter.restore();
    }

    QLinearGradient normale = traverso(cursore, orizzontale);
    QLinearGradient evidente = normale;
    normale.setColorAt(0, bottone.lighter(108));
    normale.setColorAt(1, bottone);
    evidente.setColorAt(0, inizio.darker(102));
    evidente.setColorAt(1, bottone.lighter(102));
    const QColor medio = unite(inizio, bottone, 40);

    if (barra.subControls & SC_ScrollBarSlider) {
        QBrush pieno = normale;
        if (premuta && (attivi & SC_ScrollBarSlider))
            pieno = medio;
        else if ((barra.state & State_MouseOver) && (attivi & SC_ScrollBarSlider))
            pieno = evidente;
        const QRect esterno = cursore.adjusted(orizzontale ? -1 : 0, orizzontale ? 0 : -1,
                                               orizzontale ? 0 : 1, orizzontale ? 1 : 0);
        riempi(painter, esterno, pieno);
        bordo(painter, esterno, bordoTenue);
        const QRect interno = cursore.adjusted(orizzontale ? 0 : 1, orizzontale ? 1 : 0, -1, -1);
        riempi(painter, interno, pieno);
        bordo(painter, interno, kLuceInterna);
    }

    // The arrows, in the colours of the pressed or hovered part, each with a divider on its
    // side towards the slider, as long as the slider is thick.
    const auto pulsante = [&](SubControl parte, const QRect& b, const QBrush& sopra,
                              const QRect& dove, PrimitiveElement freccia) {
        if (!(barra.subControls & parte))
            return;
        QBrush pieno = normale;
        if ((attivi & parte) && premuta)
            pieno = bottone;
        else if (attivi & parte)
            pieno = sopra;
        riempi(painter, b.adjusted(orizzontale ? 0 : 1, orizzontale ? 1 : 0, 0, 0), pieno);
        if (orizzontale) {
            const int x = b.center().x() < cursore.center().x() ? b.right() : b.left();
            linea(painter, {x, cursore.top()}, {x, cursore.bottom()}, bordoTenue);
        } else {
            const int y = b.center().y() < cursore.center().y() ? b.bottom() : b.top();
            linea(painter, {cursore.left(), y}, {cursore.right(), y}, bordoTenue);
        }
        bordo(painter, dove, kLuceInterna);
        QStyleOption o = barra;
        o.rect = dove;
        proxy()->drawPrimitive(freccia, &o, &painter, widget);
    };
    pulsante(SC_ScrollBarSubLine, indietro, evidente,
             indietro.adjusted(orizzontale ? 0 : 1, orizzontale ? 1 : 0, orizzontale ? -2 : -1,
                               orizzontale ? -1 : -2),
             !orizzontale ? PE_IndicatorArrowUp
                          : (daDestra ? PE_IndicatorArrowRight : PE_IndicatorArrowLeft));
    pulsante(SC_ScrollBarAddLine, avanti, medio, avanti.adjusted(1, 1, -1, -1),
             !orizzontale ? PE_IndicatorArrowDown
                          : (daDestra ? PE_IndicatorArrowLeft : PE_IndicatorArrowRight));
    painter.restore();
}

StileFinestre::StileFinestre(QStyle* base)
    : QProxyStyle(base),
      fusion_(base && base->name().compare(QLatin1String("fusion"), Qt::CaseInsensitive) == 0) {}

void StileFinestre::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                                  QPainter* painter, const QWidget* widget) const {
    const QRect r = option ? option->rect : QRect();
    const int righe = painter && painter->device() ? righeFascia(*painter) : 0;
    if (element != PE_FrameGroupBox || righe == 0 || r.height() <= righe || !fusion_) {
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

void StileFinestre::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                       QPainter* painter, const QWidget* widget) const {
    const auto* barra = qstyleoption_cast<const QStyleOptionSlider*>(option);
    // A bar shorter than a band has no fill Qt would hand off; the style draws it, and
    // whatever it makes of a slider squeezed out of it.
    if (control == CC_ScrollBar && barra && painter && painter->device() && fusion_ &&
        !proxy()->styleHint(SH_ScrollBar_Transient, option, widget) &&
        (barra->orientation == Qt::Horizontal ? barra->rect.width() : barra->rect.height()) >=
            righeFascia(*painter)) {
        barraScorrimento(*barra, *painter, widget);
        return;
    }
    QProxyStyle::drawComplexControl(control, option, painter, widget);
}

void StileFinestre::drawControl(ControlElement element, const QStyleOption* option,
                                QPainter* painter, const QWidget* widget) const {
    const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option);
    if (element == CE_HeaderSection && header && painter && fusion_) {
        sezioneIntestazione(*header, *painter);
        return;
    }
    QProxyStyle::drawControl(element, option, painter, widget);
}

} // namespace pdv::win
