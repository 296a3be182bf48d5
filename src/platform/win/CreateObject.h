#pragma once

#include <QString>

class QWidget;

namespace pdv::win {

// Error number when a registered control cannot be created.
inline constexpr long CannotCreateObject = 429;

// Creates the control registered under `identifier` (a programmatic identifier such as
// "Fennic.UserControl1", or a class id "{...}") as a child of `parent`, by loading its
// library at run time: the program links none of it. The registry is "controls.reg" in the
// program folder, written by the libraries' own registration. Throws AppError 429 when the
// control is not registered or its library is missing, cannot be loaded or does not make it.
// Reach the control's members through its interface header, e.g.
// qobject_cast<fennic::IUserControl1*>(CreateObject("Fennic.UserControl1", this)).
QWidget* CreateObject(const QString& identifier, QWidget* parent);

} // namespace pdv::win
