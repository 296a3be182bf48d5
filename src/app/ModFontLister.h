#pragma once

#include <QString>

class QListWidget;

namespace pdv {

// The face of new map labels, chosen in the font chooser and copied onto a layer by the
// label dialog. It is not saved: every start begins with "Arial".
struct ModFontLister {
    static ModFontLister& get();

    QString gFontEtichette = QStringLiteral("Arial");
};

// Empties the list and adds one entry per font family installed on the system.
void ElencaFont(QListWidget& list);

} // namespace pdv
