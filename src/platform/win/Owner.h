#pragma once

class QWidget;

namespace pdv::win {

// Makes `window` owned by the top-level window of `owner`: the window system keeps it above
// its owner (transient for it), so that a click on an owner that is disabled meanwhile never
// buries it. Only the window system's link is made: the window keeps its own lifetime and its
// enabled state, which a child widget would take from a disabled owner. A null owner, or the
// window itself, leaves it as it is.
// Every owned window follows the same rules: whichever way it closes, its owner is active
// again with the keyboard on the control that had it; and an owner activated while it is
// disabled (a click on it, the window manager's choice) passes the activation on to the
// window it owns.
void SetOwner(QWidget& window, QWidget* owner);

// Shows `window` owned by `owner`, in front and active.
void ShowOwned(QWidget& window, QWidget* owner);

// The top-level window that owns `window`, or null.
QWidget* OwnerOf(const QWidget& window);

// Moves `window`, frame included, to the middle of the screen it stands on, in whole twips.
// Every window that keeps itself centred calls this from its resize step.
void CentraSulloSchermo(QWidget& window);

} // namespace pdv::win
