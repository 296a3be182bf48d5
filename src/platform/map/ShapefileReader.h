#pragma once

#include <QString>
#include <memory>

#include "platform/map/ShapeGeometry.h"

namespace pdv::map {

// Reads a shapefile's geometry (points, lines or polygons with their parts and holes) into
// flat arrays, shape i being record i. `path` may leave out ".shp"; names are matched
// without regard to case. Throws AppError: 53 when the file does not exist, 321 when it is
// not a readable shapefile (truncated, damaged, or another format).
std::shared_ptr<const LayerGeometry> ReadShapefile(const QString& path);

// Drops the shapes kept from earlier reads: the next read of every file goes to the file.
void ForgetReadShapes();

// The path of the .shp file that `path` names ("name", "name.shp" in any case).
QString ShapefilePath(const QString& path);

} // namespace pdv::map
