#include "services/TemaTolto.h"

#include <algorithm>

#include "platform/base/AppPath.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "services/DatabaseAppoggio.h"

namespace pdv {

void RimettiTema(map::MapControl& map, const QString& tema, int indice, const QString& path,
                 bool visibile, const map::SymbolObj* simbolo) {
    auto layerObj = std::make_shared<map::LayerObj>();
    layerObj->setFile(ResolvePathNoCase(path + '/' + tema + QStringLiteral(".shp")));
    map.Layers().Add(layerObj);
    const int target = std::min(indice, map.Layers().Count() - 1);
    map.Layers().MoveTo(0, target);
    map.Layers(target).setVisible(visibile);
    if (simbolo)
        map.Layers(target).Symbol() = *simbolo;
}

TemaTolto::TemaTolto(map::MapControl* map, legend::LegendControl* legend, int posizione)
    : map_(map), legend_(legend), posizione_(posizione) {}

void TemaTolto::Togli() {
    if (map_ && posizione_ >= 0) {
        tenuto_ = map_->Layers().at(posizione_);
        map_->Layers().Remove(posizione_);
        tolto_ = true;
    }
}

void TemaTolto::Rimetti(bool collegato, const QString& tema, const QString& path, bool visibile) {
    if (tolto_) {
        if (collegato) {
            // The joined table changes no shape: the layer is drawn as the user drew it, and
            // the settings file rewritten after the join keeps that symbol.
            RimettiTema(*map_, tema, posizione_, path, visibile,
                        tenuto_ ? &tenuto_->Symbol() : nullptr);
        } else {
            map_->Layers().Add(tenuto_);
            map_->Layers().MoveTo(0, std::min(posizione_, map_->Layers().Count() - 1));
            map_->Refresh();
        }
        if (legend_) {
            legend_->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                    AppPath());
            legend_->setEntryActive(posizione_, true);
        }
    }
}

} // namespace pdv
