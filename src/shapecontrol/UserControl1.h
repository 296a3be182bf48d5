#pragma once

#include <QWidget>

#include "Shape.h"
#include "fennic/IUserControl1.h"

namespace fennic {

// The control's surface: a widget carrying the inner shape `Shape1`. It keeps ForeColor,
// Enabled, Font and DrawStyle itself, hands the shape's properties to the shape, and relays
// the eight mouse and key events of its surface to the container.
class UserControl1 : public QWidget, public IUserControl1 {
    Q_OBJECT
    Q_INTERFACES(fennic::IUserControl1)

public:
    // Design size of the surface in twips.
    static constexpr int DesignWidthTwips = 1020;
    static constexpr int DesignHeightTwips = 465;

    explicit UserControl1(QWidget* parent = nullptr);

    QWidget* widget() override { return this; }

    OleColor BackColor() const override { return Shape1.BackColor(); }
    void SetBackColor(OleColor New_BackColor) override;
    qint16 BackStyle() const override { return Shape1.BackStyle(); }
    void SetBackStyle(qint16 New_BackStyle) override;
    qint32 BorderColor() const override { return qint32(Shape1.BorderColor()); }
    void SetBorderColor(qint32 New_BorderColor) override;
    qint16 BorderStyle() const override { return Shape1.BorderStyle(); }
    void SetBorderStyle(qint16 New_BorderStyle) override;
    qint16 BorderWidth() const override { return Shape1.BorderWidth(); }
    void SetBorderWidth(qint16 New_BorderWidth) override;
    OleColor FillColor() const override { return Shape1.FillColor(); }
    void SetFillColor(OleColor New_FillColor) override;
    qint16 FillStyle() const override { return Shape1.FillStyle(); }
    void SetFillStyle(qint16 New_FillStyle) override;

    OleColor ForeColor() const override { return foreColor_; }
    void SetForeColor(OleColor New_ForeColor) override;
    bool Enabled() const override;
    void SetEnabled(bool New_Enabled) override;
    QFont Font() const override { return font(); }
    void SetFont(const QFont& New_Font) override;
    qint16 DrawStyle() const override { return drawStyle_; }
    void SetDrawStyle(qint16 New_DrawStyle) override;

    void Refresh() override;

    void InitProperties() override;
    void ReadProperties(const PropertyBag& bag) override;
    void WriteProperties(PropertyBag& bag) const override;

    // Where the shape lies on the surface, in pixels.
    QRect shapeRect() const;

    QSize sizeHint() const override;

    // The surface's event procedures: each raises the control's event of the same name with
    // the same arguments, which a handler may change.
    void UserControl_Click();
    void UserControl_DblClick();
    void UserControl_KeyDown(qint16& KeyCode, qint16& Shift);
    void UserControl_KeyPress(qint16& KeyAscii);
    void UserControl_KeyUp(qint16& KeyCode, qint16& Shift);
    void UserControl_MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void UserControl_MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void UserControl_MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);

signals:
    // Sent after every accepted put, with the property's saved name.
    void propertyChanged(const QString& PropertyName);

    void Click();
    void DblClick();
    void KeyDown(qint16& KeyCode, qint16& Shift);
    void KeyPress(qint16& KeyAscii);
    void KeyUp(qint16& KeyCode, qint16& Shift);
    void MouseDown(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseMove(qint16& Button, qint16& Shift, float& X, float& Y);
    void MouseUp(qint16& Button, qint16& Shift, float& X, float& Y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyReleaseEvent(QKeyEvent* event) override;

private:
    QFont ambientFont() const;
    int xPixels(int twips) const;
    int yPixels(int twips) const;
    void mouseArguments(const QMouseEvent* event, qint16& Shift, float& X, float& Y) const;
    void changed(const char* propertyName);

    Shape Shape1;
    OleColor foreColor_ = SystemColor(18);
    qint16 drawStyle_ = 0;
    // The button whose release makes a click: set by a press, cleared by a double click.
    Qt::MouseButton clickButton_ = Qt::NoButton;
};

} // namespace fennic
