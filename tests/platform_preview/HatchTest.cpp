// A hatched map picture on a page: the hatch has one spacing and one weight on the paper,
// in the preview at any zoom and in the PDF as poppler renders it, whatever the page, the
// box the picture fills on it and the picture's own resolution.
#include <gtest/gtest.h>

#include <QImage>
#include <QTemporaryDir>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/map/EmfWriter.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/PreviewPicture.h"
#include "support/PdfRendering.h"

using namespace pdv;

namespace {

constexpr double kSpacing = 115.2; // twips on paper between the hatch's lines, across the rows
constexpr double kWidth = 19.2;    // twips on paper: the width of a line

// A picture of `units` x `height` units wholly covered by a black polygon hatched in `style`
// (one of the map's fill styles), running `overrun` units past the picture on every side.
preview::Picture hatchedPicture(int style, int units, int height, int overrun = 0) {
    map::EmfWriter writer(units, height, units * 0.26, height * 0.26);
    writer.fillBackground(Qt::white);
    map::DrawStyle s;
    s.kind = map::ShapeKind::Polygon;
    s.color = Qt::black;
    s.style = style;
    s.outline = false;
    writer.setStyle(s);
    const QPoint corners[] = {{-overrun, -overrun},
                              {units + overrun, -overrun},
                              {units + overrun, height + overrun},
                              {-overrun, height + overrun}};
    const int four = 4;
    writer.polygon(corners, &four, 1);
    return preview::Picture::fromMetafile(writer.finish());
}

// A page holding, one below the other, a picture of `units` x `units` * 8 / 11 picture
// units for each of `styles` (the map's fill styles), each wholly covered by a black polygon
// hatched in its style (running `overrun` units past the picture on every side) and placed
// `boxWidth` twips wide; the paper just larger than them, so that its PDF is read quickly.
preview::PreviewDocument hatchedPage(const std::vector<int>& styles, int units, double boxWidth,
                                     int overrun = 0) {
    const int height = units * 8 / 11;
    preview::PreviewDocument doc;
    doc.paperCode = 0;
    doc.pages.emplace_back();
    double top = 1440;
    for (const int style : styles) {
        const QRectF box(1440, top, boxWidth, boxWidth * (height + 1) / (units + 1));
        doc.pages[0].items.emplace_back(
            preview::PagePicture{box, hatchedPicture(style, units, height, overrun)});
        top = box.bottom() + 720;
    }
    doc.widthTwips = 1440 + boxWidth + 1440;
    doc.heightTwips = top + 720;
    return doc;
}

// The grey of the image at `at` (pixels), between the four pixels around it.
double greyAt(const QImage& image, QPointF at) {
    const int x = int(std::floor(at.x() - 0.5)), y = int(std::floor(at.y() - 0.5));
    const double fx = at.x() - 0.5 - x, fy = at.y() - 0.5 - y;
    const auto g = [&](int px, int py) {
        return double(qGray(image.pixel(std::clamp(px, 0, image.width() - 1),
                                        std::clamp(py, 0, image.height() - 1))));
    };
    return (g(x, y) * (1 - fx) + g(x + 1, y) * fx) * (1 - fy) +
           (g(x, y + 1) * (1 - fx) + g(x + 1, y + 1) * fx) * fy;
}

// The twips between the hatch's lines met along a scan from `from` in the unit direction
// `direction`, `length` twips long, on an image of the page at `dpi`: the distance from the
// first line met to the last over the lines between; 0 when fewer than three are met. Each
// point of the scan is the mean of the image along the lines through it, so that a line
// thinner than a pixel counts wherever it falls.
double spacingAlong(const QImage& image, double dpi, QPointF from, QPointF direction,
                    double length) {
    const double pixel = 1440 / dpi;
    const QPointF along(-direction.y(), direction.x());
    std::vector<double> grey;
    for (double d = 0; d <= length; d += pixel / 2) {
        double sum = 0;
        for (int k = -40; k <= 40; ++k)
            sum += greyAt(image, (from + direction * d + along * (k * pixel / 2)) / pixel);
        grey.push_back(sum / 81);
    }
    const auto [lo, hi] = std::minmax_element(grey.begin(), grey.end());
    const double middle = (*lo + *hi) / 2;
    std::vector<double> starts;
    for (std::size_t i = 1; i < grey.size(); ++i)
        if (grey[i] < middle && grey[i - 1] >= middle)
            starts.push_back(double(i) * pixel / 2);
    if (starts.size() < 3)
        return 0;
    return (starts.back() - starts.front()) / double(starts.size() - 1);
}

// How dark the picture is on average inside `box` (twips): 0 white, 1 black.
double darkness(const QImage& image, double dpi, const QRectF& box) {
    const QRect px(int(box.left() * dpi / 1440) + 2, int(box.top() * dpi / 1440) + 2,
                   int(box.width() * dpi / 1440) - 4, int(box.height() * dpi / 1440) - 4);
    double sum = 0;
    for (int y = px.top(); y <= px.bottom(); ++y)
        for (int x = px.left(); x <= px.right(); ++x)
            sum += 1 - qGray(image.pixel(x, y)) / 255.0;
    return sum / double(px.width() * px.height());
}

TEST(HatchOnThePage, OneSpacingAndWeightInThePreviewAtAnyZoomAndInThePdf) {
    const bool pdfTools = !pdvtest::PdfToolsMissing();
    struct Scan {
        int style;
        QPointF direction; // across the lines measured
        QPointF start;     // where the scan starts, in the picture's units
        double spacing;    // between the lines along the scan, twips on paper
    };
    const double diagonal = std::sqrt(0.5);
    // Horizontal, vertical and "/" lines, and the cross and the diagonal cross of the
    // regions and the provinces: each scanned across one family, between the other's lines.
    const Scan scans[] = {
        {2, {0, 1}, {68, 68}, kSpacing},
        {3, {1, 0}, {68, 68}, kSpacing},
        {4, {diagonal, diagonal}, {68, 68}, kSpacing * diagonal},
        {6, {1, 0}, {68, 71.5}, kSpacing},
        {7, {diagonal, diagonal}, {72, 68}, kSpacing * diagonal},
    };
    struct Size {
        const char* name;
        int units;
        double boxWidth;
        std::vector<int> dpis;
    };
    // Part of a map picture at the scale the screen's map has on an A4 page and a small
    // picture made large, shown at a whole page's zoom and larger.
    const Size sizes[] = {
        {"map", 440, 4000, {96, 150}},
        {"enlarged", 220, 4400, {48, 96, 200}},
    };
    QTemporaryDir dir;
    for (const Size& size : sizes) {
        std::vector<int> styles;
        for (const Scan& scan : scans)
            styles.push_back(scan.style);
        const preview::PreviewDocument doc = hatchedPage(styles, size.units, size.boxWidth);
        const QString pdf = dir.filePath(QStringLiteral("tratteggio-%1.pdf").arg(size.units));
        preview::WritePdf(doc, pdf);
        // The tint of each hatch on paper: the PDF read finely enough for every line to be
        // some pixels wide (a viewer draws a thinner line a pixel wide, darker).
        const QImage fine = pdfTools ? pdvtest::PdfPageImage(pdf, 1, 300) : QImage();
        std::vector<std::pair<QImage, QImage>> shown; // the preview and the PDF at each dpi
        for (const int dpi : size.dpis)
            shown.emplace_back(preview::RenderPage(doc, 0, dpi),
                               pdfTools ? pdvtest::PdfPageImage(pdf, 1, dpi) : QImage());
        for (std::size_t i = 0; i < std::size(scans); ++i) {
            const Scan& scan = scans[i];
            SCOPED_TRACE(std::string(size.name) + " style " + std::to_string(scan.style));
            const QRectF box = std::get<preview::PagePicture>(doc.pages[0].items[i]).box;
            const double unit = box.width() / (size.units + 1);
            const double expected = scan.spacing;
            const QPointF from = box.topLeft() + scan.start * unit;
            const double length = std::min(box.width(), box.height()) * 0.6;
            const double paper = pdfTools ? darkness(fine, 300, box) : 0;
            int pdfSpacings = 0; // the zooms at which the PDF's spacing was measured
            for (std::size_t k = 0; k < size.dpis.size(); ++k) {
                const int dpi = size.dpis[k];
                SCOPED_TRACE(dpi);
                const auto& [preview, pdf] = shown[k];
                EXPECT_NEAR(spacingAlong(preview, dpi, from, scan.direction, length), expected,
                            expected * 0.03);
                // As heavy at every zoom as on paper: the lines keep their width.
                const double tint = darkness(preview, dpi, box);
                EXPECT_GT(tint, 0.05);
                if (!pdfTools)
                    continue;
                EXPECT_NEAR(tint, paper, paper * 0.2);
                // A viewer draws a line thinner than its pixels as it likes (poppler lightens
                // some of them to a tint a scan cannot tell from the paper): the PDF's lines
                // are counted where they are a pixel wide.
                if (kWidth * dpi / 1440 < 1)
                    continue;
                EXPECT_NEAR(spacingAlong(pdf, dpi, from, scan.direction, length), expected,
                            expected * 0.03)
                    << "in the PDF";
                ++pdfSpacings;
            }
            // The zooms too small for it leave others where it is measured.
            if (pdfTools) {
                EXPECT_GT(pdfSpacings, 0);
            }
        }
    }
}

// A hatched shape that runs far past the picture (a region seen from close by) is hatched
// inside the picture as one that fits it, and costs no more.
TEST(HatchOnThePage, AShapeFarLargerThanThePictureIsHatchedAlike) {
    const std::vector<int> styles = {2, 6, 7};
    const preview::PreviewDocument fits = hatchedPage(styles, 220, 4400);
    const preview::PreviewDocument larger = hatchedPage(styles, 220, 4400, 20000000);
    const QImage a = preview::RenderPage(fits, 0, 96);
    const QImage b = preview::RenderPage(larger, 0, 96);
    for (std::size_t i = 0; i < styles.size(); ++i) {
        SCOPED_TRACE(styles[i]);
        const QRectF box = std::get<preview::PagePicture>(fits.pages[0].items[i]).box;
        EXPECT_GT(darkness(a, 96, box), 0.1);
        EXPECT_NEAR(darkness(b, 96, box), darkness(a, 96, box), 0.01);
    }
}

// The same map on the map page of an A4 portrait sheet and of an A3 landscape one, the map
// picture made at the screen's resolution and at twice it: the hatch's lines lie as far
// apart and are as wide on paper on all of them, within a pixel of the page's image.
TEST(HatchOnThePage, TheSameMapIsHatchedAlikeOnEveryPageAndAtEveryResolution) {
    struct Page {
        const char* name;
        int paperCode;
        double width, height; // twips
        QRectF mapBox;        // as the map page fits a map control 9000 x 6000 twips
    };
    const Page pages[] = {
        {"A4 portrait", 9, 11906, 16838, QRectF(QPointF(1000, 2000), QPointF(10906, 8270.67))},
        {"A3 landscape", 8, 23811, 16838, QRectF(QPointF(1000, 2000), QPointF(22257, 15838))},
    };
    const int factors[] = {1, 2}; // the picture at the screen's resolution and at twice it
    const double diagonal = std::sqrt(0.5);
    struct Style {
        int style;
        QPointF direction; // across the lines
        double spacing;    // expected between the lines along `direction`, twips
    };
    const Style styles[] = {{2, {0, 1}, kSpacing}, {4, {diagonal, diagonal}, kSpacing * diagonal}};
    constexpr double kDpi = 200;
    constexpr double kPixel = 1440 / kDpi;
    for (const Style& style : styles) {
        std::optional<std::pair<double, double>> first; // period and width on the first page
        for (const Page& page : pages) {
            for (const int factor : factors) {
                SCOPED_TRACE(std::string(page.name) + " x" + std::to_string(factor) + " style " +
                             std::to_string(style.style));
                const int units = 600 * factor, height = 400 * factor;
                preview::PreviewDocument doc;
                doc.paperCode = page.paperCode;
                doc.widthTwips = page.width;
                doc.heightTwips = page.height;
                doc.orientation = page.width > page.height ? 1 : 0;
                doc.pages.emplace_back();
                const QRectF box = preview::FitCentred(page.mapBox, QSizeF(units, height));
                doc.pages[0].items.emplace_back(
                    preview::PagePicture{box, hatchedPicture(style.style, units, height)});
                const QImage image = preview::RenderPage(doc, 0, kDpi);
                const double length = std::min(box.width(), box.height()) * 0.4;
                const double period =
                    spacingAlong(image, kDpi, box.center(), style.direction, length);
                // The tint of the lines over the period between them is their width.
                const double width = darkness(image, kDpi, box) * period;
                SCOPED_TRACE("period " + std::to_string(period / 56.7) + " mm, width " +
                             std::to_string(width / 56.7) + " mm");
                EXPECT_NEAR(period, style.spacing, kPixel);
                EXPECT_NEAR(width, kWidth, kPixel);
                if (!first)
                    first.emplace(period, width);
                EXPECT_NEAR(period, first->first, kPixel);
                EXPECT_NEAR(width, first->second, kPixel);
            }
        }
    }
}

} // namespace
