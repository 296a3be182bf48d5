#include "MapTestSupport.h"

namespace maptest {

QString WriteSquares(const QString& folder, const QString& name) {
    return WriteShapefile(folder, name, "polygon",
                          {{"ID", 'N'}, {"AREA", 'F'}, {"LABEL", 'C'}, {"VAL", 'F'}},
                          {{Square(0, 0, 100), {1, 10000.0, "Alfa", 5.0}},
                           {SquareWithHole(100, 0, 100, 130, 30, 40), {2, 8400.0, "Beta", 15.0}},
                           {Square(200, 0, 100), {3, 10000.0, "Gamma d'Italia", QVariant()}}});
}

std::shared_ptr<pdv::map::LayerObj> NewLayer(const QString& path) {
    auto layer = std::make_shared<pdv::map::LayerObj>();
    layer->setFile(path);
    return layer;
}

} // namespace maptest
