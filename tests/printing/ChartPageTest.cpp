#include <gtest/gtest.h>

#include <QAction>
#include <QBuffer>
#include <QCoreApplication>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QSvgGenerator>
#include <QTemporaryDir>
#include <QToolButton>

#include "PrintFixture.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/win/Clipboard.h"
#include "printing/frmModTesto.h"
#include "printing/frmStampaGraph.h"
#include "printing/modStampa.h"
#include "support/FakePrinters.h"
#include "support/PdfRendering.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using pdvtest::processDeferredDeletes;

namespace {

// A chart picture of `size` hundredths of a millimetre on the clipboard, as the chart window
// copies it: a blue bar on white, as vectors, and a bitmap for other programs.
void copyChart(QSizeF size) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize px(int(size.width() * 96 / 2540), int(size.height() * 96 / 2540));
    generator.setSize(px);
    generator.setViewBox(QRect(QPoint(), px));
    {
        QPainter p(&generator);
        p.fillRect(QRect(QPoint(), px), Qt::white);
        p.fillRect(QRect(px.width() / 4, px.height() / 4, px.width() / 2, px.height() / 2),
                   Qt::blue);
    }
    QImage bitmap(px, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    win::SetClipboardPicture({svg, size, bitmap});
}

// A chart whose series are drawn 40 % transparent over a black gridline band, as the chart
// window's picture of an area chart holds them.
void copyTransparentChart(QSizeF size) {
    QByteArray svg;
    QBuffer buffer(&svg);
    buffer.open(QIODevice::WriteOnly);
    QSvgGenerator generator;
    generator.setOutputDevice(&buffer);
    const QSize px(int(size.width() * 96 / 2540), int(size.height() * 96 / 2540));
    generator.setSize(px);
    generator.setViewBox(QRect(QPoint(), px));
    {
        QPainter p(&generator);
        p.fillRect(QRect(QPoint(), px), Qt::white);
        p.fillRect(QRect(px.width() * 2 / 5, 0, px.width() / 5, px.height()), Qt::black);
        p.fillRect(QRect(px.width() / 5, px.height() / 4, px.width() * 3 / 5, px.height() / 2),
                   QColor(0, 0, 255, 153));
    }
    QImage bitmap(px, QImage::Format_RGB32);
    bitmap.fill(Qt::white);
    win::SetClipboardPicture({svg, size, bitmap});
}

struct BoxCase {
    const char* name;
    int orientation;
    double W, H, Pw, Ph;
    QRectF box;
    QPointF caption;
};

TEST(ChartPageGeometry, WorkedExamplesOfThePictureBox) {
    const BoxCase cases[] = {
        {"landscape, enlarged", 1, 16838, 11906, 8000, 4000,
         QRectF(QPointF(1440, 1900), QPointF(14835, 9525)), QPointF(1450, 9525)},
        {"landscape, as it is", 1, 16838, 11906, 9000, 4000,
         QRectF(QPointF(1440, 1900), QPointF(10890, 6350)), QPointF(1450, 6350)},
        {"portrait", 0, 11906, 16838, 6000, 4000,
         QRectF(QPointF(1440, 2350), QPointF(10044, 8572.5)), QPointF(1450, 8822.5)},
    };
    for (const BoxCase& c : cases) {
        SCOPED_TRACE(c.name);
        const GeometriaGrafico g = CalcolaGeometriaGrafico(c.orientation, c.W, c.H, 1440, 1440,
                                                           1440, 1440, 1900, c.Pw, c.Ph, 380);
        EXPECT_FALSE(g.ridotto);
        EXPECT_EQ(g.riquadro, c.box);
        EXPECT_EQ(g.didascalia, c.caption);
        // The picture keeps its proportions inside the box.
        EXPECT_NEAR(g.immagine.width() / g.immagine.height(), c.Pw / c.Ph, 1e-9);
        EXPECT_TRUE(c.box.adjusted(-1e-6, -1e-6, 1e-6, 1e-6).contains(g.immagine));
    }
}

TEST(ChartPageGeometry, ALargeChartShrinksAboutItsCornerToFitTheMargins) {
    // The chart window at its smallest is still larger than a portrait page's room.
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        const double W = orientation ? 16838 : 11906, H = orientation ? 11906 : 16838;
        const GeometriaGrafico g = CalcolaGeometriaGrafico(orientation, W, H, 1440, 1440, 1440,
                                                           1450, 1910, 16000, 12000, 380);
        EXPECT_TRUE(g.ridotto);
        EXPECT_EQ(g.riquadro.topLeft(), g.regola.topLeft());
        EXPECT_NEAR(g.riquadro.width() / g.riquadro.height(), g.regola.width() / g.regola.height(),
                    1e-9);
        EXPECT_LE(g.riquadro.right(), W - 1440 + 1e-6);
        EXPECT_LE(g.didascalia.y() + 380, H - 1440 + 1e-6);
        EXPECT_NEAR(g.immagine.width() / g.immagine.height(), 16000.0 / 12000.0, 1e-9);
    }
}

class ChartPageTest : public ::testing::Test {
protected:
    ~ChartPageTest() override {
        Unload_frmStampaGraph();
        processDeferredDeletes();
    }
    class frmStampaGraph& open(QSizeF size = QSizeF(6000, 4000)) {
        copyChart(size);
        return ApriStampaGrafico(&chart, "Indice di vecchiaia 2001");
    }
    const preview::PreviewPage& page(class frmStampaGraph& p) {
        return p.VSPrinter->Document().pages.at(0);
    }

    QWidget chart; // the chart window, which disabled itself before opening the page
    pdvtest::FakePrinters printers;
    pdvtest::RecordingPrintOutput output;
};

TEST_F(ChartPageTest, ThePageHoldsTitleFrameChartAndCaption) {
    chart.setEnabled(false);
    class frmStampaGraph& p = open();
    EXPECT_EQ(p.windowTitle(), "Preview di stampa");
    const preview::PreviewDocument& doc = p.VSPrinter->Document();
    ASSERT_EQ(doc.pages.size(), 1u);
    const preview::PageText* title = page(p).findText("Pendova");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(QPointF(title->x, title->y), QPointF(1450, 1450));
    EXPECT_EQ(title->font, (preview::TextFont{"Arial", 20, false, false, false}));
    const auto boxes = page(p).boxes();
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(QRectF(QPointF(boxes[0].x1, boxes[0].y1), QPointF(boxes[0].x2, boxes[0].y2)),
              QRectF(QPointF(1200, 1200), QPointF(11906 - 1440 + 200, 16838 - 1440 + 200)));
    const auto pictures = page(p).pictures();
    ASSERT_EQ(pictures.size(), 1u);
    EXPECT_EQ(pictures[0].picture.kind(), preview::Picture::Kind::Vector);
    EXPECT_EQ(pictures[0].box, p.Geometria().immagine);
    // Portrait: the rule's box below the title, from the cursor the title left.
    EXPECT_EQ(p.Geometria().regola.topLeft(), QPointF(1450, title->y + title->height + 450));
    const preview::PageText* caption = page(p).findText("Indice di vecchiaia 2001");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(QPointF(caption->x, caption->y), p.Geometria().didascalia);
    EXPECT_EQ(caption->font.size, 16);
    EXPECT_LE(caption->y + caption->height, 16838 - 1440);

    // Landscape: the frame is drawn again after the caption.
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
    p.Button("setup")->trigger();
    EXPECT_EQ(p.VSPrinter->Document().orientation, 1);
    EXPECT_EQ(page(p).boxes().size(), 2u);
    EXPECT_EQ(page(p).boxes()[0].x2, 16838 - 1440 + 200);

    p.Button("exit")->trigger();
    processDeferredDeletes();
    EXPECT_EQ(frmStampaGraphLoaded(), nullptr);
    EXPECT_TRUE(chart.isEnabled());
}

TEST_F(ChartPageTest, TheChartIsTakenOnceWhenThePageOpens) {
    class frmStampaGraph& p = open();
    win::SetClipboardText("qualcos'altro");
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
    p.Button("setup")->trigger();
    ASSERT_EQ(page(p).pictures().size(), 1u);
    EXPECT_EQ(page(p).pictures()[0].picture.kind(), preview::Picture::Kind::Vector);
    p.Button("print")->trigger();
    ASSERT_EQ(output.documents.size(), 1u);
    EXPECT_EQ(output.documents[0].pages.at(0).pictures().size(), 1u);
    EXPECT_TRUE(p.VSPrinter->PreviewOutput());
}

TEST_F(ChartPageTest, ACancelledSetUpChangesNothing) {
    class frmStampaGraph& p = open();
    // A title changed behind the page shows only when the page is composed again.
    modStampaGrafico::get().strTitoloGrafico = "Non ancora";
    pdvtest::ScriptedDialogs dialogs;
    dialogs->cancelPrintSetup();
    p.Button("setup")->trigger();
    EXPECT_EQ(p.VSPrinter->PageOrientation(), 0);
    EXPECT_TRUE(page(p).findText("Pendova"));
    EXPECT_FALSE(page(p).findText("Non ancora"));
}

// The printer set-up opens on the page's own orientation: a new chart page after one
// turned across shows portrait.
TEST_F(ChartPageTest, TheSetUpOpensOnThePagesOwnOrientation) {
    {
        class frmStampaGraph& p = open();
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
        dialogs->cancelPrintSetup();
        p.Button("setup")->trigger();
        p.Button("setup")->trigger();
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_EQ(dialogs.calls()[0].printSetup.setup.orientation, 1);
        EXPECT_EQ(dialogs.calls()[1].printSetup.setup.orientation, 2);
        p.Button("exit")->trigger();
        processDeferredDeletes();
    }
    class frmStampaGraph& p = open();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->cancelPrintSetup();
    p.Button("setup")->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].printSetup.setup.orientation, 1);
    EXPECT_EQ(p.VSPrinter->PageOrientation(), 0);
}

// The page window, frame included, stays on the screen's work area whenever it is shown,
// wherever it was put and however large it was made.
TEST_F(ChartPageTest, ThePageWindowStaysOnTheScreen) {
    class frmStampaGraph& p = open();
    ASSERT_NE(p.screen(), nullptr);
    const QRect area = p.screen()->availableGeometry();
    struct Case {
        const char* name;
        QPoint at;
        QSize size;
    };
    const Case cases[] = {
        {"below the bottom", QPoint(area.left() + 20, area.bottom() - 100), QSize(400, 500)},
        {"right of the right edge", QPoint(area.right() - 50, area.top() + 10), QSize(400, 300)},
        {"larger than the screen", QPoint(area.left(), area.top()),
         QSize(area.width() + 300, area.height() + 300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        p.hide();
        p.resize(c.size);
        p.move(c.at);
        p.show();
        QCoreApplication::processEvents();
        EXPECT_TRUE(area.contains(p.frameGeometry()))
            << p.frameGeometry().y() << " " << p.frameGeometry().height();
        // No smaller than it need be.
        const QSize frame = p.frameGeometry().size() - p.size();
        EXPECT_EQ(p.width(), std::min(c.size.width(), area.width() - frame.width()));
        EXPECT_EQ(p.height(), std::min(c.size.height(), area.height() - frame.height()));
    }
}

TEST_F(ChartPageTest, TitleDialogSetsTitleFontAndColour) {
    class frmStampaGraph& p = open();
    pdvtest::ScriptedDialogs dialogs;
    p.Button("label")->trigger();
    class frmModTesto* dialog = frmModTestoLoaded();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QString::fromUtf8("Proprietà"));
    EXPECT_EQ(dialog->txtTitolo->text(), "Pendova");

    // An empty title closes the dialog and leaves the page as it was.
    dialog->txtTitolo->clear();
    dialog->cmdOK->click();
    processDeferredDeletes();
    EXPECT_EQ(frmModTestoLoaded(), nullptr);
    EXPECT_TRUE(page(p).findText("Pendova"));

    // A font and a colour, then a title: the caption takes the face, 4 points smaller.
    p.Button("label")->trigger();
    dialog = frmModTestoLoaded();
    ASSERT_NE(dialog, nullptr);
    dialogs->answerFont({"Times New Roman", 20, true, true, false, false, 0});
    dialog->cmdFont->click();
    dialogs->answerColor(255);
    dialog->cmdColore->click();
    dialog->txtTitolo->setText("Popolazione anziana");
    dialog->cmdOK->click();
    processDeferredDeletes();
    EXPECT_EQ(frmModTestoLoaded(), nullptr);
    const preview::PageText* title = page(p).findText("Popolazione anziana");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->font, (preview::TextFont{"Times New Roman", 20, true, true, false}));
    EXPECT_EQ(title->colour, 255);
    const preview::PageText* caption = page(p).findText("Indice di vecchiaia 2001");
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(caption->font, (preview::TextFont{"Times New Roman", 16, true, true, false}));
    EXPECT_EQ(caption->colour, 255);

    // Opening the dialog again puts the face and size back to Arial 20, keeping the flags.
    p.Button("label")->trigger();
    const win::FontChoice& f = modStampaGrafico::get().fntTitoloGrafico;
    EXPECT_EQ(f.face, "Arial");
    EXPECT_EQ(f.size, 20);
    EXPECT_TRUE(f.bold && f.italic);
}

TEST_F(ChartPageTest, TheTitleDialogClosesWithItsPage) {
    class frmStampaGraph& p = open();
    p.Button("label")->trigger();
    ASSERT_NE(frmModTestoLoaded(), nullptr);
    p.close();
    processDeferredDeletes();
    EXPECT_EQ(frmStampaGraphLoaded(), nullptr);
    EXPECT_EQ(frmModTestoLoaded(), nullptr);
    EXPECT_TRUE(chart.isEnabled());
}

TEST_F(ChartPageTest, AChartAsLargeAsTheWindowAllowsStaysOnThePage) {
    // The chart window at its smallest, 600 x 450 pixels: 15875 x 11906 hundredths of a mm.
    for (int orientation : {1, 2}) {
        SCOPED_TRACE(orientation);
        class frmStampaGraph& p = open(QSizeF(15875, 11906));
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", 9, orientation});
        p.Button("setup")->trigger();
        const auto& doc = p.VSPrinter->Document();
        const QRectF box = doc.pages.at(0).pictures().at(0).box;
        EXPECT_GE(box.left(), 1440);
        EXPECT_LE(box.right(), doc.widthTwips - 1440 + 1e-6);
        const preview::PageText* caption = doc.pages.at(0).findText("Indice di vecchiaia 2001");
        ASSERT_NE(caption, nullptr);
        EXPECT_LE(caption->y + caption->height, doc.heightTwips - 1440 + 1e-6);
        EXPECT_NEAR(box.width() / box.height(), 15875.0 / 11906.0, 1e-6);
        p.Unload();
        processDeferredDeletes();
    }
}

// The chart page in PDF, read back, matches the preview's picture: the transparent series
// lets the band behind it show, and the title in Greek and Polish is embedded text.
TEST_F(ChartPageTest, ThePageInPdfMatchesThePreview) {
    if (pdvtest::PdfToolsMissing())
        GTEST_SKIP() << "poppler-utils is not installed";
    copyTransparentChart(QSizeF(6000, 4000));
    class frmStampaGraph& p = ApriStampaGrafico(&chart, "Indice di vecchiaia 2001");
    modStampaGrafico::get().strTitoloGrafico = QStringLiteral("Ελλάδα Łódź");
    p.DoGraphics();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("grafico.pdf");
    const pdvtest::PreviewAndPdf both =
        pdvtest::RenderBothWays(p.VSPrinter->Document(), 0, pdf, 96);
    ASSERT_EQ(both.pdf.size(), both.preview.size());
    const pdvtest::PageDifference d = pdvtest::ComparePages(both.preview, both.pdf, 12);
    EXPECT_LT(d.worst, 40) << "at " << d.at.x() << "," << d.at.y();
    // Where the series crosses the band: dark blue, not the series' full colour.
    const QRectF box = p.Geometria().immagine;
    const QColor crossing =
        both.pdf.pixelColor(int(box.center().x() * 96 / 1440), int(box.center().y() * 96 / 1440));
    EXPECT_LT(crossing.blue(), 180);
    EXPECT_TRUE(pdvtest::PdfText(pdf).contains(QStringLiteral("Ελλάδα Łódź")));
    for (const QString& font : pdvtest::PdfFonts(pdf))
        EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << font.toStdString();
}

TEST_F(ChartPageTest, ThePageWrittenToPdfShowsTheChart) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    class frmStampaGraph& p = open();
    QTemporaryDir dir;
    const QString pdf = dir.filePath("grafico.pdf");
    preview::WritePdf(p.VSPrinter->Document(), pdf);
    QProcess run;
    run.start(pdftoppm, {"-r", "72", "-png", "-singlefile", pdf, dir.filePath("g")});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage image(dir.filePath("g.png"));
    ASSERT_EQ(image.size(), QSize(595, 842));
    if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF"))
        image.save(qEnvironmentVariable("PENDOVA_KEEP_PDF") + "-chart.png");
    // The blue bar in the middle of the chart's box, the frame's line at its left.
    const QRectF box = p.Geometria().immagine;
    const QColor centre = image.pixelColor(int(box.center().x() / 20), int(box.center().y() / 20));
    EXPECT_EQ(centre, QColor(Qt::blue));
    EXPECT_LT(qGray(image.pixel(60, 400)), 100);
}

} // namespace
