#pragma once

#include <functional>

namespace pdv::win {

// Runs an event handler of a window. Qt gives a slot no way to pass an error on, so a
// failure is shown ("Pendova", critical icon, the error's text), the pointer goes back to
// the arrow, and the window stays usable.
void EseguiEvento(const std::function<void()>& handler);

} // namespace pdv::win
