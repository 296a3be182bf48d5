#include "platform/preview/PreviewDocument.h"

#include <QFontMetricsF>
#include <QImage>
#include <optional>

namespace pdv::preview {
namespace {

// A device of 1440 dots per inch: its pixels are twips.
const QImage& twipDevice() {
    static const QImage image = [] {
        QImage img(1, 1, QImage::Format_ARGB32);
        const int dpm = int(1440 / 0.0254 + 0.5);
        img.setDotsPerMeterX(dpm);
        img.setDotsPerMeterY(dpm);
        return img;
    }();
    return image;
}

QFont baseFont(const TextFont& font) {
    QFont f(DrawnFace(font.name));
    f.setBold(font.bold);
    f.setItalic(font.italic);
    f.setUnderline(font.underline);
    f.setKerning(false);
    f.setHintingPreference(QFont::PreferNoHinting);
    // Texts of scripts that need no shaping (Latin, Greek, Cyrillic) are drawn from the sums
    // of their characters' advances, as they were measured, rather than each of a page's
    // hundreds of texts shaped; scripts that need shaping still have it.
    f.setStyleStrategy(QFont::StyleStrategy(QFont::PreferOutline | QFont::PreferNoShaping));
    return f;
}

} // namespace

const PageText* PreviewPage::findText(const QString& text) const {
    for (const PageItem& item : content())
        if (const auto* t = std::get_if<PageText>(&item); t && t->text == text)
            return t;
    return nullptr;
}

QString DrawnFace(const QString& name) {
    if (name.compare(QLatin1String("Arial"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Sans");
    if (name.compare(QLatin1String("Small Fonts"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("DejaVu Sans");
    if (name.compare(QLatin1String("Times New Roman"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Serif");
    if (name.compare(QLatin1String("Courier New"), Qt::CaseInsensitive) == 0)
        return QStringLiteral("Liberation Mono");
    return name;
}

QFont FontForTwips(const TextFont& font, double dpi, double devicePerTwip) {
    QFont f = baseFont(font);
    // The painter draws in twips and scales them to device units; the font's size is taken
    // at the device's resolution before that scaling, so an em of 20 twips a point needs
    // size x 1440 / dpi "points". The scale itself then makes it right on any device.
    (void)devicePerTwip;
    const double size = font.size > 0 ? font.size : 1;
    f.setPointSizeF(size * 1440.0 / (dpi > 0 ? dpi : 96));
    return f;
}

QSizeF MeasureTwips(const TextFont& font, const QString& text) {
    // A report measures every cell of thousands of rows in a few fonts: the metrics of the
    // font measured last are kept rather than made again for each text.
    struct Cached {
        TextFont font;
        QFontMetricsF metrics;
    };
    thread_local std::optional<Cached> last;
    if (!last || !(last->font == font)) {
        QFont f = baseFont(font);
        f.setPointSizeF(font.size > 0 ? font.size : 1);
        last.emplace(Cached{font, QFontMetricsF(f, &twipDevice())});
    }
    return QSizeF(last->metrics.horizontalAdvance(text), last->metrics.lineSpacing());
}

QFontMetricsF MetricsTwips(const TextFont& font) {
    QFont f = baseFont(font);
    f.setPointSizeF(font.size > 0 ? font.size : 1);
    return QFontMetricsF(f, &twipDevice());
}

double AscentTwips(const TextFont& font) {
    QFont f = baseFont(font);
    f.setPointSizeF(font.size > 0 ? font.size : 1);
    return QFontMetricsF(f, &twipDevice()).ascent();
}

} // namespace pdv::preview
