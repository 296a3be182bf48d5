#include "classification/AnteprimaSimbolo.h"

#include <QMouseEvent>
#include <QPainter>

#include "platform/map/StylePatterns.h"
#include "platform/win/Colors.h"

namespace pdv {
namespace {

QColor colore(long c) {
    return win::ColorToQColor(int(c));
}

} // namespace

Qt::PenStyle StilePenna(int borderStyle) {
    // The border codes are the map's line styles moved up by one, 0 being no border.
    return borderStyle >= 1 && borderStyle <= 5 ? map::LinePattern(borderStyle - 1) : Qt::NoPen;
}

// --- Forma ------------------------------------------------------------------------------------

Forma::Forma(Tipo tipo, QWidget* parent) : QWidget(parent), tipo_(tipo) {}

void Forma::setFillColor(long c) {
    fillColor_ = c;
    update();
}
void Forma::setFillStyle(int s) {
    fillStyle_ = s;
    update();
}
void Forma::setBackColor(long c) {
    backColor_ = c;
    update();
}
void Forma::setBackStyle(int s) {
    backStyle_ = s;
    update();
}
void Forma::setBorderColor(long c) {
    borderColor_ = c;
    update();
}
void Forma::setBorderStyle(int s) {
    borderStyle_ = s;
    update();
}

void Forma::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QRect r = rect().adjusted(0, 0, -1, -1);
    if (tipo_ != Tipo::Rettangolo) {
        const int side = std::min(r.width(), r.height());
        r = QRect(r.center().x() - side / 2, r.center().y() - side / 2, side, side);
    }
    auto draw = [&](const QBrush& brush, const QPen& pen) {
        p.setBrush(brush);
        p.setPen(pen);
        if (tipo_ == Tipo::Cerchio) {
            p.setRenderHint(QPainter::Antialiasing, true);
            p.drawEllipse(r);
        } else {
            p.drawRect(r);
        }
    };
    if (backStyle_ == 1)
        draw(QBrush(colore(backColor_)), Qt::NoPen);
    if (fillStyle_ != 1)
        draw(QBrush(colore(fillColor_), map::FillPattern(fillStyle_)), Qt::NoPen);
    if (borderStyle_ != 0)
        draw(Qt::NoBrush, QPen(colore(borderColor_), 1, StilePenna(borderStyle_)));
}

// --- Linea ------------------------------------------------------------------------------------

Linea::Linea(QPoint from, QPoint to, QWidget* parent) : QWidget(parent), from_(from), to_(to) {
    const QRect box = QRect(from, to).normalized().adjusted(-4, -4, 4, 4);
    setGeometry(box);
    setAttribute(Qt::WA_TransparentForMouseEvents);
}

void Linea::setBorderColor(long c) {
    borderColor_ = c;
    update();
}
void Linea::setBorderStyle(int s) {
    borderStyle_ = s;
    update();
}
void Linea::setBorderWidth(int w) {
    borderWidth_ = std::max(1, w);
    update();
}

void Linea::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(QPen(colore(borderColor_), borderWidth_, StilePenna(borderStyle_)));
    p.drawLine(from_ - pos(), to_ - pos());
}

// --- Casella ----------------------------------------------------------------------------------

Casella::Casella(QWidget* parent) : QWidget(parent) {
    setCursor(Qt::PointingHandCursor);
}

void Casella::setBackColor(long c) {
    backColor_ = c;
    update();
}
void Casella::setCornice(int on) {
    cornice_ = on ? 1 : 0;
    update();
}
void Casella::setDisegno(Disegno d) {
    disegno_ = std::move(d);
    update();
}

void Casella::paintEvent(QPaintEvent*) {
    QPainter p(this);
    const QRect outer = rect().adjusted(0, 0, -1, -1);
    const QRect inner = outer.adjusted(3, 3, -3, -3);
    p.fillRect(inner, colore(backColor_));
    if (disegno_)
        disegno_(p, inner);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(128, 128, 128), 1));
    p.drawRect(inner);
    if (cornice_) {
        p.setPen(QPen(Qt::black, 2));
        p.drawRect(outer.adjusted(1, 1, 0, 0));
    }
}

void Casella::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit Click();
}

} // namespace pdv
