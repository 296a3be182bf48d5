#pragma once

#include <QString>

namespace pdv {

// A map layer that shows labels.
struct TemaLabel {
    QString NomeTemaLabel;
};

} // namespace pdv
