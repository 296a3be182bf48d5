#pragma once

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <optional>

#include "platform/map/FoundShape.h"
#include "platform/map/LayerList.h"
#include "platform/map/MapRectObj.h"
#include "platform/map/MapRenderer.h"
#include "platform/win/ControlUnits.h"

class QEventLoop;

namespace pdv::map {

// The map control (MapMain): layers from shapefiles drawn into a back buffer, an extent, the
// conversions between control units and map units, rubber-band and pan drags, blinking a
// feature and writing the picture to a file.
//
// Control units are twips: 1440 to the inch at the screen's logical resolution (15 to a
// pixel at 96 dots per inch). Mouse events carry twips, and Left, Top, Width and Height are
// in twips.
class MapControl : public QWidget, public win::TwipsPlacement<MapControl>, private LayerObserver {
    Q_OBJECT
public:
    explicit MapControl(QWidget* parent = nullptr);
    ~MapControl() override;

    LayerList& Layers() { return layers_; }
    const LayerList& Layers() const { return layers_; }
    LayerObj& Layers(int index) const { return layers_(index); }
    LayerObj& Layers(const QString& name) const { return layers_(name); }

    // The visible rectangle; every read is a copy of its own. Setting one shows it whole,
    // centred, the other direction widened to the control's shape; a rectangle of no size
    // centres the view on its point at the present scale.
    MapRectObj Extent() const;
    void setExtent(const MapRectObj& extent);
    // The rectangle that covers every layer.
    MapRectObj WholeExtent() const;

    // Redraws at once.
    void Refresh();
    // Puts the map point in the middle of the control, at the present scale.
    void CenterOn(double x, double y);

    // Control units (twips, from the top left corner) to map units.
    MapPointObj ToMapPoint(double x, double y) const;
    double ToMapDistance(double distance) const;
    // Map units to twips (the inverse of ToMapPoint).
    QPointF FromMapPoint(double x, double y) const;

    // Called while a mouse button is down (from MouseDown): the user drags a rubber band,
    // and the call returns the dragged rectangle in map units when the button is released.
    // A click gives a rectangle of (nearly) no size at the point.
    MapRectObj DragRectangle();
    // Called while a mouse button is down: the map follows the pointer until the button is
    // released, then the view stays where it was dropped.
    void DragPan();

    // Flashes the feature `count` times; events run meanwhile.
    void BlinkShape(const FoundShape& shape, int count);

    // Writes the map as shown: format 0 an enhanced metafile, 1 a Windows bitmap. `scale`
    // multiplies the resolution (the same view, `scale` times as many device units). Throws
    // AppError 5022 when the picture cannot be made at that scale, 75 when the file cannot
    // be written, 380 for another format.
    // `workFile`: a picture the program reads back at once and makes again whenever it needs
    // it (the print preview's), which nobody need wait for to reach the disk.
    void SaveMapPicture(int format, const QString& path, double scale, bool workFile = false);

    // Container properties (Left, Top, Width, Height, Visible) come with TwipsPlacement.

    // The drawing of the present view at `scale` device units per pixel.
    ViewTransform viewTransform(double scale = 1) const;
    // The back buffer as last drawn (for tests and the print hand-off).
    QImage picture();

    enum class DragState { Idle, Rubber, Pan };
    DragState dragState() const { return drag_; }

signals:
    // button: 1 left, 2 right, 4 middle; shift: 1 Shift, 2 Ctrl, 4 Alt; x, y in twips.
    void MouseDown(int button, int shift, double x, double y);
    void MouseMove(int button, int shift, double x, double y);

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    void layerChanged() override;
    void fit(const MapRectObj& rect);
    std::vector<std::shared_ptr<LayerObj>> layerVector() const;
    size_t fingerprint() const;
    void renderBuffer();
    void ensureView();
    int pixelWidth() const { return std::max(1, width()); }
    int pixelHeight() const { return std::max(1, height()); }
    void finishDrag();
    void wait(int ms);

    LayerList layers_;
    double cx_ = 0, cy_ = 0, upp_ = 1;
    bool hasView_ = false;
    MapRectObj requested_;

    QImage buffer_;
    size_t bufferPrint_ = 0;
    bool bufferValid_ = false;

    bool buttonDown_ = false;
    QPoint pressPos_;
    DragState drag_ = DragState::Idle;
    QPoint dragStart_, dragNow_;
    QEventLoop* dragLoop_ = nullptr;

    std::optional<FoundShape> blink_;
    bool blinkOn_ = false;
};

} // namespace pdv::map
