#pragma once

#include <QColor>
#include <QImage>
#include <memory>

#include "ShapeFixture.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "support/TempProgramFolder.h"

namespace maptest {

// Three squares 100 units wide side by side from x = 0: "Alfa" (VAL 5), "Beta" (VAL 15, a
// hole 40 wide in its middle) and "Gamma d'Italia" (VAL Null); a map 300 x 100 pixels shows
// them at one map unit to a pixel, pixel (x, y) lying on map point (x, 100 - y).
QString WriteSquares(const QString& folder, const QString& name = QStringLiteral("quadri"));

std::shared_ptr<pdv::map::LayerObj> NewLayer(const QString& path);

inline QColor Pixel(const QImage& img, int x, int y) {
    return img.pixelColor(x, y);
}
inline QColor Rgb(int r, int g, int b) {
    return QColor(r, g, b);
}
// Colour integer of the map control (red in the low byte).
inline long ColorInt(int r, int g, int b) {
    return r | (g << 8) | (b << 16);
}

} // namespace maptest
