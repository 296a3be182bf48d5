#include "MapWinFixture.h"

#include <QCoreApplication>
#include <cmath>

#include "app/ModFontLister.h"
#include "platform/data/Database.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "services/DatabaseAppoggio.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"

namespace pdvtest {

void processDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

MapWinFixture::MapWinFixture() : folder(QStringLiteral(PENDOVA_SOURCE_DIR "/data")) {
    pdv::ResetSharedState();
    pdv::ModFontLister::get() = pdv::ModFontLister();
    pdv::ModPendova& m = pdv::ModPendova::get();
    m.strCodiceCategoria = QStringLiteral("00");
    m.CodiceIndicatore = QStringLiteral("I000");
    pdv::Utility::get().dblScalaMinima = 1600;

    auto db = pdv::data::Database::open(pdv::DatabaseAppoggio::Percorso(), QString(), true);
    pdv::data::Recordset rs = db->openRecordset(
        QStringLiteral("Select Label,Alias,Tabella,Tematizza,Fieldjoin from STRUTTURE"));
    for (; !rs.eof(); rs.moveNext())
        m.arrStrutture.push_back({rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)});
    m.bolStruttureCaricate = true;
}

MapWinFixture::~MapWinFixture() {
    processDeferredDeletes();
}

void MapWinFixture::loadLayers(const QStringList& layers, const QString& active) {
    for (const QString& name : layers) {
        auto layer = std::make_shared<pdv::map::LayerObj>();
        const QString sub = name.startsWith("cmont_") || name.startsWith("comu_")
                                ? "Italia/" + name.right(2) + "/" + name
                                : "Italia/" + name;
        layer->setFile(folder.file(sub));
        window.map->Layers().Add(layer);
    }
    window.legend->AttachMap(window.map);
    window.legend->RebuildEntries(QString(), nullptr, pdv::DatabaseAppoggio::Percorso(), QString(),
                                  pdv::AppPath());
    window.legend->setEntryActive(window.map->Layers().indexOf(active), true);
    pdv::Legenda::get().TemaAttivo = active;
}

pdv::map::LayerObj& MapWinFixture::layer(const QString& name) const {
    return window.map->Layers(name);
}

QPointF MapWinFixture::pointInside(const QString& layerName, const QString& label) {
    pdv::map::LayerObj& l = layer(layerName);
    const auto found = l.Find("LABEL = '" + QString(label).replace("'", "''") + "'");
    EXPECT_TRUE(found.has_value()) << label.toStdString();
    if (!found)
        return {};
    pdv::map::MapRectObj box = found->ShapeExtent();
    pdv::map::MapRectObj view = box;
    view.ScaleBy(1.5);
    window.map->setExtent(view);
    // The nearest point to the box's centre, on a fine grid, that lies inside the feature.
    const pdv::map::MapPointObj c = box.Midpoint();
    const double step = std::max(box.Width(), box.Height()) / 40;
    for (int ring = 0; ring <= 40; ++ring) {
        for (int i = -ring; i <= ring; ++i) {
            for (int j = -ring; j <= ring; ++j) {
                if (std::max(std::abs(i), std::abs(j)) != ring)
                    continue;
                const pdv::map::MapPointObj p{c.X + i * step, c.Y + j * step};
                if (l.hitTest(p, 0) == found->shapeIndex())
                    return window.map->FromMapPoint(p.X, p.Y);
            }
        }
    }
    ADD_FAILURE() << "no point inside " << label.toStdString();
    return {};
}

QPointF MapWinFixture::emptyPoint(const QString& layerName) {
    // Far out in the sea west of Sardinia no layer of Italy has a feature.
    window.map->setExtent(layer(layerName).Extent());
    const pdv::map::MapRectObj e = window.map->Extent();
    const pdv::map::MapPointObj p{e.Edge1() + 1000, e.Edge4() + 1000};
    EXPECT_LT(layer(layerName).hitTest(p, window.map->ToMapDistance(200)), 0);
    return window.map->FromMapPoint(p.X, p.Y);
}

QString MapWinFixture::tableValue(const QString& layerName, const QString& label,
                                  const QString& field) const {
    auto db = pdv::data::Database::open(folder.file("Italia"), QStringLiteral("dBase IV"), true);
    pdv::data::Recordset rs =
        db->openRecordset("SELECT " + field + " FROM " + layerName + " WHERE LABEL = ?", {label});
    return rs.eof() ? QString() : rs.text(0);
}

void MapWinFixture::execSupport(const QString& sql) const {
    auto db = pdv::data::Database::open(pdv::DatabaseAppoggio::Percorso());
    db->execute(sql);
}

} // namespace pdvtest
