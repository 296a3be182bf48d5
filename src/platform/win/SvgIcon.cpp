#include "platform/win/SvgIcon.h"

#include <QApplication>
#include <QDir>
#include <QHash>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QSet>
#include <QStyle>
#include <QStyleOption>
#include <QToolButton>
#include <QSvgRenderer>
#include <future>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <tuple>

#include "platform/base/InAnticipo.h"

namespace pdv::win {
namespace {

// One SVG file, read once, with the pictures drawn from it.
struct SvgPictures {
    explicit SvgPictures(const QString& path) : renderer(path) {}
    QSvgRenderer renderer;
    // By pixel size, look and state; images, which outlive the application object.
    std::map<std::tuple<int, int, int, int>, QImage> drawn;
};

// A picture drawn ahead: the size it fits in, as the icon is asked for it, and the picture.
struct AheadPicture {
    QSize actual;
    QImage image;
};

// Pictures drawn ahead on a thread of their own, by file and the pixel size asked for: the
// first window that shows them takes them instead of reading the files and drawing its tool
// bar while the user waits.
struct DrawnAhead {
    std::mutex lock;
    QHash<QString, AheadPicture> images;
    QSet<QString> asked; // what was given to the thread, by the same key
    std::future<void> work;
};

DrawnAhead& drawnAhead() {
    static DrawnAhead ahead;
    return ahead;
}

std::future<void>& aheadWork() {
    return drawnAhead().work;
}

QString aheadKey(const QString& path, QSize size) {
    return path + QLatin1Char('@') + QString::number(size.width()) + QLatin1Char('x') +
           QString::number(size.height());
}

QSize fitted(const QSvgRenderer& renderer, QSize size) {
    QSize actual = renderer.defaultSize();
    if (actual.isEmpty())
        return size;
    actual.scale(size, Qt::KeepAspectRatio);
    return actual;
}

QImage drawn(QSvgRenderer& renderer, QSize actual) {
    QImage image(actual, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    renderer.render(&painter);
    return image;
}

std::shared_ptr<SvgPictures> picturesOf(const QString& path) {
    static QHash<QString, std::shared_ptr<SvgPictures>> files;
    std::shared_ptr<SvgPictures>& p = files[path];
    if (!p)
        p = std::make_shared<SvgPictures>(path);
    return p;
}

// The SVG files of a folder (a resource folder such as ":/tables"), by path.
QStringList svgDi(const QString& folder) {
    QStringList paths;
    const QDir dir(folder);
    for (const QString& name : dir.entryList({QStringLiteral("*.svg")}, QDir::Files))
        paths << dir.filePath(name);
    return paths;
}

class SvgIconEngine : public QIconEngine {
public:
    explicit SvgIconEngine(QString path) : path_(std::move(path)) {}

    QSize actualSize(const QSize& size, QIcon::Mode, QIcon::State) override {
        if (const std::optional<AheadPicture> ahead = drawnBefore(size))
            return ahead->actual;
        return fitted(pictures().renderer, size);
    }

    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override {
        // The normal look drawn ahead needs no reading of the file.
        if (mode == QIcon::Normal)
            if (const std::optional<AheadPicture> ahead = drawnBefore(size))
                return QPixmap::fromImage(ahead->image);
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
            image = drawn(p.renderer, actual);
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
    std::optional<AheadPicture> drawnBefore(QSize size) const {
        DrawnAhead& ahead = drawnAhead();
        const std::lock_guard<std::mutex> hold(ahead.lock);
        const auto found = ahead.images.constFind(aheadKey(path_, size));
        if (found == ahead.images.constEnd())
            return std::nullopt;
        return *found;
    }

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

void DisegnaIconeInAnticipo(const QString& folder, QSize size) {
    DisegnaIconeInAnticipo(svgDi(folder), size);
}

void DisegnaIconeInAnticipo(const QStringList& files, QSize size) {
    QStringList paths;
    {
        DrawnAhead& a = drawnAhead();
        const std::lock_guard<std::mutex> hold(a.lock);
        for (const QString& path : files) {
            const QString key = aheadKey(path, size);
            if (!a.asked.contains(key)) {
                a.asked.insert(key);
                paths << path;
            }
        }
    }
    if (paths.isEmpty())
        return;
    base::AccodaInAnticipo<&aheadWork>([paths, size] {
        for (const QString& path : paths) {
            QSvgRenderer renderer(path);
            if (!renderer.isValid())
                continue;
            const QSize actual = fitted(renderer, size);
            const AheadPicture picture{actual, drawn(renderer, actual)};
            DrawnAhead& a = drawnAhead();
            const std::lock_guard<std::mutex> hold(a.lock);
            // Asked for by the size of the tool bar, or by the size it fits in.
            a.images.insert(aheadKey(path, size), picture);
            a.images.insert(aheadKey(path, actual), picture);
        }
    });
}

void PreparaAspettoDisabilitato(const QWidget& window) {
    for (const QToolButton* b : window.findChildren<QToolButton*>())
        if (!b->icon().isNull())
            b->icon().pixmap(b->iconSize(), b->devicePixelRatio(), QIcon::Disabled,
                             b->isChecked() ? QIcon::On : QIcon::Off);
}

void PreparaAspettoDisabilitato(const QString& folder, QSize size) {
    for (const QString& path : svgDi(folder))
        SvgIcon(path).pixmap(size, QIcon::Disabled);
}

} // namespace pdv::win
