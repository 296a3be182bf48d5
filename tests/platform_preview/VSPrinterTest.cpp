#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "support/ErrorOf.h"
#include "support/FakePrinters.h"

using namespace pdv;
using pdv::preview::VSPrinter;

namespace {

struct PaperCase {
    int paper;
    int orientation;
    double width;
    double height;
};

class PaperSizes : public ::testing::TestWithParam<PaperCase> {};

TEST_P(PaperSizes, PageSizeFollowsPaperAndOrientation) {
    VSPrinter vs;
    vs.setPaperSizeCode(GetParam().paper);
    vs.setPageOrientation(GetParam().orientation);
    EXPECT_EQ(vs.PageWidthTwips(), GetParam().width);
    EXPECT_EQ(vs.PageHeightTwips(), GetParam().height);
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.DocumentCommand(VSPrinter::dcEnd);
    EXPECT_EQ(vs.Document().widthTwips, GetParam().width);
    EXPECT_EQ(vs.Document().heightTwips, GetParam().height);
}

INSTANTIATE_TEST_SUITE_P(A4A3, PaperSizes,
                         ::testing::Values(PaperCase{9, 0, 11906, 16838},
                                           PaperCase{9, 1, 16838, 11906},
                                           PaperCase{8, 0, 16838, 23811},
                                           PaperCase{8, 1, 23811, 16838}));

TEST(VSPrinter, AnUnknownPaperLeavesThePaperAsItWas) {
    VSPrinter vs;
    vs.setPaperSizeCode(8);
    vs.setPaperSizeCode(256);
    EXPECT_EQ(vs.PaperSizeCode(), 8);
}

TEST(VSPrinter, RecordsTextAtTheCursorAndMovesDownOneLine) {
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.setCursorX(1100);
    vs.setCursorY(1300);
    vs.setTextFontName("Arial");
    vs.setTextFontSize(14);
    vs.setTextFontBold(true);
    vs.setTextColour(255);
    const double width = vs.MeasureText("Pendova");
    vs.PrintText("Pendova");
    const double lineBelow = vs.CursorY();
    vs.setTextFontSize(7);
    EXPECT_NEAR(vs.MeasureText("Pendova"), width / 2, width * 0.05);
    vs.DocumentCommand(VSPrinter::dcEnd);

    const auto texts = vs.Document().pages.at(0).texts();
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].x, 1100);
    EXPECT_EQ(texts[0].y, 1300);
    EXPECT_EQ(texts[0].font.size, 14);
    EXPECT_TRUE(texts[0].font.bold);
    EXPECT_EQ(texts[0].colour, 255);
    EXPECT_EQ(texts[0].width, width);
    // One line of a 14-point font: a little more than 14 x 20 twips.
    EXPECT_GT(lineBelow - 1300, 280);
    EXPECT_LT(lineBelow - 1300, 400);
    EXPECT_EQ(vs.CursorX(), 1100);
    // A bold 14-point "Pendova" in Arial's metrics: 4.17 ems of 280 twips.
    EXPECT_NEAR(width, 4.17 * 280, 30);
}

TEST(VSPrinter, FiguresTakeTheColoursAndFillStyleOfTheirMoment) {
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.setBoxFillStyle(1);
    vs.DrawBox(700, 700, 16198, 11266);
    vs.setBoxFillStyle(0);
    vs.setFillColour(255);
    vs.setLineColour(65280);
    vs.DrawDisc(1080, 2060, 35);
    vs.DrawPolyline("1000 2070 1050 2020 1100,5 2070 1150 2020");
    vs.DocumentCommand(VSPrinter::dcEnd);
    const preview::PreviewPage& page = vs.Document().pages.at(0);
    ASSERT_EQ(page.boxes().size(), 1u);
    EXPECT_FALSE(page.boxes()[0].filled);
    EXPECT_EQ(page.boxes()[0].x2, 16198);
    ASSERT_EQ(page.discs().size(), 1u);
    EXPECT_TRUE(page.discs()[0].filled);
    EXPECT_EQ(page.discs()[0].fillColour, 255);
    EXPECT_EQ(page.discs()[0].lineColour, 65280);
    ASSERT_EQ(page.polylines().size(), 1u);
    EXPECT_EQ(page.polylines()[0].points.size(), 4);
    EXPECT_EQ(page.polylines()[0].points[2], QPointF(1100.5, 2070));
}

TEST(VSPrinter, APolylineTextThatIsNoListOfPointsIsRefused) {
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    for (const char* text : {"1 2 3", "1 x 3 4"})
        EXPECT_EQ(pdvtest::errorOf([&] { vs.DrawPolyline(text); }), 380) << text;
}

TEST(VSPrinter, DrawingWithoutADocumentIsAnError) {
    VSPrinter vs;
    EXPECT_THROW(vs.DrawBox(0, 0, 1, 1), AppError);
    vs.DocumentCommand(VSPrinter::dcEnd);
    EXPECT_NE(vs.FailureCode(), 0);
}

TEST(VSPrinter, TheShownDocumentChangesOnlyWhenANewOneEnds) {
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.DrawBox(0, 0, 10, 10);
    vs.DocumentCommand(VSPrinter::dcEnd);
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.DrawBox(0, 0, 20, 20);
    vs.DrawBox(0, 0, 30, 30);
    vs.DocumentCommand(VSPrinter::dcAbort);
    EXPECT_FALSE(vs.DocumentOpen());
    ASSERT_EQ(vs.Document().pages.at(0).boxes().size(), 1u);
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.NewPage();
    vs.DocumentCommand(VSPrinter::dcEnd);
    EXPECT_EQ(vs.PageCount(), 2);
    vs.setShownPage(5);
    EXPECT_EQ(vs.ShownPage(), 2);
}

TEST(VSPrinter, WithoutPreviewOutputTheDocumentGoesToThePrinter) {
    pdvtest::FakePrinters printers("Laser", 9);
    pdvtest::RecordingPrintOutput output;
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.DrawBox(0, 0, 10, 10);
    vs.DocumentCommand(VSPrinter::dcEnd);
    vs.setPreviewOutput(false);
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.DrawBox(0, 0, 20, 20);
    vs.DocumentCommand(VSPrinter::dcEnd);
    ASSERT_EQ(output.documents.size(), 1u);
    EXPECT_EQ(output.devices.front(), "Laser");
    EXPECT_EQ(output.documents.front().pages.at(0).boxes().at(0).x2, 20);
    // The preview keeps what it showed.
    EXPECT_EQ(vs.Document().pages.at(0).boxes().at(0).x2, 10);
}

TEST(VSPrinter, NoDocumentForAPrinterWhenNoneIsInstalled) {
    pdvtest::FakePrinters none(QString(), 0);
    VSPrinter vs;
    vs.setPreviewOutput(false);
    vs.DocumentCommand(VSPrinter::dcBegin);
    EXPECT_NE(vs.FailureCode(), 0);
    EXPECT_FALSE(vs.DocumentOpen());
}

preview::PreviewDocument oneBoxPage() {
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.setBoxFillStyle(0);
    vs.setFillColour(255); // red
    vs.DrawBox(1440, 1440, 2880, 2880);
    vs.setFillColour(0xFF0000); // blue
    vs.setPictureBox(5760, 5760, 7200, 7200);
    QImage green(10, 10, QImage::Format_RGB32);
    green.fill(Qt::green);
    vs.PlacePicture(preview::Picture::fromImage(green));
    vs.DocumentCommand(VSPrinter::dcEnd);
    return vs.Document();
}

TEST(PreviewPainter, PaintsItemsWhereTheirTwipsSay) {
    const QImage page = RenderPage(oneBoxPage(), 0, 72); // 20 twips a pixel
    EXPECT_EQ(page.size(), QSize(595, 842));
    EXPECT_EQ(page.pixel(108, 108), qRgb(255, 0, 0));   // inside the box, one to two inches
    EXPECT_EQ(page.pixel(50, 50), qRgb(255, 255, 255)); // outside: white paper
    EXPECT_EQ(page.pixel(324, 324), qRgb(0, 255, 0));   // inside the picture box
}

// Texts in two fonts in turn, a picture among them, each far from the others; `only` keeps
// one of them.
preview::PreviewDocument textsInTurns(int only = -1) {
    VSPrinter vs;
    vs.DocumentCommand(VSPrinter::dcBegin);
    for (int i = 0; i < 5; ++i) {
        vs.setCursorX(1440);
        vs.setCursorY(1440 + i * 2880);
        vs.setTextFontName(i % 2 ? QStringLiteral("Times New Roman") : QStringLiteral("Arial"));
        vs.setTextFontSize(i % 2 ? 14 : 9);
        vs.setTextFontBold(i % 2 == 1);
        if (only < 0 || only == i)
            vs.PrintText(QStringLiteral("Comuni d'Italia %1").arg(i));
        if (i == 2 && only < 0) {
            vs.setPictureBox(7200, 4320, 10080, 7200);
            QImage green(10, 10, QImage::Format_RGB32);
            green.fill(Qt::green);
            vs.PlacePicture(preview::Picture::fromImage(green));
        }
    }
    vs.DocumentCommand(VSPrinter::dcEnd);
    return vs.Document();
}

// A page shown large takes memory of its own; it is painted as on any image, and each text
// in its own font, whatever font the text before it took.
TEST(PreviewPainter, LargePagesAndTextsInTurnsOfFontsAreAsPaintedAlone) {
    const double dpi = 150; // a page of 8 MB
    const preview::PreviewDocument document = textsInTurns();
    const QImage page = RenderPage(document, 0, dpi);
    QImage plain(page.size(), QImage::Format_RGB32);
    plain.setDotsPerMeterX(page.dotsPerMeterX());
    plain.setDotsPerMeterY(page.dotsPerMeterY());
    plain.fill(Qt::white);
    {
        QPainter painter(&plain);
        preview::PaintPage(painter, document, 0, dpi / 1440, dpi);
    }
    EXPECT_EQ(page.format(), QImage::Format_RGB32);
    ASSERT_EQ(page.size(), QSize(1240, 1754));
    EXPECT_TRUE(page == plain);
    const int band = int(2880 * dpi / 1440);
    for (int i = 0; i < 5; ++i) {
        SCOPED_TRACE(i);
        const QImage alone = RenderPage(textsInTurns(i), 0, dpi);
        const QRect line(0, int((1440 + i * 2880) * dpi / 1440) - band / 4, 600, band / 2);
        EXPECT_TRUE(alone.copy(line) == page.copy(line));
        // Not blank: some ink on the white paper (an image made for the comparison starts
        // white, not with whatever its memory held).
        QImage paper(line.size(), QImage::Format_RGB32);
        paper.fill(Qt::white);
        EXPECT_NE(alone.copy(line), paper);
    }
}

// The columns of a page image that hold some ink in rows [top, bottom).
std::pair<int, int> inkColumns(const QImage& image, int top, int bottom) {
    int first = image.width(), last = -1;
    for (int y = std::max(0, top); y < std::min(bottom, image.height()); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != qRgb(255, 255, 255)) {
                first = std::min(first, x);
                last = std::max(last, x);
            }
    return {first, last};
}

// A page shown at any zoom draws its texts at their size on the paper: a long line is as
// much shorter at a lower zoom as the page is, even where the zoom makes the resolution a
// fraction of a dot per inch.
TEST(PreviewPainter, TextsKeepTheirSizeAtEveryZoom) {
    VSPrinter vs;
    vs.setPaperSizeCode(8); // A3 across
    vs.setPageOrientation(1);
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.setCursorX(300);
    vs.setCursorY(1440);
    vs.setTextFontName(QStringLiteral("Arial"));
    vs.setTextFontSize(28);
    vs.PrintText(
        QStringLiteral("HHHH Comuni d'Italia e Comunità Montane della Repubblica Italiana HHHH"));
    vs.DocumentCommand(VSPrinter::dcEnd);
    const auto inkWidth = [&](double dpi) {
        const QImage page = RenderPage(vs.Document(), 0, dpi);
        const auto [first, last] = inkColumns(page, int(1440 * dpi / 1440), int(2400 * dpi / 1440));
        return last - first + 1;
    };
    const int whole = inkWidth(77);
    EXPECT_GT(whole, 1000);
    for (const double dpi : {76.8, 76.5, 57.6}) {
        SCOPED_TRACE(dpi);
        EXPECT_NEAR(inkWidth(dpi), whole * dpi / 77, 1.5);
    }
}

TEST(PreviewPainter, WritesAPdfAndKeepsAnOldFileWhenItCannot) {
    QTemporaryDir dir;
    const QString path = dir.filePath("pagina.pdf");
    preview::WritePdf(oneBoxPage(), path);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_TRUE(file.read(5).startsWith("%PDF-"));
    file.close();

    const QString missing = dir.filePath("nessuna/cartella/pagina.pdf");
    EXPECT_EQ(pdvtest::errorOf([&] { preview::WritePdf(oneBoxPage(), missing); }), 75);
    EXPECT_FALSE(QFile::exists(missing));
    EXPECT_TRUE(dir.isValid());
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"pagina.pdf"});
}

TEST(PreviewPicture, FitsCentredKeepingItsProportions) {
    const QRectF fitted = preview::FitCentred(QRectF(1000, 2000, 13859, 8906), QSizeF(600, 400));
    EXPECT_NEAR(fitted.height(), 8906, 1e-9);
    EXPECT_NEAR(fitted.width(), 13359, 1e-9);
    EXPECT_NEAR(fitted.center().x(), 1000 + 13859 / 2.0, 1e-9);
}

} // namespace

// The window paints the page itself, at the zoom it shows: what it shows is the page as it
// renders, pixel for pixel inside the frame, at the fitted zoom and zoomed in.
TEST(VSPrinter, TheWindowShowsThePageAsItRenders) {
    VSPrinter vs;
    vs.setPreviewOutput(true);
    vs.resize(640, 820);
    vs.DocumentCommand(VSPrinter::dcBegin);
    vs.setBoxFillStyle(0);
    vs.setFillColour(0xC0C0C0);
    vs.DrawBox(1440, 1440, 6000, 2000);
    vs.setCursorX(1500);
    vs.setCursorY(1500);
    vs.setTextFontName("Arial");
    vs.setTextFontSize(11);
    vs.PrintText(QString::fromUtf8("Forlì-Cesena 1.234,5"));
    vs.setBoxFillStyle(1);
    vs.DrawBox(1440, 3000, 10000, 15000);
    vs.DrawDisc(5000, 9000, 900);
    vs.DocumentCommand(VSPrinter::dcEnd);
    vs.setShownPage(1);
    for (const double zoom : {0.0, 1.3}) {
        if (zoom > 0)
            vs.setZoom(zoom);
        const QImage shown = vs.viewport()->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const double dpi = vs.logicalDpiX() * (zoom > 0 ? zoom : vs.FitZoom());
        const QImage page = preview::RenderPage(vs.Document(), 0, dpi);
        // Centred while it fits; 12 pixels of grey from the top left corner otherwise.
        const int x = std::max(12, (shown.width() - page.width()) / 2);
        const int y = std::max(12, (shown.height() - page.height()) / 2);
        // A smooth edge that the window's own edge cuts comes out a shade apart: the last
        // row and column of the window are left out.
        int differ = 0;
        for (int j = 1; j + 1 < page.height() && y + j + 1 < shown.height(); ++j)
            for (int i = 1; i + 1 < page.width() && x + i + 1 < shown.width(); ++i)
                differ += page.pixel(i, j) != shown.pixel(x + i, y + j);
        EXPECT_EQ(differ, 0) << "zoom " << zoom;
    }
}
