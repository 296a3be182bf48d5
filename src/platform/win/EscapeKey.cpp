#include "platform/win/EscapeKey.h"

#include <QKeyEvent>
#include <QWidget>

namespace pdv::win {

bool CloseOnEscape(QWidget& window, QKeyEvent* event) {
    if (event->key() != Qt::Key_Escape || event->modifiers() != Qt::NoModifier)
        return false;
    event->accept();
    window.close();
    return true;
}

} // namespace pdv::win
