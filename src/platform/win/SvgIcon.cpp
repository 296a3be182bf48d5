#include "platform/win/SvgIcon.h"

#include <QApplication>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QStyle>
#include <QStyleOption>
#include <QSvgRenderer>
#include <map>
#include <memory>
#include <tuple>

namespace pdv::win {
namespace {

// One SVG file, read once, with the pictures drawn from it.
struct SvgPictures {
    explicit SvgPictures(const QString& path) : renderer(path) {}
    QSvgRenderer renderer;
    // By pixel size, look and state; images, which outlive the application object.
    std::map<std::tuple<int, int, int, int>, QImage> drawn;
};

std::shared_ptr<SvgPictures> picturesOf(const QString& path) {
    static QHash<QString, std::shared_ptr<SvgPictures>> files;
    std::shared_ptr<SvgPictures>& p = files[path];
    if (!p)
        p = std::make_shared<SvgPictures>(path);
    return p;
}

class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        QSize actual = pictures().renderer.defaultSize();
        if (actual.isEmpty())
            return size;
        actual.scale(size, Qt::KeepAspectRatio);
        return actual;
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        SvgPictures& p = pictures();
        const QSize actual = actualSize(size, mode, state);
        if (actual.isEmpty() || !p.renderer.isValid())
            return QPixmap();
        const auto key = std::make_tuple(actual.width(), actual.height(), int(mode), int(state));
        const auto found = p.drawn.find(key);
        if (found != p.drawn.end())
            return QPixmap::fromImage(found->second);
        QImage image;
        if (mode == QIcon::Normal) {
            image = QImage(actual, QImage::Format_ARGB32_Premultiplied);
            image.fill(Qt::transparent);
            QPainter painter(&image);
            p.renderer.render(&painter);
        } else {
            // The other looks come from the normal picture, as the style makes them.
            QPixmap pm = pixmap(size, QIcon::Normal, state);
            if (const QStyle* style = QApplication::style()) {
                QStyleOption option;
                option.palette = QGuiApplication::palette();
                pm = style->generatedIconPixmap(mode, pm, &option);
            }
            image = pm.toImage();
        }
        p.drawn.emplace(key, image);
        return QPixmap::fromImage(image);
    }

    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode,
               QIcon::State state) override {
        const qreal ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
        QPixmap pm = pixmap(rect.size() * ratio, mode, state);
        pm.setDevicePixelRatio(ratio);
        painter->drawPixmap(rect, pm);
    }

    QIconEngine* clone() const override { return new SvgIconEngine(path_); }
    QString key() const override { return QStringLiteral("pdv.svg"); }

private:
    SvgPictures& pictures() {
        if (!pictures_)
            pictures_ = picturesOf(path_);
        return *pictures_;
    }

    QString path_;
    std::shared_ptr<SvgPictures> pictures_;
};

} // namespace

QIcon SvgIcon(const QString& path) {
    return QIcon(new SvgIconEngine(path));
}

} // namespace pdv::win
