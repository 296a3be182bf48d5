#pragma once

#include <QByteArray>
#include <QImage>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <memory>

#include "platform/map/EmfPlayer.h"

class QPainter;
class QSvgRenderer;

namespace pdv::preview {

// The hatch of a metafile's hatched fills, as the metafile player takes it.
using PictureHatch = map::HatchSize;

// A picture the preview places on a page: an enhanced metafile (the map picture, drawn back
// as vectors through the metafile player) or a raster image (the north arrow, a bitmap).
class Picture {
public:
    enum class Kind { None, Metafile, Image, Vector };

    Picture() = default;
    // Reads a picture file: an enhanced metafile by its header, else any image Qt reads.
    // Throws AppError 53 for a missing file, 481 for a file that is no picture.
    static Picture fromFile(const QString& path);
    // Throws AppError 481 for data that is no enhanced metafile.
    static Picture fromMetafile(const QByteArray& data);
    static Picture fromImage(const QImage& image);
    // A vector picture (SVG) of `sizeHimetric` (hundredths of a millimetre). Throws AppError
    // 481 for data that is no SVG.
    static Picture fromSvg(const QByteArray& svg, QSizeF sizeHimetric);

    Kind kind() const { return kind_; }
    bool isNull() const { return kind_ == Kind::None; }
    // The picture's own proportions: the metafile's frame, the image's pixels.
    QSizeF naturalSize() const;
    const QImage& image() const { return image_; }
    // The size the picture reports, in hundredths of a millimetre (an image at 96 dots per
    // inch).
    QSizeF SizeHimetric() const;

    // Draws the picture stretched into `target` (painter units).
    void draw(QPainter& painter, const QRectF& target, PictureHatch hatch = {}) const;

private:
    Kind kind_ = Kind::None;
    std::shared_ptr<const map::EmfPlayer> metafile_;
    QImage image_;
    std::shared_ptr<QSvgRenderer> svg_;
    QSizeF himetric_;
};

// The largest rectangle of `natural`'s proportions that fits `box`, centred in it.
QRectF FitCentred(const QRectF& box, const QSizeF& natural);

} // namespace pdv::preview
