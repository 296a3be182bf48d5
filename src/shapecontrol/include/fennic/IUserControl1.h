#pragma once

#include <QFont>
#include <QObject>
#include <QtGlobal>

#include "fennic/ControlError.h"
#include "fennic/OleColor.h"
#include "fennic/PropertyBag.h"

class QWidget;

namespace fennic {

// The shape control as a container sees it, without linking the library: create it through
// the library's factory (fennic/ControlLibrary.h) and reach this interface with
// qobject_cast<fennic::IUserControl1*>(widget).
//
// Every put stores the value and then emits the widget's signal
//     propertyChanged(QString)        with the property's name ("FillStyle", ...);
// a value out of the property's domain throws ControlError 380, keeps the old value and
// sends nothing. Events are signals of the widget; every argument is a reference, so a
// handler connected directly may change it and the control sees the change afterwards:
//     Click()   DblClick()
//     KeyDown(qint16&, qint16&)  KeyPress(qint16&)  KeyUp(qint16&, qint16&)
//     MouseDown(qint16&, qint16&, float&, float&)   (also MouseMove, MouseUp)
// Connect them by signature, e.g. connect(w, SIGNAL(DblClick()), this, SLOT(...)).
// Key codes are the platform's virtual-key codes, Shift is 1 Shift + 2 Ctrl + 4 Alt,
// Button is 1 left + 2 right + 4 middle, X and Y are twips from the control's top left.
// While the control is disabled none of its events is raised.
class IUserControl1 {
public:
    virtual ~IUserControl1() = default;

    virtual QWidget* widget() = 0;

    // Inner shape: colours, background, border and fill.
    virtual OleColor BackColor() const = 0;
    virtual void SetBackColor(OleColor New_BackColor) = 0;
    virtual qint16 BackStyle() const = 0; // 0 transparent, 1 opaque
    virtual void SetBackStyle(qint16 New_BackStyle) = 0;
    virtual qint32 BorderColor() const = 0;
    virtual void SetBorderColor(qint32 New_BorderColor) = 0;
    // 0 none, 1 solid, 2 dash, 3 dot, 4 dash-dot, 5 dash-dot-dot, 6 inside solid
    virtual qint16 BorderStyle() const = 0;
    virtual void SetBorderStyle(qint16 New_BorderStyle) = 0;
    virtual qint16 BorderWidth() const = 0; // pixels, 1 to 8192
    virtual void SetBorderWidth(qint16 New_BorderWidth) = 0;
    virtual OleColor FillColor() const = 0;
    virtual void SetFillColor(OleColor New_FillColor) = 0;
    // 0 solid, 1 transparent, 2 horizontal, 3 vertical, 4 upward diagonal,
    // 5 downward diagonal, 6 cross, 7 diagonal cross
    virtual qint16 FillStyle() const = 0;
    virtual void SetFillStyle(qint16 New_FillStyle) = 0;

    // Surface: held and saved; the control draws nothing with ForeColor, Font or DrawStyle.
    virtual OleColor ForeColor() const = 0;
    virtual void SetForeColor(OleColor New_ForeColor) = 0;
    virtual bool Enabled() const = 0;
    virtual void SetEnabled(bool New_Enabled) = 0;
    virtual QFont Font() const = 0;
    virtual void SetFont(const QFont& New_Font) = 0;
    // 0 solid, 1 dash, 2 dot, 3 dash-dot, 4 dash-dot-dot, 5 transparent, 6 inside solid
    virtual qint16 DrawStyle() const = 0;
    virtual void SetDrawStyle(qint16 New_DrawStyle) = 0;

    // Repaints the control at once.
    virtual void Refresh() = 0;

    // Saved state. A new instance takes the container's font; loading reads the eleven
    // properties in order and stops at the first value that does not convert (ControlError
    // 13 or 6) or that the property refuses (380), keeping what it read before.
    virtual void InitProperties() = 0;
    virtual void ReadProperties(const PropertyBag& bag) = 0;
    virtual void WriteProperties(PropertyBag& bag) const = 0;
};

} // namespace fennic

#define FENNIC_IUSERCONTROL1_IID "Fennic.UserControl1/{AA92EE42-8966-11D3-B099-006008659CDC}"
Q_DECLARE_INTERFACE(fennic::IUserControl1, FENNIC_IUSERCONTROL1_IID)
