#pragma once

#include <QString>
#include <Qt>
#include <QtGlobal>

namespace fennic {

// Key and mouse arguments in the codes containers expect of the control's events.

// The virtual-key code of a key (65 for A, 13 for Enter, 112 for F1, ...); 0 when the key
// has none. Symbols take the codes of a US layout, accented letters those of an Italian one.
qint16 VirtualKeyCode(int qtKey, Qt::KeyboardModifiers modifiers);

// 1 Shift + 2 Ctrl + 4 Alt. A modifier key counts as held in its own key-down and as
// released in its own key-up.
qint16 ShiftState(Qt::KeyboardModifiers modifiers, int qtKey = 0, bool pressed = true);

// The ANSI (Windows-1252) code of the character a key typed, for the key-press event: -1
// when the key typed no character; 63 ('?') for a character the code page lacks.
int AnsiCharCode(const QString& text);

// 1 left + 2 right + 4 middle.
qint16 MouseButtons(Qt::MouseButtons buttons);

} // namespace fennic
