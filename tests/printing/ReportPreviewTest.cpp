#include <gtest/gtest.h>

#include <QAction>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTest>
#include <sqlite3.h>

#include "PrintFixture.h"
#include "platform/preview/PreviewPainter.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"
#include "printing/frmStampaTabella.h"
#include "services/DatabaseAppoggio.h"
#include "services/DefinizioneReport.h"
#include "services/Utility.h"
#include "support/FakePrinters.h"
#include "support/PdfRendering.h"
#include "support/ReportTable.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

using namespace pdv;
using pdvtest::processDeferredDeletes;

namespace {

// A program folder with the support database and the style file, and the report window
// registered as the report export shows it.
class ReportPreviewTest : public ::testing::Test {
protected:
    ReportPreviewTest() {
        QDir(folder.path()).mkpath("dati");
        QDir(folder.path()).mkpath("Supporto");
        QFile::copy(PENDOVA_SOURCE_DIR "/data/Supporto/stili.ini",
                    folder.file("Supporto/stili.ini"));
        RegistraFinestraStampaTabella(&ApriAnteprimaReport);
    }
    ~ReportPreviewTest() override {
        Unload_frmStampaTabella();
        processDeferredDeletes();
        RegistraFinestraStampaTabella(nullptr);
    }

    // Writes a report of `rows` rows as the table window's print command does, and opens it.
    void report(int rows, const QString& name = QStringLiteral("Comune")) {
        std::vector<QVariantList> data;
        for (int i = 0; i < rows; ++i)
            data.push_back({QStringLiteral("%1 %2").arg(name).arg(i), QString::number(i)});
        pdvtest::WriteReportTable(DatabaseAppoggio::Percorso(), pdvtest::TextFields({"NOME", "N"}),
                                  data);
        Utility& u = Utility::get();
        u.strNumCampi = "2";
        u.strNomiCampi = QStringList{"NOME", "N", ""};
        u.strTipiCampi = QStringList{"10", "10", ""};
        ScriviTempRptVrd();
    }
    class frmStampaTabella& window() {
        class frmStampaTabella* w = frmStampaTabellaLoaded();
        EXPECT_NE(w, nullptr);
        return *w;
    }
    QString definition() const { return ResolveAppPath("dati/TempRpt.vrd"); }

    pdvtest::TempProgramFolder folder;
    pdvtest::FakePrinters printers;
    pdvtest::RecordingPrintOutput output;
};

TEST_F(ReportPreviewTest, OpensOnTheFirstPageWithThePageCount) {
    report(200);
    class frmStampaTabella& w = window();
    EXPECT_EQ(w.windowTitle(), "Anteprima di stampa tabella");
    EXPECT_TRUE(w.isVisible());
    const int n = w.VSPrinter1->PageCount();
    ASSERT_GT(n, 2);
    EXPECT_EQ(w.VSPrinter1->ShownPage(), 1);
    EXPECT_EQ(w.Text1->text(), "1");
    EXPECT_EQ(w.lblTotale->text(), " di " + QString::number(n));
    EXPECT_EQ(w.VSPrinter1->Document().orientation, 0);
}

TEST_F(ReportPreviewTest, PagingStopsAtTheFirstAndLastPage) {
    struct Step {
        int button;
        int page;
    };
    for (int rows : {3, 200}) {
        SCOPED_TRACE(rows);
        report(rows);
        class frmStampaTabella& w = window();
        const int n = w.VSPrinter1->PageCount();
        const Step steps[] = {{1, 1}, {0, 1}, {2, std::min(2, n)},
                              {3, n}, {2, n}, {1, std::max(1, n - 1)},
                              {0, 1}, {1, 1}};
        for (const Step& s : steps) {
            w.Text1->setText("x"); // a button that changes nothing leaves the box alone too
            const int before = w.VSPrinter1->ShownPage();
            w.cmdSposta[std::size_t(s.button)]->click();
            EXPECT_EQ(w.VSPrinter1->ShownPage(), s.page) << s.button;
            const bool moved = s.page != before || s.button == 0 || s.button == 3;
            EXPECT_EQ(w.Text1->text(), moved ? QString::number(s.page) : QString("x")) << s.button;
        }
        Unload_frmStampaTabella();
        processDeferredDeletes();
    }
}

// A page number typed into the page box and confirmed with Enter is the page shown; a
// number past the end shows the last page, and what is no number leaves the page as it was.
TEST_F(ReportPreviewTest, ATypedPageNumberIsThePageShown) {
    report(200);
    class frmStampaTabella& w = window();
    const int n = w.VSPrinter1->PageCount();
    ASSERT_GT(n, 2);
    struct Case {
        const char* typed;
        int page;
    };
    const Case cases[] = {{"2", 2}, {"due", 2}, {" 3 ", 3}, {"9999", n}, {"", n}, {"0", 1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.typed);
        w.Text1->setFocus();
        w.Text1->selectAll();
        QTest::keyClicks(w.Text1, QString::fromUtf8(c.typed));
        if (QString::fromUtf8(c.typed).isEmpty())
            w.Text1->clear();
        QTest::keyClick(w.Text1, Qt::Key_Return);
        EXPECT_EQ(w.VSPrinter1->ShownPage(), c.page);
        EXPECT_EQ(w.Text1->text(), QString::number(c.page));
    }
}

TEST_F(ReportPreviewTest, LandscapeFromThePrinterSetUpLaysTheReportOutAgain) {
    report(200);
    class frmStampaTabella& w = window();
    const int portraitPages = w.VSPrinter1->PageCount();
    w.cmdSposta[3]->click();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
    w.Button("setup")->trigger();
    EXPECT_EQ(w.VSPrinter1->Document().orientation, 1);
    EXPECT_EQ(w.VSPrinter1->Document().widthTwips, 16838);
    EXPECT_GT(w.VSPrinter1->PageCount(), portraitPages);
    EXPECT_EQ(w.VSPrinter1->ShownPage(), 1);
    EXPECT_EQ(w.Text1->text(), "1");
    EXPECT_EQ(w.lblTotale->text(), " di " + QString::number(w.VSPrinter1->PageCount()));
    const QStringList lines = base::ReadTextLines(definition());
    EXPECT_EQ(lines.filter(QRegularExpression("^Orientation = ")), QStringList{"Orientation = 1"});

    // A cancelled set-up changes nothing: neither the file nor the pages.
    const int landscapePages = w.VSPrinter1->PageCount();
    w.cmdSposta[2]->click();
    dialogs->cancelPrintSetup();
    w.Button("setup")->trigger();
    EXPECT_EQ(w.VSPrinter1->ShownPage(), 2);
    EXPECT_EQ(w.VSPrinter1->PageCount(), landscapePages);
    EXPECT_EQ(base::ReadTextLines(definition()), lines);
}

TEST_F(ReportPreviewTest, PrintSendsTheWholeReportAndKeepsThePreview) {
    report(200);
    class frmStampaTabella& w = window();
    w.Button("print")->trigger();
    ASSERT_EQ(output.documents.size(), 1u);
    EXPECT_EQ(int(output.documents[0].pages.size()), w.VSPrinter1->PageCount());
    EXPECT_TRUE(frmStampaTabellaLoaded());
}

// As the map's preview: the page fitted to the window's height, the window no wider than
// that page needs; a page turned across takes the widest window.
TEST_F(ReportPreviewTest, TheWindowIsAsWideAsThePageFittedToItsHeight) {
    report(3);
    class frmStampaTabella& w = window();
    QCoreApplication::processEvents();
    const QRect avail = QGuiApplication::primaryScreen()->availableGeometry();
    const int widest = std::max(4995 / 15, avail.width() * 3 / 5);
    const preview::VSPrinter& vs = *w.VSPrinter1;
    const double pageWidth = vs.Document().widthTwips * vs.logicalDpiX() / 1440.0;
    const double grey = vs.viewport()->width() - pageWidth * vs.FitZoom();
    const int portrait = w.width();
    EXPECT_LT(portrait, widest);
    EXPECT_GE(portrait, 4995 / 15) << "never narrower than the window as designed";
    if (portrait > 4995 / 15) {
        EXPECT_LE(grey, 26.0);
    }
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
    w.Toolbar1_ButtonClick("setup");
    EXPECT_EQ(w.VSPrinter1->Document().orientation, 1);
    EXPECT_EQ(w.width(), widest);
    dialogs->answerPrintSetup({"Laser d'ufficio", 9, 1});
    w.Toolbar1_ButtonClick("setup");
    EXPECT_NEAR(w.width(), portrait, 2) << "and turned back, the width it had";
}

TEST_F(ReportPreviewTest, ExitAndSizing) {
    report(3);
    class frmStampaTabella& w = window();
    w.resize(50, 50);
    QCoreApplication::processEvents();
    EXPECT_GE(w.width(), 4200 / 15);
    EXPECT_GE(w.height(), 6500 / 15);
    // The page frame lies below the preview, not over it.
    w.resize(900, 800);
    QCoreApplication::processEvents();
    EXPECT_LE(w.VSPrinter1->geometry().bottom(), w.fraToolBar->geometry().top());
    EXPECT_LE(w.fraToolBar->geometry().bottom(), w.height());
    w.Button("exit")->trigger();
    processDeferredDeletes();
    EXPECT_EQ(frmStampaTabellaLoaded(), nullptr);
}

// The printer set-up opens on the report's own orientation: portrait for a new report
// after a landscape one, landscape once the report was turned.
TEST_F(ReportPreviewTest, TheSetUpOpensOnTheReportsOwnOrientation) {
    report(3);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
        window().Button("setup")->trigger();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].printSetup.setup.orientation, 1);
    }
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->cancelPrintSetup();
        window().Button("setup")->trigger();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].printSetup.setup.orientation, 2);
    }
    window().Button("exit")->trigger();
    processDeferredDeletes();
    report(3);
    pdvtest::ScriptedDialogs dialogs;
    dialogs->cancelPrintSetup();
    window().Button("setup")->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].printSetup.setup.orientation, 1);
    EXPECT_EQ(window().VSPrinter1->PageOrientation(), 0);
}

TEST_F(ReportPreviewTest, AReportThatCannotBeShownIsReportedAndTheWindowClosed) {
    // No definition at all.
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        ApriAnteprimaReport();
        ASSERT_EQ(dialogs.calls().size(), 1);
        // As every window tells an error: its number and its text, the critical icon.
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith("53  "))
            << dialogs.calls()[0].text.toStdString();
        EXPECT_TRUE(dialogs.calls()[0].text.contains("TempRpt.vrd"));
        EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Critical);
        EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
        processDeferredDeletes();
        EXPECT_EQ(frmStampaTabellaLoaded(), nullptr);
    }
    // A database another program holds.
    {
        report(3);
        Unload_frmStampaTabella();
        processDeferredDeletes();
        sqlite3* other = nullptr;
        ASSERT_EQ(sqlite3_open(QFile::encodeName(DatabaseAppoggio::Percorso()).constData(), &other),
                  SQLITE_OK);
        ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        ApriAnteprimaReport();
        sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(other);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith("3262  "))
            << dialogs.calls()[0].text.toStdString();
        processDeferredDeletes();
        EXPECT_EQ(frmStampaTabellaLoaded(), nullptr);
    }
    // The definition gone while the window is open: the set-up reports it and closes.
    {
        report(3);
        ASSERT_TRUE(frmStampaTabellaLoaded());
        QFile::remove(definition());
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
        dialogs->answerMsgBox(win::MsgBoxResult::Ok); // the rewrite of the orientation
        dialogs->answerMsgBox(win::MsgBoxResult::Ok); // the rendering
        frmStampaTabellaLoaded()->Button("setup")->trigger();
        ASSERT_EQ(dialogs.calls().size(), 3);
        EXPECT_TRUE(dialogs.calls()[2].text.startsWith("53  "))
            << dialogs.calls()[2].text.toStdString();
        EXPECT_EQ(dialogs.calls()[2].icon, win::MsgBoxIcon::Critical);
        processDeferredDeletes();
        EXPECT_EQ(frmStampaTabellaLoaded(), nullptr);
    }
}

// The report in PDF, read back, matches the preview's picture page by page, and its Greek
// and Polish names are embedded text.
TEST_F(ReportPreviewTest, ReportPagesInPdfMatchThePreview) {
    if (pdvtest::PdfToolsMissing())
        GTEST_SKIP() << "poppler-utils is not installed";
    report(120, QStringLiteral("Ελλάδα Łódź"));
    const preview::PreviewDocument& doc = window().VSPrinter1->Document();
    ASSERT_GE(doc.pages.size(), 2u);
    const QString pdf = folder.file("report.pdf");
    for (int page : {0, 1}) {
        SCOPED_TRACE(page);
        const pdvtest::PreviewAndPdf both = pdvtest::RenderBothWays(doc, page, pdf, 96);
        ASSERT_EQ(both.pdf.size(), both.preview.size());
        const pdvtest::PageDifference d = pdvtest::ComparePages(both.preview, both.pdf, 12);
        EXPECT_LT(d.worst, 40) << "at " << d.at.x() << "," << d.at.y();
    }
    const QString text = pdvtest::PdfText(pdf);
    EXPECT_TRUE(text.contains(QStringLiteral("Ελλάδα Łódź 0")));
    EXPECT_TRUE(text.contains(QStringLiteral("Ελλάδα Łódź 119")));
    for (const QString& font : pdvtest::PdfFonts(pdf))
        EXPECT_TRUE(font.contains(QStringLiteral(" yes "))) << font.toStdString();
}

TEST_F(ReportPreviewTest, ReportPagesWrittenToPdfShowTheGrid) {
    const QString pdftoppm = QStandardPaths::findExecutable("pdftoppm");
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    report(200);
    const preview::PreviewDocument& doc = window().VSPrinter1->Document();
    const QString pdf = folder.file("report.pdf");
    preview::WritePdf(doc, pdf);
    QProcess run;
    run.start(pdftoppm, {"-r", "72", "-png", "-f", "2", "-singlefile", pdf, folder.file("p2")});
    ASSERT_TRUE(run.waitForFinished(60000));
    ASSERT_EQ(run.exitCode(), 0) << run.readAllStandardError().toStdString();
    const QImage image(folder.file("p2.png"));
    ASSERT_EQ(image.size(), QSize(595, 842));
    if (qEnvironmentVariableIsSet("PENDOVA_KEEP_PDF"))
        image.save(qEnvironmentVariable("PENDOVA_KEEP_PDF") + "-report.png");
    // The grey heading band at the top of the second page, and dark grid lines below it.
    const auto heads = std::find_if(doc.pages[1].content().begin(), doc.pages[1].content().end(),
                                    [](const auto& item) {
                                        const auto* b = std::get_if<preview::PageBox>(&item);
                                        return b && b->filled;
                                    });
    ASSERT_NE(heads, doc.pages[1].content().end());
    const auto& band = std::get<preview::PageBox>(*heads);
    int grey = 0, all = 0;
    for (int y = int(band.y1 / 20) + 1; y < int(band.y2 / 20); ++y)
        for (int x = int(band.x1 / 20) + 1; x < int(band.x2 / 20); ++x, ++all)
            grey += image.pixelColor(x, y) == QColor(192, 192, 192);
    EXPECT_GT(grey, all / 2);
    int dark = 0;
    for (int y = int(band.y2 / 20) + 2; y < 780; ++y)
        if (qGray(image.pixel(int(band.x1 / 20), y)) < 100)
            ++dark;
    EXPECT_GT(dark, 500); // the left grid line runs down the page
}

} // namespace
