#pragma once

#include <QString>
#include <memory>

namespace pdv {
namespace map {
struct SymbolObj;
class LayerObj;
class MapControl;
} // namespace map
namespace legend {
class LegendControl;
}

// Puts the layer `tema` of folder `path` back on `map` at position `indice` (or last) with
// its visibility: what a link does once the layer's table has been joined. With `simbolo`
// the layer keeps the symbol the user gave it instead of the map's default for a new layer.
void RimettiTema(map::MapControl& map, const QString& tema, int indice, const QString& path,
                 bool visibile, const map::SymbolObj* simbolo = nullptr);

// The layer, taken off the map while its table is swapped (the swap needs its files free) and
// put back afterwards, whatever happened.
class TemaTolto {
public:
    // `map` and `legend` are absent without a main window; `posizione` is below 0 when the
    // layer is not on the map.
    TemaTolto(map::MapControl* map, legend::LegendControl* legend, int posizione);

    // Takes the layer off the map: the join does it just before the swap.
    void Togli();
    // Puts the layer back at its place: read again from folder `path` once its table has
    // been joined (`collegato`), otherwise the very layer as it was drawn (renderer, symbol
    // and labels included). The legend is rebuilt with the layer active.
    void Rimetti(bool collegato, const QString& tema, const QString& path, bool visibile);

    // True when the layer was taken off the map.
    bool Tolto() const { return tolto_; }

private:
    map::MapControl* map_;
    legend::LegendControl* legend_;
    int posizione_;
    std::shared_ptr<map::LayerObj> tenuto_;
    bool tolto_ = false;
};

} // namespace pdv
