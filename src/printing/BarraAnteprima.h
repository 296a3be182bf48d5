#pragma once

#include <QString>
#include <functional>
#include <initializer_list>
#include <optional>

#include "platform/win/DialogHost.h"

class QToolBar;
class QWidget;

namespace pdv {
namespace preview {
class VSPrinter;
}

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

// Draws the pictures of the preview windows' tool bars on a thread of their own, at
// start-up, so that the first preview finds them ready.
void PreparaIconeAnteprima();

// The tool bar's "print" of the page windows: the page is composed once more by `disegna`, this
// time for the printer instead of the preview; the preview is back on afterwards, also when
// the composition fails (the failure goes on to the caller).
void StampaPagina(preview::VSPrinter& printer, const std::function<void()>& disegna);

// A page window made as wide as its page, fitted to the window's height, needs (at least as
// wide as designed, at most `widest`), once its preview `page` is placed in it: a wider one
// would show only grey, and a new window's pixels are fresh memory to fill. A landscape page
// then takes the widest window, and is fitted to its width. A window the user has maximised
// stays as the user made it.
void LargaQuantoLaPagina(QWidget& window, const preview::VSPrinter& page, int widest);

// Moves `window`, frame included, into the work area of its screen, made smaller if it is
// larger than that (not below its minimum size). A maximised window is left as it is. True
// when it was made smaller.
bool DentroLoSchermo(QWidget& window);
// Keeps a page window inside the work area when it is shown, and again once the window
// system has put its frame around it (the frame is known only then); after that the user
// places it as they like. `rimpicciolita` runs after the window was made smaller.
void TieniDentroLoSchermo(QWidget& window, std::function<void()> rimpicciolita = {});

// The tool bar's "setup" of the page windows: the print set-up dialog on the default printer
// and its paper, opened on the page's own orientation (not on the last one chosen for
// another page); the choice becomes the default. No value after a cancel.
std::optional<win::PrintSetup> ImpostaStampantePagina(const preview::VSPrinter& page);

} // namespace pdv
