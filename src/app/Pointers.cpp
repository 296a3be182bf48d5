#include "app/Pointers.h"

#include <QIcon>
#include <QPixmap>

namespace pdv::app {

PointerResource PointerResourceOf(int id) {
    switch (id) {
    case 101:
        return {101, QStringLiteral(":/icons/pointer_info.svg"), QPoint(11, 11)};
    case 102:
        return {102, QStringLiteral(":/icons/pointer_pantip.svg"), QPoint(14, 15)};
    case 103:
        return {103, QStringLiteral(":/icons/pointer_pan.svg"), QPoint(14, 15)};
    case 104:
        return {104, QStringLiteral(":/icons/pointer_zoomin.svg"), QPoint(12, 12)};
    case 105:
        return {105, QStringLiteral(":/icons/pointer_zoomout.svg"), QPoint(12, 12)};
    default:
        return {};
    }
}

QCursor PointerCursor(int id) {
    const PointerResource r = PointerResourceOf(id);
    if (r.id == 0)
        return QCursor(Qt::ArrowCursor);
    const QPixmap picture = QIcon(r.file).pixmap(QSize(32, 32));
    if (picture.isNull())
        return QCursor(Qt::ArrowCursor);
    return QCursor(picture, r.hotSpot.x(), r.hotSpot.y());
}

} // namespace pdv::app
