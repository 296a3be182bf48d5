#include <gtest/gtest.h>

#include <QTemporaryDir>

#include "platform/map/EmfWriter.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "support/PdfRendering.h"

using namespace pdv;
using pdv::preview::VSPrinter;

namespace {

constexpr int kDpi = 96;
// Two renderers antialias edges and set glyphs a little differently; a fill, a pattern or a
// clip drawn otherwise differs far more than this over a square of 12 pixels.
constexpr int kBlock = 12;
constexpr int kSame = 40;

// A map picture as the map writes it: a polygon hatched diagonally in red, over a blue
// line that the hatch must leave visible.
preview::Picture hatchedPolygon() {
    map::EmfWriter emf(400, 300, 400 * 25.4 / 96, 300 * 25.4 / 96);
    emf.fillBackground(Qt::white);
    map::DrawStyle line;
    line.kind = map::ShapeKind::Line;
    line.color = Qt::blue;
    line.size = 3;
    emf.setStyle(line);
    const QPoint river[] = {{20, 150}, {380, 150}};
    emf.polyline(river, 2);
    map::DrawStyle hatched;
    hatched.kind = map::ShapeKind::Polygon;
    hatched.color = Qt::red;
    hatched.style = 6;
    hatched.outlineColor = Qt::black;
    emf.setStyle(hatched);
    const QPoint ring[] = {{50, 50}, {350, 50}, {350, 250}, {50, 250}};
    const int sizes[] = {4};
    emf.polygon(ring, sizes, 1);
    // A square that runs out of the picture: the picture's edge clips it.
    map::DrawStyle solid = hatched;
    solid.style = 0;
    solid.color = Qt::darkGreen;
    emf.setStyle(solid);
    const QPoint out[] = {{360, 230}, {460, 230}, {460, 330}, {360, 330}};
    emf.polygon(out, sizes, 1);
    return preview::Picture::fromMetafile(emf.finish());
}

// A chart picture with a 40 % transparent fill over a black band.
preview::Picture clippedAndTransparent() {
    const QByteArray svg = R"svg(<svg xmlns="http://www.w3.org/2000/svg" width="400" height="300"
        viewBox="0 0 400 300">
      <rect x="220" y="40" width="40" height="220" fill="black"/>
      <rect x="210" y="100" width="180" height="100" fill="rgb(0,0,255)" fill-opacity="0.4"/>
    </svg>)svg";
    return preview::Picture::fromSvg(svg, QSizeF(400 * 2540 / 96.0, 300 * 2540 / 96.0));
}

preview::PreviewDocument page() {
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.setCursorX(1440);
    vs.setCursorY(1000);
    vs.setTextFontName("Arial");
    vs.setTextFontSize(20);
    vs.PrintText(QStringLiteral("Ελλάδα Łódź Pendova"));
    vs.setTextFontName("Small Fonts");
    vs.setTextFontSize(16);
    vs.PrintText(QStringLiteral("Ελλάδα Łódź Pendova"));
    vs.setPictureBox(1440, 2500, 1440 + 6000, 2500 + 4500);
    vs.PlacePicture(hatchedPolygon());
    vs.setPictureBox(1440, 7500, 1440 + 6000, 7500 + 4500);
    vs.PlacePicture(clippedAndTransparent());
    vs.DocumentCommand(VSPrinter::dcEnd);
    return vs.Document();
}

// The PDF shows what the preview shows: the hatch leaves the line under it visible and is
// as wide as on the screen, the picture's edge clips what runs out of it, the transparent fill lets the band through, and the text is
// set in its own faces and widths, embedded, readable as text.
TEST(PdfWriter, ThePdfShowsWhatThePreviewShows) {
    if (pdvtest::PdfToolsMissing())
        GTEST_SKIP() << "poppler-utils is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("pagina.pdf");
    const preview::PreviewDocument doc = page();
    const pdvtest::PreviewAndPdf both = pdvtest::RenderBothWays(doc, 0, pdf, kDpi);
    ASSERT_FALSE(both.pdf.isNull());
    ASSERT_EQ(both.pdf.size(), both.preview.size());
    const pdvtest::PageDifference d = pdvtest::ComparePages(both.preview, both.pdf, kBlock);
    EXPECT_LT(d.worst, kSame) << "at " << d.at.x() << "," << d.at.y();

    // Probes where a flat writer goes wrong, in both pictures (twips to pixels).
    const auto px = [](double twips) { return int(twips * kDpi / 1440); };
    for (const QImage* image : {&both.preview, &both.pdf}) {
        // The line under the hatched polygon shows between the hatch lines.
        int blue = 0, white = 0;
        for (int y = px(2500 + 2250) - 2; y <= px(2500 + 2250) + 2; ++y)
            for (int x = px(1440 + 1500); x < px(1440 + 4500); ++x) {
                const QColor c = image->pixelColor(x, y);
                blue += c.blue() > 150 && c.red() < 100;
            }
        for (int x = px(1440 + 1500); x < px(1440 + 4500); ++x)
            white += qGray(image->pixel(x, px(2500 + 1200))) > 240;
        EXPECT_GT(blue, 5);
        EXPECT_GT(white, 5);
        // The square that runs out of the map picture stops at its edge.
        EXPECT_LT(qGray(image->pixel(px(1440 + 390 * 15), px(2500 + 290 * 15))), 160);
        EXPECT_GT(qGray(image->pixel(px(1440 + 410 * 15), px(2500 + 290 * 15))), 240);
        EXPECT_GT(qGray(image->pixel(px(1440 + 390 * 15), px(2500 + 310 * 15))), 240);
        // The black band behind the transparent fill stays darker than the fill beside it,
        // which is a light blue, not the full colour.
        const QColor band = image->pixelColor(px(1440 + 240 * 15), px(7500 + 150 * 15));
        const QColor fill = image->pixelColor(px(1440 + 320 * 15), px(7500 + 150 * 15));
        EXPECT_LT(qGray(band.rgb()), 60);
        EXPECT_GT(fill.red(), 120);
        EXPECT_GT(fill.blue(), 200);
    }
    // The hatch as dense as on the screen: as many pixels of its full colour along a row.
    const auto redAlong = [&](const QImage& image) {
        int red = 0;
        for (int x = px(1440 + 60 * 15); x < px(1440 + 340 * 15); ++x) {
            const QColor c = image.pixelColor(x, px(2500 + 100 * 15));
            red += c.red() > 180 && c.green() < 110;
        }
        return red;
    };
    const int hatchPreview = redAlong(both.preview);
    EXPECT_GT(hatchPreview, 20);
    EXPECT_NEAR(redAlong(both.pdf), hatchPreview, hatchPreview / 4 + 3);
    // The texts as wide as the preview set them.
    for (const preview::PageText& t : doc.pages[0].texts()) {
        const QRect area(px(t.x) - 5, px(t.y), px(t.width) + 40, px(t.height));
        const auto inPreview = pdvtest::InkExtent(both.preview, area);
        const auto inPdf = pdvtest::InkExtent(both.pdf, area);
        EXPECT_NEAR(inPdf.second - inPdf.first, inPreview.second - inPreview.first, 2)
            << t.font.name.toStdString();
    }

    const QString text = pdvtest::PdfText(pdf);
    EXPECT_EQ(text.count(QStringLiteral("Ελλάδα Łódź Pendova")), 2) << text.toStdString();
    const QStringList fonts = pdvtest::PdfFonts(pdf);
    ASSERT_FALSE(fonts.isEmpty());
    for (const QString& font : fonts)
        EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << font.toStdString();
    EXPECT_TRUE(fonts.join('\n').contains("LiberationSans"));
    EXPECT_TRUE(fonts.join('\n').contains("DejaVuSans"));
}

} // namespace
