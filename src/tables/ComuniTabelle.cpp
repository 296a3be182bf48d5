#include "tables/ComuniTabelle.h"

#include <QCoreApplication>
#include <QRectF>
#include <algorithm>
#include <QScreen>
#include <QWidget>

#include "platform/map/FoundShape.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "services/FinestraPrincipale.h"
#include "services/Utility.h"

namespace pdv {

QWidget* FinestraPrincipaleWidget() {
    FinestraPrincipale* w = PrincipaleSeEsiste();
    return w ? w->MapMain().window() : nullptr;
}

void AbilitaFinestraPrincipale(bool enabled) {
    if (QWidget* w = FinestraPrincipaleWidget())
        w->setEnabled(enabled);
}

void AttivaFinestraPrincipale() {
    if (QWidget* w = FinestraPrincipaleWidget()) {
        w->raise();
        w->activateWindow();
    }
}

QString RegioneTema(const QString& tema) {
    if (tema.startsWith(QLatin1String("cmon")) || tema.startsWith(QLatin1String("comu_")))
        return tema.right(2);
    return {};
}

QString CartellaTabelleTema(const QString& tema) {
    QString folder = AppPath() + QStringLiteral("/Italia/");
    const QString region = RegioneTema(tema);
    if (!region.isEmpty())
        folder += region + QLatin1Char('/');
    return ResolvePathNoCase(folder.chopped(1)) + QLatin1Char('/');
}

QString CartellaLayer(const QString& tema) {
    map::LayerObj& layer = Principale().MapMain().Layers(TogliParentesi(tema));
    QString file = layer.File();
    if (!file.contains(QLatin1String(".shp"), Qt::CaseInsensitive))
        file += QStringLiteral(".shp");
    return CartellaDelFile(file);
}

void LasciaRidisegnare() {
    QCoreApplication::processEvents();
}

void MostraElementoTrovato(const map::FoundShape& shape, double fattore, bool testPunto) {
    map::MapControl& map = Principale().MapMain();
    map::MapRectObj r = shape.ShapeExtent();
    if (testPunto && r.Width() == 0 && r.Height() == 0)
        map.setExtent(map.WholeExtent());
    r.ScaleBy(fattore);
    map.setExtent(r);
    // The scale box follows the new view, as after every zoom of the main window.
    Principale().AvviaTimerScala();
    LasciaRidisegnare();
    map.BlinkShape(shape, 5);
    LasciaRidisegnare();
}

void ScostaDaElemento(QWidget& window, const map::FoundShape& shape) {
    map::MapControl& map = Principale().MapMain();
    const map::MapRectObj r = shape.ShapeExtent();
    const double t = win::TwipsPerPixel(&map);
    const QPointF a = map.FromMapPoint(r.Edge1(), r.Edge2());
    const QPointF b = map.FromMapPoint(r.Edge3(), r.Edge4());
    const QRect local = QRectF(QPointF(a.x() / t, a.y() / t), QPointF(b.x() / t, b.y() / t))
                            .normalized()
                            .toAlignedRect()
                            .adjusted(-4, -4, 4, 4); // a point still has its marker around it
    const QRect feature(map.mapToGlobal(local.topLeft()), local.size());
    const QRect frame = window.frameGeometry();
    if (!frame.intersects(feature))
        return;
    const QScreen* screen = window.screen() ? window.screen() : map.screen();
    if (!screen)
        return;
    const QRect area = screen->availableGeometry();
    // The frame's offset from the window's own position, so that move() lands the frame.
    const QPoint offset = window.pos() - frame.topLeft();
    const auto clampX = [&](int x) {
        return std::clamp(x, area.left(), std::max(area.left(), area.right() - frame.width() + 1));
    };
    const auto clampY = [&](int y) {
        return std::clamp(y, area.top(), std::max(area.top(), area.bottom() - frame.height() + 1));
    };
    const int gap = 8;
    // Right, left, below and above the feature, each kept on the screen; the first that leaves
    // the feature in sight wins, else the one that covers the least of it.
    const QPoint candidates[] = {
        {clampX(feature.right() + gap), clampY(frame.top())},
        {clampX(feature.left() - gap - frame.width()), clampY(frame.top())},
        {clampX(frame.left()), clampY(feature.bottom() + gap)},
        {clampX(frame.left()), clampY(feature.top() - gap - frame.height())},
    };
    QPoint best = frame.topLeft();
    long long bestCovered = -1;
    for (const QPoint& p : candidates) {
        const QRect covered = QRect(p, frame.size()).intersected(feature);
        const long long area2 = covered.isEmpty() ? 0 : qint64(covered.width()) * covered.height();
        if (bestCovered < 0 || area2 < bestCovered) {
            best = p;
            bestCovered = area2;
        }
        if (area2 == 0)
            break;
    }
    window.move(best + offset);
}

} // namespace pdv
