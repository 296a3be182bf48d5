#pragma once

#include <QCursor>
#include <QPoint>
#include <QString>

namespace pdv::app {

// The program's pointer icons: 101 identify, 102 pan while hover tips are on, 103 pan while
// they are off, 104 zoom in, 105 zoom out. Each is drawn at 32 x 32 pixels with its hot spot.
struct PointerResource {
    int id = 0;
    QString file; // in the icon resources
    QPoint hotSpot;
};

// The resource of an icon number; id 0 for an unknown number.
PointerResource PointerResourceOf(int id);
// The pointer of an icon number; the arrow for an unknown number.
QCursor PointerCursor(int id);

} // namespace pdv::app
