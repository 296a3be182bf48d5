#pragma once

#include <QFont>
#include <QFontMetricsF>
#include <QList>
#include <QPointF>
#include <QRectF>
#include <QString>
#include <memory>
#include <variant>
#include <vector>

#include "platform/preview/PreviewPicture.h"

namespace pdv::preview {

// What a print-preview document holds, in twips from each page's top-left corner. Every
// page records what was drawn on it, in order, so that the page can be painted on the
// screen, a printer or a PDF file, and checked as numbers.

struct TextFont {
    QString name = QStringLiteral("Arial");
    double size = 10; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool operator==(const TextFont&) const = default;
};

struct PageText {
    double x = 0, y = 0; // top-left corner of the text
    QString text;
    TextFont font;
    int colour = 0;
    double width = 0, height = 0; // as measured: advance and one line of the font
};

struct PageBox {
    double x1 = 0, y1 = 0, x2 = 0, y2 = 0;
    int lineColour = 0;
    int fillColour = 0xFFFFFF;
    bool filled = false;
};

struct PageDisc {
    double x = 0, y = 0, radius = 0;
    int lineColour = 0;
    int fillColour = 0xFFFFFF;
    bool filled = false;
};

struct PagePolyline {
    QList<QPointF> points;
    int colour = 0;
};

struct PagePicture {
    QRectF box; // the box the picture fills
    Picture picture;
};

using PageItem = std::variant<PageText, PageBox, PageDisc, PagePolyline, PagePicture>;

// Draws a page's items the first time they are asked for: a report of hundreds of pages
// lays out at once only the pages a person looks at.
class PageSource {
public:
    virtual ~PageSource() = default;
    virtual void fill(int page, std::vector<PageItem>& items) const = 0;
};

struct PreviewPage {
    // What was drawn on the page; a page with a source has its items once content() is
    // asked for.
    mutable std::vector<PageItem> items;
    mutable std::shared_ptr<const PageSource> source;
    int sourcePage = 0;

    // Every item of the page, in drawing order.
    const std::vector<PageItem>& content() const {
        if (source) {
            const std::shared_ptr<const PageSource> s = std::move(source);
            source.reset();
            s->fill(sourcePage, items);
        }
        return items;
    }

    // The items of one kind, in drawing order.
    template <class T> std::vector<T> all() const {
        std::vector<T> out;
        for (const PageItem& item : content())
            if (const T* t = std::get_if<T>(&item))
                out.push_back(*t);
        return out;
    }
    std::vector<PageText> texts() const { return all<PageText>(); }
    std::vector<PageBox> boxes() const { return all<PageBox>(); }
    std::vector<PageDisc> discs() const { return all<PageDisc>(); }
    std::vector<PagePolyline> polylines() const { return all<PagePolyline>(); }
    std::vector<PagePicture> pictures() const { return all<PagePicture>(); }
    // The first text item that reads `text`, or nullptr.
    const PageText* findText(const QString& text) const;
};

struct PreviewDocument {
    double widthTwips = 11906;
    double heightTwips = 16838;
    int orientation = 0; // 0 portrait, 1 landscape
    int paperCode = 9;
    std::vector<PreviewPage> pages;
};

// The face drawn for a face name: "Arial" is drawn with its metric twin Liberation Sans,
// "Small Fonts" with DejaVu Sans; other names pass to fontconfig as they are.
QString DrawnFace(const QString& name);

// A font for a device of `dpi` dots per inch whose painter draws in twips (device units per
// twip = `devicePerTwip`): glyphs come out at the text's size on paper.
QFont FontForTwips(const TextFont& font, double dpi, double devicePerTwip);

// Width and height (one line: ascent, descent and leading) of a text, in twips.
QSizeF MeasureTwips(const TextFont& font, const QString& text);
// The metrics MeasureTwips measures with: the font on a device whose pixels are twips.
QFontMetricsF MetricsTwips(const TextFont& font);
// The ascent of the font, in twips: from a text's top to its base line.
double AscentTwips(const TextFont& font);

} // namespace pdv::preview
