#pragma once

#include <QString>
#include <functional>
#include <initializer_list>

class QToolBar;
class QWidget;

namespace pdv {

// A button of a preview window's tool bar; a button without key stands for a separator.
struct PulsanteAnteprima {
    const char* key;
    const char* tip;
    const char* icon;
};

// The tool bar of the three preview windows: its buttons named by their keys, each press
// handed to `click` with the button's key.
QToolBar* CreaBarraAnteprima(QWidget& window, std::initializer_list<PulsanteAnteprima> buttons,
                             std::function<void(const QString&)> click);

} // namespace pdv
