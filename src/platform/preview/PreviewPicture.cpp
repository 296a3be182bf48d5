#include "platform/preview/PreviewPicture.h"

#include <QFile>
#include <QImageReader>
#include <QPainter>
#include <QSvgRenderer>

#include "platform/map/EmfPlayer.h"
#include "platform/base/AppError.h"

namespace pdv::preview {
namespace {

constexpr long kInvalidPicture = 481;

AppError invalidPicture(const QString& what) {
    return AppError(kInvalidPicture, QStringLiteral("Immagine non valida: %1").arg(what));
}

bool isMetafile(const QByteArray& head) {
    // EMR_HEADER (type 1) followed, at offset 40, by the signature " EMF".
    return head.size() >= 44 && head.at(0) == 1 && head.at(1) == 0 && head.at(2) == 0 &&
           head.at(3) == 0 && head.mid(40, 4) == QByteArray(" EMF");
}

} // namespace

Picture Picture::fromFile(const QString& path) {
    QFile file(path);
    if (!file.exists())
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(path));
    if (!file.open(QIODevice::ReadOnly))
        throw AppError(err::PermissionDenied,
                       QStringLiteral("Impossibile leggere il file %1.").arg(path));
    const QByteArray data = file.readAll();
    if (isMetafile(data))
        return fromMetafile(data);
    QImage image;
    if (!image.loadFromData(data))
        throw invalidPicture(path);
    return fromImage(image);
}

Picture Picture::fromMetafile(const QByteArray& data) {
    Picture p;
    try {
        p.metafile_ = std::make_shared<const map::EmfPlayer>(map::EmfPlayer::fromData(data));
    } catch (const AppError& e) {
        throw invalidPicture(e.description());
    }
    p.kind_ = Kind::Metafile;
    return p;
}

Picture Picture::fromImage(const QImage& image) {
    Picture p;
    if (image.isNull())
        return p;
    p.image_ = image;
    p.kind_ = Kind::Image;
    return p;
}

Picture Picture::fromSvg(const QByteArray& svg, QSizeF sizeHimetric) {
    auto renderer = std::make_shared<QSvgRenderer>(svg);
    if (!renderer->isValid())
        throw invalidPicture(QStringLiteral("SVG"));
    Picture p;
    p.svg_ = std::move(renderer);
    if (!(sizeHimetric.width() > 0) || !(sizeHimetric.height() > 0))
        sizeHimetric = QSizeF(p.svg_->defaultSize()) * (2540.0 / 96.0);
    p.himetric_ = sizeHimetric;
    p.kind_ = Kind::Vector;
    return p;
}

QSizeF Picture::SizeHimetric() const {
    switch (kind_) {
    case Kind::Vector:
        return himetric_;
    case Kind::Metafile:
        return naturalSize() * 100.0;
    case Kind::Image:
        return QSizeF(image_.size()) * (2540.0 / 96.0);
    case Kind::None:
        break;
    }
    return {};
}

QSizeF Picture::naturalSize() const {
    switch (kind_) {
    case Kind::Vector:
        return himetric_;
    case Kind::Metafile: {
        const QSizeF mm = metafile_->sizeMm();
        if (mm.width() > 0 && mm.height() > 0)
            return mm;
        const QRect b = metafile_->bounds();
        return QSizeF(b.width() + 1, b.height() + 1);
    }
    case Kind::Image:
        return image_.size();
    case Kind::None:
        break;
    }
    return {};
}

void Picture::draw(QPainter& painter, const QRectF& target, PictureHatch hatch) const {
    switch (kind_) {
    case Kind::Metafile:
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        metafile_->play(painter, target, hatch);
        painter.restore();
        break;
    case Kind::Vector:
        painter.save();
        painter.setClipRect(target, Qt::IntersectClip);
        svg_->render(&painter, target);
        painter.restore();
        break;
    case Kind::Image:
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(target, image_);
        painter.restore();
        break;
    case Kind::None:
        break;
    }
}

QRectF FitCentred(const QRectF& box, const QSizeF& natural) {
    if (!(natural.width() > 0) || !(natural.height() > 0) || box.width() <= 0 ||
        box.height() <= 0)
        return box;
    const double scale =
        std::min(box.width() / natural.width(), box.height() / natural.height());
    const QSizeF size(natural.width() * scale, natural.height() * scale);
    return QRectF(box.center().x() - size.width() / 2, box.center().y() - size.height() / 2,
                  size.width(), size.height());
}

} // namespace pdv::preview
