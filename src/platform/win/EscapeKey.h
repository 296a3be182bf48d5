#pragma once

class QKeyEvent;
class QWidget;

namespace pdv::win {

// Escape alone closes a window as it closes any dialog. True when the key was taken; the
// window's own key handling goes on otherwise.
bool CloseOnEscape(QWidget& window, QKeyEvent* event);

} // namespace pdv::win
