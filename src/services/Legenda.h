#pragma once

#include <QString>

namespace pdv {

// The active layer and how it is drawn.
struct Legenda {
    static Legenda& get();

    QString TemaAttivo;
    bool UsaRendererClassi = false;
    bool UsaRendererValori = false;
};

} // namespace pdv
