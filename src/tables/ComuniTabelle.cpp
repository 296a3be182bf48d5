#include "tables/ComuniTabelle.h"

#include <QCoreApplication>
#include <QWidget>

#include "platform/map/FoundShape.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/win/AppError.h"
#include "platform/win/AppPath.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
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

void MostraErrore(const std::exception& e) {
    win::SetDefaultPointer();
    QString text;
    if (const auto* app = dynamic_cast<const AppError*>(&e))
        text = QString::number(app->number()) + QStringLiteral("  ") + app->description();
    else
        text = QString::fromUtf8(e.what());
    win::MsgBox(text, win::mb::OkOnly, QStringLiteral("Pendova"));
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
    LasciaRidisegnare();
    map.BlinkShape(shape, 5);
    LasciaRidisegnare();
}

} // namespace pdv
