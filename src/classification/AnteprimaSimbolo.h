#pragma once

#include <QPoint>
#include <QWidget>
#include <functional>

namespace pdv {

// The previews and swatches of the symbol editors: a shape (rectangle, circle or square), a
// line segment and a picture-box swatch with its selection frame. Colours are the program's
// colour integers (system colours resolve to the scheme's colour when painted).

class Forma : public QWidget {
    Q_OBJECT
public:
    enum class Tipo { Rettangolo, Cerchio, Quadrato };
    explicit Forma(Tipo tipo, QWidget* parent = nullptr);

    long FillColor() const { return fillColor_; }
    void setFillColor(long c);
    // 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal, 5 downward
    // diagonal, 6 cross, 7 diagonal cross
    int FillStyle() const { return fillStyle_; }
    void setFillStyle(int s);
    long BackColor() const { return backColor_; }
    void setBackColor(long c);
    int BackStyle() const { return backStyle_; } // 0 transparent, 1 opaque
    void setBackStyle(int s);
    long BorderColor() const { return borderColor_; }
    void setBorderColor(long c);
    int BorderStyle() const { return borderStyle_; } // 0 none, 1 solid
    void setBorderStyle(int s);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    Tipo tipo_;
    long fillColor_ = 0;
    int fillStyle_ = 1;
    long backColor_ = 0xFFFFFF;
    int backStyle_ = 0;
    long borderColor_ = 0;
    int borderStyle_ = 1;
};

// A segment from (X1, Y1) to (X2, Y2) in the parent's pixels.
class Linea : public QWidget {
    Q_OBJECT
public:
    Linea(QPoint from, QPoint to, QWidget* parent = nullptr);

    long BorderColor() const { return borderColor_; }
    void setBorderColor(long c);
    // 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot
    int BorderStyle() const { return borderStyle_; }
    void setBorderStyle(int s);
    int BorderWidth() const { return borderWidth_; }
    void setBorderWidth(int w);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPoint from_, to_;
    long borderColor_ = 0;
    int borderStyle_ = 1;
    int borderWidth_ = 1;
};

// A picture box used as a swatch: its back colour, an optional picture drawn over it and a
// 0/1 selection frame. A click raises Click.
class Casella : public QWidget {
    Q_OBJECT
public:
    using Disegno = std::function<void(QPainter&, const QRect&)>;
    explicit Casella(QWidget* parent = nullptr);

    long BackColor() const { return backColor_; }
    void setBackColor(long c);
    // The selection frame: 1 shown, 0 not.
    int Cornice() const { return cornice_; }
    void setCornice(int on);
    void setDisegno(Disegno d);

signals:
    void Click();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    long backColor_ = 0xFFFFFF;
    int cornice_ = 0;
    Disegno disegno_;
};

// The pen style of a line style code + 1 (1 solid ... 5 dash-dot-dot).
Qt::PenStyle StilePenna(int borderStyle);

} // namespace pdv
