#pragma once

#include <QString>
#include <QStringList>
#include <QVariant>
#include <vector>

namespace maptest {

// One feature of a test layer: its geometry as WKT (empty for a null shape) and its values.
struct Feature {
    QString wkt;
    QVariantList values;
};

struct FieldSpec {
    QString name;
    char type = 'C'; // 'C' text, 'N' integer, 'F' real
};

// Writes <folder>/<name>.shp (and .shx, .dbf) through OGR. Returns the .shp path.
QString WriteShapefile(const QString& folder, const QString& name, const QString& geometryType,
                       const std::vector<FieldSpec>& fields, const std::vector<Feature>& features);

// A square polygon as WKT, optionally with a square hole.
QString Square(double x0, double y0, double size);
QString SquareWithHole(double x0, double y0, double size, double hx, double hy, double hsize);

} // namespace maptest
