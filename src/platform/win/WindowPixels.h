#pragma once

class QWidget;

namespace pdv::win {

// A large window's pixels are memory of their own, shared with the display: shown for the
// first time, it would take a page fault for every 4 KB of them as it is painted. Called
// when the window is about to be shown, this asks for all of them at once, which the system
// hands over at a fraction of the cost. Does nothing where the window has no such memory.
void PrepareWindowPixels(QWidget& window);

} // namespace pdv::win
