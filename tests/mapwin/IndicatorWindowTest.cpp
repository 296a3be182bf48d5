#include <QGuiApplication>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>

#include "MapWinFixture.h"
#include "platform/win/ControlUnits.h"
#include "platform/data/Database.h"
#include "services/DatabaseAppoggio.h"
#include "tables/frmInfoIndicatore.h"

using namespace pdv;

namespace {

class IndicatorWindow : public pdvtest::MapWinFixture {
protected:
    void TearDown() override { Unload_frmInfoIndicatore(); }
};

// Where the window must stand: centred, in whole twips rounded towards zero.
QPoint centred(const QWidget& w) {
    const QRect screen = QGuiApplication::primaryScreen()->geometry();
    const long sw = long(win::PixelsToTwipsX(screen.width(), &w));
    const long sh = long(win::PixelsToTwipsY(screen.height(), &w));
    const long ww = long(win::PixelsToTwipsX(w.frameGeometry().width(), &w));
    const long wh = long(win::PixelsToTwipsY(w.frameGeometry().height(), &w));
    return {win::TwipsToPixelsX(double((sw - ww) / 2), &w),
            win::TwipsToPixelsY(double((sh - wh) / 2), &w)};
}

} // namespace

TEST_F(IndicatorWindow, ShowsTheDescriptionCentredAndClosesWithOk) {
    // The text the legend editor reads for an indicator.
    auto db = data::Database::open(DatabaseAppoggio::Percorso(), QString(), true);
    data::Recordset rs =
        db->openRecordset("SELECT DESCRIZIONE FROM INDICATORI WHERE cod_ind = '01002'");
    const QString description = rs.text(0);
    ASSERT_FALSE(description.isEmpty());

    class frmInfoIndicatore& w = frmInfoIndicatore();
    w.txtInfo->setPlainText(description);
    w.show();
    EXPECT_EQ(w.windowTitle(), "Descrizione Indicatore");
    EXPECT_EQ(w.txtInfo->toPlainText(), description);
    EXPECT_EQ(w.cmdOK->text(), "&OK");
    EXPECT_EQ(w.pos(), centred(w));

    w.resize(w.width() + 60, w.height() + 30);
    EXPECT_EQ(w.pos(), centred(w));

    w.cmdOK->click();
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(frmInfoIndicatoreLoaded());
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(IndicatorWindow, AnEmptyDescriptionStillOpens) {
    class frmInfoIndicatore& w = frmInfoIndicatore();
    w.txtInfo->setPlainText(QString());
    w.show();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.txtInfo->toPlainText().isEmpty());
    // A window that is not in its normal state stays where it is.
    w.setWindowState(Qt::WindowMaximized);
    const QPoint before = w.pos();
    w.Form_Resize();
    EXPECT_EQ(w.pos(), before);
}
