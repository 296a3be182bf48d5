// The map picture on a page is the same map on every raster device the preview paints: an
// image of its own, or a pixmap as a window's grab has it. On both the player writes the
// smoothed map itself.
#include <gtest/gtest.h>

#include <QImage>
#include <QPainter>
#include <QPixmap>

#include "platform/map/EmfWriter.h"
#include "platform/preview/PreviewPicture.h"

using namespace pdv;

namespace {

// Small municipalities sharing their sides, a river and markers, on white.
preview::Picture smallMap() {
    map::EmfWriter writer(320, 240, 84, 63);
    writer.fillBackground(Qt::white);
    map::DrawStyle s;
    s.color = QColor(40, 160, 60);
    s.outlineColor = QColor(20, 20, 20);
    writer.setStyle(s);
    const int four = 4;
    for (int y = 10; y < 200; y += 7)
        for (int x = 10; x < 300; x += 9) {
            const QPoint cell[] = {{x, y}, {x + 9, y + 1}, {x + 8, y + 7}, {x + 1, y + 6}};
            writer.polygon(cell, &four, 1);
        }
    s.kind = map::ShapeKind::Line;
    s.color = QColor(30, 90, 220);
    writer.setStyle(s);
    const QPoint river[] = {{5, 200}, {60, 170}, {130, 190}, {200, 150}, {310, 180}};
    writer.polyline(river, 5);
    s.kind = map::ShapeKind::Point;
    s.size = 7;
    writer.setStyle(s);
    for (int x = 20; x < 300; x += 40)
        writer.marker(QPoint(x, 220));
    return preview::Picture::fromMetafile(writer.finish());
}

} // namespace

TEST(PictureOnDevice, AMapOnAPixmapIsTheMapOnAnImage) {
    const preview::Picture map = smallMap();
    struct Case {
        const char* what;
        double scale;  // the page's pixels to one of the box's units
        QRectF target; // the box, in the page's units
    };
    for (const Case& c : {Case{"at its own size", 1, QRectF(20, 10, 320, 240)},
                          Case{"smaller, off the pixels", 0.8, QRectF(13.3, 9.7, 330, 250)},
                          Case{"larger", 1.7, QRectF(5, 5, 200, 150)}}) {
        SCOPED_TRACE(c.what);
        const QSize size(400, 300);
        QImage image(size, QImage::Format_RGB32);
        image.fill(QColor(250, 240, 200)); // the paper, of a colour the edges show
        QPixmap pixmap(size);
        pixmap.fill(QColor(250, 240, 200));
        for (QPaintDevice* device :
             {static_cast<QPaintDevice*>(&image), static_cast<QPaintDevice*>(&pixmap)}) {
            QPainter painter(device);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.scale(c.scale, c.scale);
            painter.setClipRect(QRect(0, 0, 300, 220)); // the page's clip crosses the map
            map.draw(painter, c.target);
        }
        const QImage onPixmap = pixmap.toImage().convertToFormat(QImage::Format_RGB32);
        for (int y = 0; y < size.height(); ++y)
            for (int x = 0; x < size.width(); ++x) {
                ASSERT_EQ(image.pixel(x, y), onPixmap.pixel(x, y)) << x << "," << y;
            }
    }
}
