#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>

#include "PrintFixture.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "printing/frmStampaNew.h"
#include "printing/modStampa.h"
#include "platform/preview/PrintOutput.h"
#include "platform/win/Printers.h"
#include "support/PdfRendering.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using pdvtest::PrintFixture;

namespace {

class PdfOutput : public PrintFixture {};

// The page printed to a PDF file and turned back into a picture by poppler: the map and
// the legend are on it where the preview put them.
TEST_F(PdfOutput, ThePrintedPageShowsTheMapAndTheLegend) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    writeIni("regioni", classes(5));
    loadLayers({"regioni"});
    class frmStampaNew& p = openPage();
    modStampa::get().blnNord = true;
    p.DoGraphics();
    const QString pdf = folder.file("pagina.pdf");
    preview::WritePdf(document(), pdf);

    const QString base = folder.file("pagina");
    QProcess run;
    run.start(pdftoppm, {"-r", "72", "-png", "-singlefile", pdf, base});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage image(base + ".png");
    if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF"))
        QFile::copy(base + ".png", qEnvironmentVariable("PENDOVA_KEEP_PDF"));
    ASSERT_FALSE(image.isNull());
    // A4 at 72 dpi: 595 x 842 points.
    EXPECT_EQ(image.size(), QSize(595, 842));

    auto countIn = [&](const QRectF& twips, auto&& test) {
        int n = 0;
        const QRect px(int(twips.left() / 20), int(twips.top() / 20), int(twips.width() / 20),
                       int(twips.height() / 20));
        for (int y = px.top(); y <= px.bottom(); ++y)
            for (int x = px.left(); x <= px.right(); ++x)
                n += test(QColor(image.pixel(x, y))) ? 1 : 0;
        return n;
    };
    const auto notWhite = [](const QColor& c) { return c.lightness() < 235; };
    // The map: Italy drawn over a good part of its box (the sea around it stays white).
    const QRectF map = page().pictures().at(0).box;
    EXPECT_GT(countIn(map, notWhite), 0.08 * (map.width() / 20) * (map.height() / 20));
    // The legend: its five swatches in their colours, and the text of the caption.
    int swatches = 0;
    for (const auto& b : page().boxes()) {
        if (!b.filled)
            continue;
        ++swatches;
        const QColor fill(b.fillColour & 255, (b.fillColour >> 8) & 255,
                          (b.fillColour >> 16) & 255);
        const QRectF inner(b.x1 + 40, b.y1 + 30, 120, 40);
        EXPECT_GT(countIn(inner,
                          [&](const QColor& c) {
                              return std::abs(c.red() - fill.red()) < 40 &&
                                     std::abs(c.green() - fill.green()) < 40 &&
                                     std::abs(c.blue() - fill.blue()) < 40;
                          }),
                  0);
    }
    EXPECT_EQ(swatches, 5);
    const preview::PageText* caption = page().findText("REGIONI");
    ASSERT_NE(caption, nullptr);
    EXPECT_GT(countIn(QRectF(caption->x, caption->y, caption->width, caption->height), notWhite),
              5);
    // Outside the frame the paper stays white.
    EXPECT_EQ(countIn(QRectF(100, 100, 500, 500), notWhite), 0);
}

// The map page printed to PDF and read back matches the preview's picture of it: the
// hatched regions leave the rivers under them visible, the map stops at its box, and the
// Greek and Polish title is text in its embedded face.
TEST_F(PdfOutput, AHatchedMapPageInPdfMatchesThePreview) {
    if (pdvtest::PdfToolsMissing())
        GTEST_SKIP() << "poppler-utils is not installed";
    loadLayers({"fiumi", "regioni"});
    for (int style : {6, 7}) {
        SCOPED_TRACE(style);
        map::SymbolObj& regioni = window.map->Layers()("regioni").Symbol();
        regioni.Style = style;
        regioni.Color = 255;
        window.map->Layers()("fiumi").Symbol().Color = 0xFF0000;
        window.map->Layers()("fiumi").Symbol().Size = 2;
        window.map->Refresh();
        class frmStampaNew& p = openPage();
        modStampa::get().strTitoloMappa = QStringLiteral("Ελλάδα Łódź");
        p.DoGraphics();
        const QString pdf = folder.file(QStringLiteral("mappa%1.pdf").arg(style));
        const pdvtest::PreviewAndPdf both = pdvtest::RenderBothWays(document(), 0, pdf, 96);
        ASSERT_EQ(both.pdf.size(), both.preview.size());
        // Squares of a quarter inch: the hatch's phase and the antialiasing of its lines may
        // differ, the pattern and its colours may not.
        const pdvtest::PageDifference d = pdvtest::ComparePages(both.preview, both.pdf, 24);
        EXPECT_LT(d.worst, 40) << "at " << d.at.x() << "," << d.at.y();
        // Blue river pixels inside the map box: the hatch covers no more of them than on the
        // screen, give or take its antialiased edges.
        const QRectF box = page().pictures().at(0).box;
        const auto riverPixels = [&](const QImage& image) {
            int n = 0;
            for (int y = int(box.top() / 15); y < int(box.bottom() / 15); ++y)
                for (int x = int(box.left() / 15); x < int(box.right() / 15); ++x) {
                    const QColor c = image.pixelColor(x, y);
                    n += c.blue() > 150 && c.red() < 120 && c.green() < 120;
                }
            return n;
        };
        const int inPreview = riverPixels(both.preview);
        EXPECT_GT(inPreview, 200);
        EXPECT_GT(riverPixels(both.pdf), inPreview / 2);
        EXPECT_TRUE(pdvtest::PdfText(pdf).contains(QStringLiteral("Ελλάδα Łódź")));
        for (const QString& font : pdvtest::PdfFonts(pdf))
            EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << font.toStdString();
        p.Unload();
        pdvtest::processDeferredDeletes();
    }
}

// Without a printer of the system, the page goes to a PDF file that the user names; a
// cancelled choice prints nothing.
TEST_F(PdfOutput, WithoutAPrinterThePageGoesToAPdfFileTheUserNames) {
    loadLayers({"regioni"});
    pdvtest::FakePrinters pdfOnly(QString::fromUtf8(win::kPdfPrinter), 9);
    preview::SetPrintOutput(nullptr); // the program's own output
    class frmStampaNew& p = openPage();
    const QString pdf = folder.file("stampa.pdf");
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->cancelFile();
        p.Toolbar1_ButtonClick("print");
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].kind, win::DialogKind::SaveFile);
        EXPECT_EQ(dialogs.calls()[0].title, "Stampa su file PDF");
    }
    EXPECT_FALSE(QFile::exists(pdf));
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(pdf);
        p.Toolbar1_ButtonClick("print");
    }
    QFile file(pdf);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("%PDF-"));
    EXPECT_TRUE(bytes.trimmed().endsWith("%%EOF"));
    if (pdvtest::PdfToolsMissing())
        return;
    // An A4 page, and its title as text.
    EXPECT_EQ(pdvtest::PdfPageImage(pdf, 1, 96).size(), QSize(794, 1123));
    EXPECT_TRUE(pdvtest::PdfText(pdf).contains("Pendova"));
}

} // namespace
