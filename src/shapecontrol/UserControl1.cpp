#include "UserControl1.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>

#include "KeyCodes.h"
#include "PropertyValues.h"

namespace fennic {
namespace {

constexpr double TwipsPerInch = 1440.0;

// Saved defaults that differ from the design values of a new shape.
constexpr OleColor DefaultBackColor = SystemColor(5);
constexpr OleColor DefaultForeColor = SystemColor(18);
constexpr OleColor DefaultBorderColor = SystemColor(8);
constexpr OleColor SurfaceColor = SystemColor(15);

void checkColor(OleColor value) {
    if (!IsValidOleColor(value))
        throw InvalidPropertyValueError();
}

} // namespace

UserControl1::UserControl1(QWidget* parent) : QWidget(parent) {
    setFocusPolicy(Qt::StrongFocus);
    setMouseTracking(true);
    resize(sizeHint());
}

// Each put stores first, so a refused value leaves the old one and sends nothing.

void UserControl1::SetBackColor(OleColor New_BackColor) {
    Shape1.SetBackColor(New_BackColor);
    changed("BackColor");
}

void UserControl1::SetBackStyle(qint16 New_BackStyle) {
    Shape1.SetBackStyle(New_BackStyle);
    changed("BackStyle");
}

void UserControl1::SetBorderColor(qint32 New_BorderColor) {
    Shape1.SetBorderColor(OleColor(New_BorderColor));
    changed("BorderColor");
}

void UserControl1::SetBorderStyle(qint16 New_BorderStyle) {
    Shape1.SetBorderStyle(New_BorderStyle);
    changed("BorderStyle");
}

void UserControl1::SetBorderWidth(qint16 New_BorderWidth) {
    Shape1.SetBorderWidth(New_BorderWidth);
    changed("BorderWidth");
}

void UserControl1::SetFillColor(OleColor New_FillColor) {
    Shape1.SetFillColor(New_FillColor);
    changed("FillColor");
}

void UserControl1::SetFillStyle(qint16 New_FillStyle) {
    Shape1.SetFillStyle(New_FillStyle);
    changed("FillStyle");
}

void UserControl1::SetForeColor(OleColor New_ForeColor) {
    checkColor(New_ForeColor);
    foreColor_ = New_ForeColor;
    changed("ForeColor");
}

// The control's own setting, not whether its container happens to be disabled too.
bool UserControl1::Enabled() const {
    return !testAttribute(Qt::WA_ForceDisabled);
}

void UserControl1::SetEnabled(bool New_Enabled) {
    setEnabled(New_Enabled);
    changed("Enabled");
}

void UserControl1::SetFont(const QFont& New_Font) {
    setFont(New_Font);
    changed("Font");
}

void UserControl1::SetDrawStyle(qint16 New_DrawStyle) {
    if (New_DrawStyle < 0 || New_DrawStyle > 6)
        throw InvalidPropertyValueError();
    drawStyle_ = New_DrawStyle;
    changed("DrawStyle");
}

void UserControl1::changed(const char* propertyName) {
    update();
    emit propertyChanged(QString::fromLatin1(propertyName));
}

void UserControl1::Refresh() {
    repaint();
}

QFont UserControl1::ambientFont() const {
    return parentWidget() ? parentWidget()->font() : QApplication::font();
}

void UserControl1::InitProperties() {
    setFont(ambientFont());
}

// Each value is stored as soon as it is read, so a failure keeps the ones before it.
void UserControl1::ReadProperties(const PropertyBag& bag) {
    struct Repaint {
        UserControl1* control;
        ~Repaint() { control->update(); }
    } repaintAfter{this};

    Shape1.SetBackColor(ToLong(bag.ReadProperty("BackColor", LongValue(DefaultBackColor))));
    const OleColor foreColor = ToLong(bag.ReadProperty("ForeColor", LongValue(DefaultForeColor)));
    checkColor(foreColor);
    foreColor_ = foreColor;
    setEnabled(ToBoolean(bag.ReadProperty("Enabled", QVariant())));
    setFont(ToFont(bag.ReadProperty("Font", QVariant::fromValue(ambientFont()))));
    Shape1.SetBackStyle(ToInteger(bag.ReadProperty("BackStyle", IntegerValue(0))));
    Shape1.SetBorderStyle(ToInteger(bag.ReadProperty("BorderStyle", IntegerValue(1))));
    Shape1.SetBorderColor(ToLong(bag.ReadProperty("BorderColor", LongValue(DefaultBorderColor))));
    Shape1.SetBorderWidth(ToInteger(bag.ReadProperty("BorderWidth", IntegerValue(1))));
    const qint16 drawStyle = ToInteger(bag.ReadProperty("DrawStyle", IntegerValue(0)));
    if (drawStyle < 0 || drawStyle > 6)
        throw InvalidPropertyValueError();
    drawStyle_ = drawStyle;
    Shape1.SetFillColor(ToLong(bag.ReadProperty("FillColor", LongValue(0))));
    Shape1.SetFillStyle(ToInteger(bag.ReadProperty("FillStyle", IntegerValue(1))));
}

void UserControl1::WriteProperties(PropertyBag& bag) const {
    bag.WriteProperty("BackColor", LongValue(Shape1.BackColor()), LongValue(DefaultBackColor));
    bag.WriteProperty("ForeColor", LongValue(foreColor_), LongValue(DefaultForeColor));
    bag.WriteProperty("Enabled", Enabled(), QVariant()); // the empty default
    // The font is an object: it never counts as equal to the ambient font it defaults to, so
    // it is always written, and a container that changes its own font later does not change
    // the font this control was saved with.
    bag.WriteProperty("Font", QVariant::fromValue(font()));
    bag.WriteProperty("BackStyle", IntegerValue(Shape1.BackStyle()), IntegerValue(0));
    bag.WriteProperty("BorderStyle", IntegerValue(Shape1.BorderStyle()), IntegerValue(1));
    bag.WriteProperty("BorderColor", LongValue(Shape1.BorderColor()),
                      LongValue(DefaultBorderColor));
    bag.WriteProperty("BorderWidth", IntegerValue(Shape1.BorderWidth()), IntegerValue(1));
    bag.WriteProperty("DrawStyle", IntegerValue(drawStyle_), IntegerValue(0));
    bag.WriteProperty("FillColor", LongValue(Shape1.FillColor()), LongValue(0));
    bag.WriteProperty("FillStyle", IntegerValue(Shape1.FillStyle()), IntegerValue(1));
}

int UserControl1::xPixels(int twips) const {
    return qRound(twips * logicalDpiX() / TwipsPerInch);
}

int UserControl1::yPixels(int twips) const {
    return qRound(twips * logicalDpiY() / TwipsPerInch);
}

QRect UserControl1::shapeRect() const {
    return QRect(xPixels(Shape::LeftTwips), yPixels(Shape::TopTwips), xPixels(Shape::WidthTwips),
                 yPixels(Shape::HeightTwips));
}

QSize UserControl1::sizeHint() const {
    return QSize(xPixels(DesignWidthTwips), yPixels(DesignHeightTwips));
}

void UserControl1::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), ResolveOleColor(SurfaceColor, palette()));
    Shape1.paint(painter, palette(), shapeRect());
}

// Event relay. Qt delivers no mouse or key event to a disabled widget, so none of these is
// raised while Enabled is False.

void UserControl1::UserControl_Click() {
    emit Click();
}

void UserControl1::UserControl_DblClick() {
    emit DblClick();
}

void UserControl1::UserControl_KeyDown(qint16& KeyCode, qint16& Shift) {
    emit KeyDown(KeyCode, Shift);
}

void UserControl1::UserControl_KeyPress(qint16& KeyAscii) {
    emit KeyPress(KeyAscii);
}

void UserControl1::UserControl_KeyUp(qint16& KeyCode, qint16& Shift) {
    emit KeyUp(KeyCode, Shift);
}

void UserControl1::UserControl_MouseDown(qint16& Button, qint16& Shift, float& X, float& Y) {
    emit MouseDown(Button, Shift, X, Y);
}

void UserControl1::UserControl_MouseMove(qint16& Button, qint16& Shift, float& X, float& Y) {
    emit MouseMove(Button, Shift, X, Y);
}

void UserControl1::UserControl_MouseUp(qint16& Button, qint16& Shift, float& X, float& Y) {
    emit MouseUp(Button, Shift, X, Y);
}

void UserControl1::mouseArguments(const QMouseEvent* event, qint16& Shift, float& X,
                                  float& Y) const {
    Shift = ShiftState(event->modifiers());
    X = float(event->position().x() * TwipsPerInch / logicalDpiX());
    Y = float(event->position().y() * TwipsPerInch / logicalDpiY());
}

void UserControl1::mousePressEvent(QMouseEvent* event) {
    qint16 Button = MouseButtons(event->button());
    qint16 Shift = 0;
    float X = 0, Y = 0;
    mouseArguments(event, Shift, X, Y);
    // Clicks come from the left and the right button.
    if (event->button() == Qt::LeftButton || event->button() == Qt::RightButton)
        clickButton_ = event->button();
    UserControl_MouseDown(Button, Shift, X, Y);
    event->accept();
}

void UserControl1::mouseReleaseEvent(QMouseEvent* event) {
    qint16 Button = MouseButtons(event->button());
    qint16 Shift = 0;
    float X = 0, Y = 0;
    mouseArguments(event, Shift, X, Y);
    const bool click = clickButton_ != Qt::NoButton && event->button() == clickButton_ &&
                       rect().contains(event->position().toPoint());
    if (event->button() == clickButton_)
        clickButton_ = Qt::NoButton;
    UserControl_MouseUp(Button, Shift, X, Y);
    if (click)
        UserControl_Click();
    event->accept();
}

// The second press of a double click raises DblClick in place of MouseDown, and its release
// makes no click.
void UserControl1::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton && event->button() != Qt::RightButton) {
        mousePressEvent(event);
        return;
    }
    clickButton_ = Qt::NoButton;
    UserControl_DblClick();
    event->accept();
}

void UserControl1::mouseMoveEvent(QMouseEvent* event) {
    qint16 Button = MouseButtons(event->buttons());
    qint16 Shift = 0;
    float X = 0, Y = 0;
    mouseArguments(event, Shift, X, Y);
    UserControl_MouseMove(Button, Shift, X, Y);
    event->accept();
}

// A key whose code a handler sets to 0 is taken by the control; any other key goes on to the
// container, as keys the control does not use do.
void UserControl1::keyPressEvent(QKeyEvent* event) {
    bool consumed = false;
    qint16 KeyCode = VirtualKeyCode(event->key(), event->modifiers());
    if (KeyCode != 0) {
        qint16 Shift = ShiftState(event->modifiers(), event->key(), true);
        UserControl_KeyDown(KeyCode, Shift);
        consumed = KeyCode == 0;
    }
    const int ansi = AnsiCharCode(event->text());
    if (ansi >= 0) {
        qint16 KeyAscii = qint16(ansi);
        UserControl_KeyPress(KeyAscii);
        consumed = consumed || KeyAscii == 0;
    }
    event->setAccepted(consumed);
}

void UserControl1::keyReleaseEvent(QKeyEvent* event) {
    // A held key repeats its key-down only.
    if (event->isAutoRepeat()) {
        event->ignore();
        return;
    }
    qint16 KeyCode = VirtualKeyCode(event->key(), event->modifiers());
    if (KeyCode == 0) {
        event->ignore();
        return;
    }
    qint16 Shift = ShiftState(event->modifiers(), event->key(), false);
    UserControl_KeyUp(KeyCode, Shift);
    event->setAccepted(KeyCode == 0);
}

} // namespace fennic
