#pragma once

#include <QString>

namespace pdv {

// The identify tool's click on the main window's map at (X, Y), in the map control's units:
// the feature of the active layer under the pointer is listed in the identify window with
// its fields, or selected there again when it is already listed. A click that finds nothing
// beeps and lists nothing (the first such click opens no window). The identify record
// (arrRsIdentificati, colTemiIdentificati) and the rows of the window always stay in step:
// nothing is recorded until the feature can be listed.
void IdentificaPunto(double X, double Y);

// True when a feature whose value at field position 1 equals `valore` (in any case) is
// already listed; that row is then selected and its fields shown again.
bool EsisteIdentificato(const QString& valore);

} // namespace pdv
