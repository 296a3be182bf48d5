#include <QAction>
#include <QCoreApplication>
#include <QFile>
#include <QScreen>
#include <QToolBar>
#include <QWindow>
#include <algorithm>
#include <optional>

#include "PrintFixture.h"
#include "platform/map/MapControl.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "printing/PaginaMappa.h"
#include "printing/frmSelTemi.h"
#include "printing/frmStampaNew.h"
#include "printing/modStampa.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using pdvtest::PrintFixture;

namespace {

class MapPage : public PrintFixture {
protected:
    void SetUp() override { loadLayers({"fiumi", "regioni"}); }

    void landscape(class frmStampaNew& p, int paper = 9) {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", paper, 2});
        p.Toolbar1_ButtonClick("setup");
    }
    static void expectBox(const preview::PageBox& b, double x1, double y1, double x2, double y2) {
        EXPECT_NEAR(b.x1, x1, 0.01);
        EXPECT_NEAR(b.y1, y1, 0.01);
        EXPECT_NEAR(b.x2, x2, 0.01);
        EXPECT_NEAR(b.y2, y2, 0.01);
    }
};

TEST_F(MapPage, OpensInPortraitOnTheMapAsShown) {
    class frmStampaNew& p = openPage();
    EXPECT_EQ(p.windowTitle(), "Anteprima di stampa");
    EXPECT_EQ(p.VSPrinter->PageWidthTwips(), 11906);
    const auto boxes = page().boxes();
    ASSERT_GE(boxes.size(), 2u);
    expectBox(boxes[0], 700, 700, 11266, 16198);
    EXPECT_FALSE(boxes[0].filled);
    expectBox(boxes[1], 990, 1950, 10916, 8280.67);
    const preview::PageText* title = page().findText("Pendova");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(QPointF(title->x, title->y), QPointF(1000, 1000));
    EXPECT_EQ(title->font.name, "Arial");
    EXPECT_EQ(title->font.size, 14);
    const preview::PageText* legend = page().findText("Legenda");
    ASSERT_NE(legend, nullptr);
    EXPECT_NEAR(legend->y, 8470.67, 0.01);
    // The map picture, centred in its box with the map's own proportions.
    const auto pictures = page().pictures();
    ASSERT_EQ(pictures.size(), 1u);
    const QRectF map = pictures[0].box;
    EXPECT_NEAR(map.width() / map.height(), 9000.0 / 6000.0, 0.01);
    EXPECT_NEAR(map.center().x(), (1000 + 10906) / 2.0, 0.5);
    EXPECT_NEAR(map.center().y(), (2000 + 8270.67) / 2.0, 0.5);
    // No arrow and no scale text until they are switched on.
    EXPECT_EQ(page().findText("Scala 1:"), nullptr);
}

TEST_F(MapPage, NorthArrowAndPrintedScale) {
    class frmStampaNew& p = openPage();
    modStampa::get().blnNord = true;
    modStampa::get().blnScala = true;
    p.DoGraphics();
    const auto pictures = page().pictures();
    ASSERT_EQ(pictures.size(), 2u);
    // Drawn when the page first shows it, not left empty.
    EXPECT_EQ(pictures[1].picture.kind(), preview::Picture::Kind::Image);
    EXPECT_FALSE(pictures[1].picture.image().isNull());
    const QRectF arrow = pictures[1].box;
    EXPECT_NEAR(arrow.left(), 9406, 0.01);
    EXPECT_NEAR(arrow.top(), 6670.67, 0.01);
    EXPECT_NEAR(arrow.right(), 10906, 0.01);
    EXPECT_NEAR(arrow.bottom(), 8170.67, 0.01);
    std::optional<preview::PageText> scale;
    for (const auto& t : page().texts())
        if (t.text.startsWith("Scala 1:"))
            scale = t;
    ASSERT_TRUE(scale);
    EXPECT_NEAR(scale->x, 1300, 1e-9);
    EXPECT_NEAR(scale->y, 7470.67, 0.01);
    EXPECT_EQ(scale->font.size, 8);
    // The scale of the map on paper, not the screen's.
    const QRectF map = pictures[0].box;
    const QString expected =
        "Scala 1:" +
        TestoScalaStampata(window.map->ToMapDistance(window.map->Width()), map.width());
    EXPECT_EQ(scale->text, expected);
    EXPECT_NE(scale->text, "Scala 1:");
}

TEST_F(MapPage, LandscapeA4KeepsTheLegendColumn) {
    class frmStampaNew& p = openPage();
    landscape(p);
    EXPECT_EQ(document().widthTwips, 16838);
    EXPECT_EQ(document().heightTwips, 11906);
    const auto boxes = page().boxes();
    ASSERT_GE(boxes.size(), 2u);
    expectBox(boxes[0], 700, 700, 16198, 11266);
    expectBox(boxes[1], 990, 1990, 12648, 9435.33);
    const preview::PageText* title = page().findText("Pendova");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(QPointF(title->x, title->y), QPointF(1100, 1300));
    const preview::PageText* legend = page().findText("Legenda");
    ASSERT_NE(legend, nullptr);
    EXPECT_NEAR(legend->x + legend->width, 16838 - 1000, 0.01);
    EXPECT_EQ(legend->y, 1300);
    EXPECT_EQ(p.varDestraMappa.value_or(0), 12638);
    // The layers' captions stand in the column, the first at 1900 + 300.
    const auto column = textsFrom(12838, 2000);
    ASSERT_FALSE(column.empty());
    EXPECT_EQ(column.front().x, 12838);
    EXPECT_EQ(column.front().y, 2200);
    EXPECT_EQ(column.front().text, "REGIONI");
}

TEST_F(MapPage, ATallMapControlTakesTheUpperHalfOfAPortraitPage) {
    mapSize(6000, 12000);
    openPage();
    const auto boxes = page().boxes();
    ASSERT_GE(boxes.size(), 2u);
    expectBox(boxes[1], 990, 1950, 4219.5, 9429);
}

TEST_F(MapPage, A3LandscapeFromThePrinterSetup) {
    class frmStampaNew& p = openPage();
    landscape(p, 8);
    EXPECT_EQ(document().widthTwips, 23811);
    EXPECT_EQ(document().heightTwips, 16838);
    EXPECT_EQ(document().paperCode, 8);
}

TEST_F(MapPage, ACancelledOrForeignSetupLeavesThePaper) {
    class frmStampaNew& p = openPage();
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->cancelPrintSetup();
        p.Toolbar1_ButtonClick("setup");
    }
    EXPECT_EQ(document().widthTwips, 11906);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", 1, 2}); // Letter: not the page's paper
        p.Toolbar1_ButtonClick("setup");
    }
    EXPECT_EQ(document().paperCode, 9);
    EXPECT_EQ(document().widthTwips, 16838);
}

// The printer set-up opens on the page's own orientation: a new portrait page after a
// landscape one shows portrait, and taking the dialog as it opens leaves the page as it is.
TEST_F(MapPage, TheSetUpOpensOnThePagesOwnOrientation) {
    class frmStampaNew& first = openPage();
    landscape(first);
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerPrintSetup({"Laser d'ufficio", 9, 2});
        first.Toolbar1_ButtonClick("setup");
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].printSetup.setup.orientation, 2);
    }
    first.Unload();
    pdvtest::processDeferredDeletes();
    class frmStampaNew& second = openPage();
    ASSERT_EQ(document().orientation, 0);
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerPrintSetup({"Laser d'ufficio", 9, 1});
    second.Toolbar1_ButtonClick("setup");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].printSetup.setup.orientation, 1);
    EXPECT_EQ(dialogs.calls()[0].printSetup.setup.printer, "Laser d'ufficio");
    EXPECT_EQ(document().orientation, 0);
}

TEST_F(MapPage, PrintSendsThePageAndKeepsThePreview) {
    class frmStampaNew& p = openPage();
    modStampa::get().strTitoloMappa = "Stampata";
    p.Toolbar1_ButtonClick("print");
    ASSERT_EQ(output.documents.size(), 1u);
    EXPECT_EQ(output.devices.front(), "Laser d'ufficio");
    EXPECT_NE(output.documents.front().pages.at(0).findText("Stampata"), nullptr);
    EXPECT_NE(page().findText("Pendova"), nullptr) << "the preview is not composed again";
    EXPECT_TRUE(p.VSPrinter->PreviewOutput());
}

class FailingOutput : public preview::PrintOutput {
public:
    FailingOutput() : scope_(*this) {}
    bool print(const preview::PreviewDocument&, const QString&) override {
        throw AppError(482, "La stampante non risponde.");
    }

private:
    preview::ScopedPrintOutput scope_;
};

TEST_F(MapPage, APrinterFailureIsReportedAndThePageStaysUsable) {
    class frmStampaNew& p = openPage();
    FailingOutput failing;
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    p.Button("print")->trigger();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "La stampante non risponde.");
    EXPECT_TRUE(p.VSPrinter->PreviewOutput());
    EXPECT_FALSE(p.VSPrinter->DocumentOpen());
}

TEST_F(MapPage, AMissingMapPictureIsReportedAndTheRestComposed) {
    class frmStampaNew& p = openPage();
    ASSERT_TRUE(QFile::remove(folder.file("Supporto/temp.emf")));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    p.DoGraphics();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("immagine della mappa"));
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Exclamation);
    EXPECT_TRUE(page().pictures().empty());
    EXPECT_NE(page().findText("REGIONI"), nullptr) << "the legends are still printed";
    EXPECT_FALSE(p.VSPrinter->DocumentOpen());
}

TEST_F(MapPage, Error521WaitsAndGoesOnWithTheNextStep) {
    class frmStampaNew& p = openPage();
    int waits = 0;
    p.attesa521 = [&] { ++waits; };
    p.sondaPasso = [](const QString& step) {
        if (step == "titolo")
            throw AppError(err::ClipboardBusy, "Appunti occupati");
    };
    p.DoGraphics();
    EXPECT_EQ(waits, 1);
    EXPECT_EQ(page().findText("Pendova"), nullptr);
    EXPECT_NE(page().findText("Legenda"), nullptr);
    EXPECT_FALSE(p.VSPrinter->DocumentOpen());
}

TEST_F(MapPage, AnyOtherErrorEndsThePreviewAndDropsAPrintJob) {
    class frmStampaNew& p = openPage();
    p.sondaPasso = [](const QString& step) {
        if (step == "legende")
            throw AppError(7, "Memoria esaurita");
    };
    EXPECT_THROW(p.DoGraphics(), AppError);
    EXPECT_FALSE(p.VSPrinter->DocumentOpen());
    EXPECT_NE(page().findText("Legenda"), nullptr) << "what was drawn stays in the preview";
    EXPECT_EQ(page().findText("REGIONI"), nullptr);

    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    p.Button("print")->trigger();
    EXPECT_TRUE(output.documents.empty()) << "a half page is never printed";
    EXPECT_FALSE(p.VSPrinter->DocumentOpen());
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "Memoria esaurita");
}

TEST_F(MapPage, ClosingInAnyWayGivesTheMainWindowBack) {
    window.show();
    for (const char* how : {"exit", "close"}) {
        window.setEnabled(true);
        class frmStampaNew& p = openPage();
        EXPECT_FALSE(window.isEnabled()) << how;
        EXPECT_TRUE(p.isWindow());
        ASSERT_NE(p.windowHandle(), nullptr);
        EXPECT_EQ(p.windowHandle()->transientParent(), window.windowHandle())
            << "owned by the window it disables";
        EXPECT_TRUE(p.isEnabled()) << "and not disabled with it";
        if (QString(how) == "exit")
            p.Toolbar1_ButtonClick("exit");
        else
            p.close();
        pdvtest::processDeferredDeletes();
        EXPECT_TRUE(window.isEnabled()) << how;
        EXPECT_EQ(frmStampaNewLoaded(), nullptr) << how;
        EXPECT_EQ(frmSelTemiLoaded(), nullptr) << how;
    }
}

// The fonts loaded while the layers to print are chosen are all those a first page sets its
// texts in, upright and across: composing it loads none of its own.
TEST_F(MapPage, TheFontsLoadedAheadAreThoseOfTheFirstPage) {
    class frmStampaNew& p = openPage();
    const std::vector<preview::TextFont> ahead = CaratteriPagina();
    const auto loaded = [&](const preview::TextFont& f) {
        // An underline is a line drawn under the text, not a font of its own.
        return std::any_of(ahead.begin(), ahead.end(), [&](const preview::TextFont& a) {
            return a.name == f.name && a.size == f.size && a.bold == f.bold && a.italic == f.italic;
        });
    };
    for (const bool across : {false, true}) {
        SCOPED_TRACE(across ? "landscape" : "portrait");
        if (across)
            landscape(p);
        ASSERT_FALSE(page().texts().empty());
        for (const preview::PageText& t : page().texts())
            EXPECT_TRUE(loaded(t.font))
                << t.text.toStdString() << ": " << t.font.name.toStdString() << " " << t.font.size;
    }
}

} // namespace

// The page is fitted to the window's height and the window is no wider than that page and
// the grey gap around it: the page is shown as large as before, with nothing but grey
// given up. A window too narrow for the fitted page would show it smaller.
TEST_F(MapPage, TheWindowIsAsWideAsThePageFittedToItsHeight) {
    window.resize(780, 700); // on the screen
    class frmStampaNew& p = openPage();
    const preview::VSPrinter& vs = *p.VSPrinter;
    const QWidget& view = *vs.viewport();
    const double dpi = vs.logicalDpiX() > 0 ? vs.logicalDpiX() : 96;
    const double pageWidth = vs.Document().widthTwips * dpi / 1440.0;
    const double pageHeight = vs.Document().heightTwips * dpi / 1440.0;
    ASSERT_GT(pageHeight, pageWidth);
    QCoreApplication::processEvents(); // the layout settles as the event loop runs
    EXPECT_DOUBLE_EQ(vs.FitZoom(), (view.height() - 24) / pageHeight) << "fitted to the height";
    const double grey = view.width() - pageWidth * vs.FitZoom();
    EXPECT_GE(grey, 24.0);
    EXPECT_LE(grey, 26.0);
    const int portrait = p.width();
    EXPECT_LT(portrait, 780 * 2 / 3);
    EXPECT_GE(portrait, 333) << "never narrower than the window as designed";
    // Turned across, the page needs more than the widest window, which it then takes.
    landscape(p);
    EXPECT_EQ(p.width(), 780 * 2 / 3);
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerPrintSetup({"Laser d'ufficio", 9, 1});
    p.Toolbar1_ButtonClick("setup");
    EXPECT_NEAR(p.width(), portrait, 2) << "and turned back, the width it had";
}

// A main window taller than the screen would give the page window more height than the
// screen has: the page window keeps to the screen, and is as wide as its page then needs.
TEST_F(MapPage, APageWindowKeepsToTheScreen) {
    window.resize(1200, 900);
    class frmStampaNew& p = openPage();
    p.show();
    QCoreApplication::processEvents();
    ASSERT_NE(p.screen(), nullptr);
    const QRect area = p.screen()->availableGeometry();
    EXPECT_TRUE(area.contains(p.frameGeometry()));
    const preview::VSPrinter& vs = *p.VSPrinter;
    const double dpi = vs.logicalDpiX() > 0 ? vs.logicalDpiX() : 96;
    const double grey =
        vs.viewport()->width() - vs.Document().widthTwips * dpi / 1440.0 * vs.FitZoom();
    EXPECT_GE(grey, 24.0);
    EXPECT_LE(grey, 26.0);
}
