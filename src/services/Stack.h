#pragma once

#include <memory>
#include <vector>

#include "platform/map/MapRectObj.h"

namespace pdv {

// The zoom history: the views the map has left, last one on top. After every push and pop
// the command "Zoom alla vista precedente" is enabled when the history holds a view and
// disabled when it is empty.
class Stack {
public:
    using Oggetto = std::shared_ptr<map::MapRectObj>;

    // Takes the last view pushed off the history and returns that very object. Throws
    // AppError 9 on an empty history (the disabled command keeps callers from it).
    Oggetto Pop();
    // Puts the object itself, not a copy, on the history.
    void Push(Oggetto obj);
    // Enables the tool-bar button "zoomprec" and the menu item mnuZoomPrec when the history
    // holds at least one view, disables them otherwise. Without a main window it does nothing.
    void MenuChoiceStatus() const;

    long Count() const { return long(items_.size()); }
    void Clear() { items_.clear(); }

private:
    std::vector<Oggetto> items_;
};

// Pushes the map's present extent on the zoom history.
void SalvaExtent();
// Takes the last view off the zoom history, shows it and redraws the map.
void ExtentPrecedente();

} // namespace pdv
