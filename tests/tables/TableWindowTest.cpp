#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QHeaderView>
#include <QHelpEvent>
#include <QImage>
#include <QLabel>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QToolTip>
#include <QWindow>
#include <sqlite3.h>

#include "TablesFixture.h"
#include "links/ListMdb.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/Owner.h"
#include "services/DatabaseAppoggio.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/ini.h"
#include "tables/frmDbf.h"
#include "tables/modTabelle.h"

using namespace pdv;
using pdvtest::TablesFixture;

namespace {

class TableWindow : public TablesFixture {
protected:
    QAction& button(const char* key) { return frmDbf().ToolbarDbf->Buttons(key); }
    QString panel1() { return frmDbf().Panel(1); }
};

} // namespace

TEST_F(TableWindow, OpensOnEachKindOfLayerWithItsCaptionsAndCounts) {
    const struct {
        const char* layer;
        const char* title;
        const char* firstCaption;
        long rows;
        bool categories;
    } cases[] = {
        {"comuni", "Tabella COMUNI", "SUPERFICIE IN MQ", 7904, false},
        {"commont", "Tabella COMUNITÀ MONTANE", "SUPERFICIE IN MQ", 292, true},
        {"cmont_05", "Tabella COMUNITÀ MONTANE", "SUPERFICIE IN MQ", 7, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.layer);
        clearLayers();
        loadLayers({c.layer}, c.layer);
        class frmDbf& w = openTable();
        EXPECT_TRUE(w.windowTitle().startsWith(QString::fromUtf8(c.title)))
            << w.windowTitle().toStdString();
        EXPECT_EQ(w.possibili->text(), QString::number(c.rows));
        EXPECT_EQ(modTabelle::get().intTotRecord, c.rows);
        EXPECT_EQ(shownCaptions().value(0), QString::fromUtf8(c.firstCaption));
        EXPECT_TRUE(shownCaptions().contains("POPOLAZIONE LEGALE 2011"));
        EXPECT_EQ(w.cboCategorieFormDbf->isHidden(), !c.categories);
        EXPECT_TRUE(w.ifNumeric);
        EXPECT_TRUE(button("grafico").isEnabled());
        EXPECT_FALSE(button("Mostra").isEnabled());
        EXPECT_FALSE(button("statistiche").isEnabled());
        // The main window is disabled while the table is open, and owns the table window.
        EXPECT_FALSE(window.isEnabled());
        ASSERT_NE(w.windowHandle(), nullptr);
        EXPECT_EQ(w.windowHandle()->transientParent(), window.windowHandle());
        if (!c.categories) {
            EXPECT_EQ(panel1(), "0 record di 7904 selezionati");
            EXPECT_EQ(modTabelle::get().strTabellaCategoria, "FF");
        } else {
            // No category chosen: the base information.
            EXPECT_EQ(w.cboCategorieFormDbf->currentText(), "INFORMAZIONI DI BASE");
            EXPECT_EQ(modTabelle::get().strTabellaCategoria, "combase");
            EXPECT_EQ(w.cboCategorieFormDbf->count(), 8);
        }
        w.ToolbarDbf->click("exit");
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmDbfLoaded());
        EXPECT_TRUE(window.isEnabled());
    }
}

TEST_F(TableWindow, DummyColumnsAreNeverShown) {
    execTables("Italia", "ALTER TABLE parchi ADD COLUMN DUMMY INTEGER");
    loadLayers({"parchi"}, "parchi");
    class frmDbf& w = openTable();
    ASSERT_GE(columnOf("DUMMY"), 0);
    EXPECT_FALSE(w.grdDbf->Columns(columnOf("DUMMY")).Visible());
    EXPECT_EQ(shownCaptions().size(), w.grdDbf->ColumnCount() - 1);
    EXPECT_TRUE(shownCaptions().contains("PARCO NAZIONALE"));
}

TEST_F(TableWindow, EveryCategorySwitchShowsItsTable) {
    const struct {
        const char* layer;
        const char* suffix;
        long rows;
    } layers[] = {{"commont", "", 292}, {"cmont_05", "05", 7}};
    for (const auto& l : layers) {
        SCOPED_TRACE(l.layer);
        clearLayers();
        loadLayers({l.layer}, l.layer);
        class frmDbf& w = openTable();
        for (int item = 1; item < w.cboCategorieFormDbf->count(); ++item) {
            w.cboCategorieFormDbf->setCurrentIndex(item);
            w.cboCategorieFormDbf_Click();
            const QString table = QStringLiteral("C%1S").arg(item, 2, 10, QChar('0')) + l.suffix;
            EXPECT_EQ(modTabelle::get().strTabellaCategoria, table);
            EXPECT_EQ(w.possibili->text(), QString::number(l.rows));
            // Indicator columns show the indicator's name.
            EXPECT_FALSE(shownCaptions().join('|').contains(
                QStringLiteral("_%1").arg(item, 2, 10, QChar('0'))))
                << shownCaptions().join('|').toStdString();
            EXPECT_EQ(panel1(), QStringLiteral("0 record di %1 selezionati.").arg(l.rows));
        }
        w.cboCategorieFormDbf->setCurrentIndex(0);
        w.cboCategorieFormDbf_Click();
        EXPECT_EQ(modTabelle::get().strTabellaCategoria, "combase");
        Unload_frmDbf();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(TableWindow, TheCurrentCategoryIsChosenAtOpening) {
    ModPendova::get().strCodiceCategoria = "03";
    loadLayers({"commont"}, "commont");
    class frmDbf& w = openTable();
    EXPECT_EQ(w.cboCategorieFormDbf->currentIndex(), 3);
    EXPECT_EQ(modTabelle::get().strTabellaCategoria, "C03S");
}

TEST_F(TableWindow, AMissingCategoryTableIsSaidAndTheShownTableStays) {
    QFile::remove(folder.file("Italia/c02s.dbf"));
    loadLayers({"commont"}, "commont");
    class frmDbf& w = openTable();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    w.cboCategorieFormDbf->setCurrentIndex(2);
    emit w.cboCategorieFormDbf->activated(2);
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("c02s", Qt::CaseInsensitive))
        << dialogs.calls()[0].text.toStdString();
    EXPECT_EQ(modTabelle::get().strTabellaCategoria, "combase");
    EXPECT_EQ(w.cboCategorieFormDbf->currentIndex(), 0);
    EXPECT_EQ(w.possibili->text(), "292");
}

TEST_F(TableWindow, TheCategoriesAreReadWhileAnotherProgramHoldsTheSupportDatabase) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(DatabaseAppoggio::Percorso().toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
    loadLayers({"commont"}, "commont");
    class frmDbf& w = openTable();
    EXPECT_EQ(w.cboCategorieFormDbf->count(), 8);
    EXPECT_TRUE(w.cboCategorieFormDbf->isEnabled());
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// The window of a mountain-community layer opens on its base information; the layer's own
// table shows in full, as a layer of any other kind does, whenever no category takes its place.
TEST_F(TableWindow, TheLayerTableShowsWhenNoCategoryTakesItsPlace) {
    enum class Caso { Base, NessunaCategoria, BaseMancante };
    // In this order: each case leaves its change to the program folder for the next.
    for (const Caso caso : {Caso::Base, Caso::BaseMancante, Caso::NessunaCategoria}) {
        SCOPED_TRACE(int(caso));
        // The layer has lost rows the base information still has: two different counts.
        execTables("Italia", "DELETE FROM commont WHERE PROG_MONT IN ('01001', '01002')");
        if (caso == Caso::NessunaCategoria) {
            sqlite3* db = nullptr;
            ASSERT_EQ(sqlite3_open(DatabaseAppoggio::Percorso().toUtf8().constData(), &db),
                      SQLITE_OK);
            EXPECT_EQ(sqlite3_exec(db, "DELETE FROM CATEGORIE", nullptr, nullptr, nullptr),
                      SQLITE_OK);
            sqlite3_close(db);
        }
        pdvtest::ScriptedDialogs dialogs;
        if (caso == Caso::BaseMancante) {
            ASSERT_TRUE(QFile::remove(folder.file("Italia/combase.dbf")));
            dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        }
        clearLayers();
        loadLayers({"commont"}, "commont");
        class frmDbf& w = openTable();
        EXPECT_EQ(modTabelle::get().intTotRecord, 290);
        EXPECT_EQ(shownCaptions().value(0), "SUPERFICIE IN MQ");
        EXPECT_TRUE(w.ifNumeric);
        EXPECT_TRUE(button("grafico").isEnabled());
        EXPECT_EQ(w.cbonumeric->count(), 9);
        EXPECT_FALSE(w.cboCategorieFormDbf->isHidden());
        if (caso == Caso::Base) {
            EXPECT_TRUE(dialogs.calls().isEmpty());
            EXPECT_EQ(w.dataDbf->RecordSource(), "select *  from [combase]");
            EXPECT_EQ(w.possibili->text(), "292");
            EXPECT_EQ(panel1(),
                      "0 record di 292 selezionati.      (290 elementi nella tabella originaria)");
            EXPECT_GE(w.grdDbf->Columns(0).Width(), 4300 - 15);
        } else {
            EXPECT_EQ(w.dataDbf->RecordSource(), "select *  from [commont]");
            EXPECT_EQ(modTabelle::get().strTabellaCategoria, "FF");
            EXPECT_EQ(w.possibili->text(), "290");
            EXPECT_EQ(w.grdDbf->model()->rowCount(), 290);
            EXPECT_EQ(panel1(), "0 record di 290 selezionati");
            EXPECT_GE(w.grdDbf->Columns(0).Width(), 4000 - 15);
            EXPECT_EQ(w.cboCategorieFormDbf->isEnabled(), caso == Caso::BaseMancante);
            // A missing base table is said; an empty list of categories is not a fault.
            ASSERT_EQ(dialogs.calls().size(), caso == Caso::BaseMancante ? 1 : 0);
            if (caso == Caso::BaseMancante) {
                EXPECT_TRUE(dialogs.calls()[0].text.contains("combase"))
                    << dialogs.calls()[0].text.toStdString();
            }
        }
        Unload_frmDbf();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(TableWindow, SortsUpAndDownWithAndWithoutAFilter) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    // No column chosen: nothing to sort by.
    const QString before = columnTexts("LABEL").value(0);
    w.ToolbarDbf_ButtonClick(&button("sortAsc"));
    EXPECT_EQ(columnTexts("LABEL").value(0), before);

    const int pop = columnOf("POP2011");
    w.grdDbf->ClickHeader(pop);
    EXPECT_TRUE(button("sortAsc").isEnabled());
    EXPECT_TRUE(button("statistiche").isEnabled());
    w.grdDbf->Columns(pop).setWidth(2505);
    w.ToolbarDbf->click("sortDec");
    EXPECT_EQ(columnTexts("LABEL").value(0), "Roma");
    // The re-query keeps the widths the user gave the columns.
    EXPECT_NEAR(w.grdDbf->Columns(pop).Width(), 2505, 15);
    EXPECT_EQ(modTabelle::get().intColonnaSel, pop);
    w.ToolbarDbf->click("sortAsc");
    const QStringList up = columnTexts("POP2011");
    EXPECT_LE(up.first().toLong(), up.last().toLong());
    EXPECT_EQ(up.size(), 7904);

    // With a filter the sort keeps it.
    modTabelle::get().strWhere = " WHERE COD_REG = '05'";
    w.grdDbf->ClickHeader(pop);
    w.ToolbarDbf->click("sortDec");
    EXPECT_EQ(columnTexts("LABEL").value(0), "Venezia");
    EXPECT_LT(columnTexts("LABEL").size(), 7904);
    // A click in the body lets go of the column.
    w.grdDbf->ClickRow(2);
    EXPECT_FALSE(button("sortAsc").isEnabled());
    EXPECT_FALSE(button("statistiche").isEnabled());
    EXPECT_EQ(w.Panel(2), "Premere CTRL per selezionare più elementi");
}

// Another program (or another window) wrote the table while it was shown: "Ordina" shows the
// table as it now is, in the new order, with and without a filter.
TEST_F(TableWindow, SortingAfterTheTableChangedOnDiskShowsTheNewValues) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    const int pop = columnOf("POP2011");
    for (const char* filter : {"", " WHERE COD_REG = '05'"}) {
        SCOPED_TRACE(filter);
        modTabelle::get().strWhere = filter;
        w.grdDbf->ClickHeader(pop);
        w.ToolbarDbf->click("sortDec");
        ASSERT_NE(columnTexts("LABEL").value(0), "Belluno");
        execTables("Italia", "UPDATE comuni SET POP2011 = POP2011 + 9000000 WHERE LABEL = "
                             "'Belluno'");
        w.ToolbarDbf->click("sortDec");
        EXPECT_EQ(columnTexts("LABEL").value(0), "Belluno");
        EXPECT_GT(columnTexts("POP2011").value(0).toLong(), 9000000);
        execTables("Italia", "UPDATE comuni SET POP2011 = POP2011 - 9000000 WHERE LABEL = "
                             "'Belluno'");
        w.ToolbarDbf->click("sortAsc");
        w.ToolbarDbf->click("sortDec");
        EXPECT_NE(columnTexts("LABEL").value(0), "Belluno");
    }
}

TEST_F(TableWindow, TheSelectionCounterFollowsCtrlClicksInTheOrderPicked) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.grdDbf->ClickRow(3);
    w.grdDbf->ClickRow(7, true);
    w.grdDbf->ClickRow(5, true);
    w.tmrDbf_Timer();
    EXPECT_EQ(w.lblCountSel->text(), "3");
    EXPECT_EQ(w.grdDbf->SelBookmarks(), (std::vector<long>{3, 7, 5}));
    w.grdDbf->ClickRow(7, true); // Ctrl on a selected row takes it out
    w.tmrDbf_Timer();
    EXPECT_EQ(w.grdDbf->SelBookmarks(), (std::vector<long>{3, 5}));
    w.grdDbf->ClickRow(1);
    w.tmrDbf_Timer();
    EXPECT_EQ(w.lblCountSel->text(), "1");
    EXPECT_EQ(panel1(), "1 record di 7904 selezionati.");
}

TEST_F(TableWindow, TheStatusCountIsTheNumberOfRowsSelectedAfterEachClick) {
    // Read at once after each click, before the timer could mend a wrong count: the status
    // text is not rewritten by the timer, and the chart panel's counter is read as shown.
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.tmrDbf->stop();
    w.resize(1200, 700);
    QCoreApplication::processEvents();
    const auto atteso = [](int n) { return std::to_string(n) + " record di 7904 selezionati."; };
    const auto stato = [&w] { return w.Panel(1).toStdString(); };

    // The mouse on the grid body, as the user clicks.
    const auto clic = [&](int row, Qt::KeyboardModifiers keys) {
        const QRect cell = w.grdDbf->visualRect(w.grdDbf->model()->index(row, 1));
        ASSERT_TRUE(cell.isValid()) << row;
        QTest::mouseClick(w.grdDbf->viewport(), Qt::LeftButton, keys, cell.center());
    };
    clic(1, Qt::NoModifier);
    EXPECT_EQ(stato(), atteso(1));
    clic(4, Qt::ControlModifier);
    EXPECT_EQ(stato(), atteso(2));
    clic(2, Qt::ControlModifier);
    EXPECT_EQ(stato(), atteso(3));
    EXPECT_EQ(w.lblCountSel->text().toStdString(), "3");
    EXPECT_EQ(w.grdDbf->SelBookmarks(), (std::vector<long>{1, 4, 2}));
    clic(4, Qt::ControlModifier); // Ctrl on a selected row takes it out
    EXPECT_EQ(stato(), atteso(2));
    clic(6, Qt::NoModifier);
    EXPECT_EQ(stato(), atteso(1));

    // The grid's own click gives the same counts.
    w.grdDbf->ClickRow(3);
    EXPECT_EQ(stato(), atteso(1));
    for (int n = 2; n <= 6; ++n) {
        w.grdDbf->ClickRow(10 + n, true);
        EXPECT_EQ(stato(), atteso(n));
        EXPECT_EQ(w.lblCountSel->text().toStdString(), std::to_string(n));
    }
    EXPECT_EQ(w.grdDbf->SelCount(), 6);
}

TEST_F(TableWindow, ClosingInAnyWayEnablesTheMainWindow) {
    loadLayers({"comuni"}, "comuni");
    window.AbilitaPulsante("dbf", false);
    openTable().close();
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(frmDbfLoaded());
    EXPECT_TRUE(window.isEnabled());
    EXPECT_TRUE(window.PulsanteAbilitato("dbf"));
}

TEST_F(TableWindow, ALoadThatFailsSaysSoAndTheCloseStillGivesTheMainWindowBack) {
    loadLayers({"comuni"}, "comuni");
    QFile::remove(folder.file("Italia/comuni.dbf"));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    class frmDbf& w = openTable();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith("30")) << dialogs.calls()[0].text.toStdString();
    EXPECT_FALSE(window.isEnabled());
    w.close();
    pdvtest::processDeferredDeletes();
    EXPECT_TRUE(window.isEnabled());
}

// Counts of more rows than a 16-bit counter holds.
TEST_F(TableWindow, CountsRowsBeyondSixteenBits) {
    // A table of 40,000 rows written straight as a dBase file: one numeric field.
    const int rows = 40000;
    QByteArray dbf(32 + 32 + 1, '\0');
    dbf[0] = 0x03;
    const quint32 n = rows;
    memcpy(dbf.data() + 4, &n, 4);
    const quint16 header = 32 + 32 + 1, length = 1 + 6;
    memcpy(dbf.data() + 8, &header, 2);
    memcpy(dbf.data() + 10, &length, 2);
    memcpy(dbf.data() + 32, "NUMERO", 6);
    dbf[32 + 11] = 'N';
    dbf[32 + 16] = 6;
    dbf[64] = 0x0D;
    for (int i = 0; i < rows; ++i)
        dbf += ' ' + QByteArray::number(i).rightJustified(6, ' ');
    dbf += char(0x1A);
    QFile f(folder.file("Italia/grande.dbf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dbf);
    f.close();

    Legenda::get().TemaAttivo = "grande";
    ini::get().strTabella = "grande";
    class frmDbf& w = openTable();
    EXPECT_EQ(w.possibili->text(), "40000");
    EXPECT_EQ(modTabelle::get().intTotRecord, 40000);
    EXPECT_EQ(panel1(), "0 record di 40000 selezionati");
    // A table without a label column sorts by the chosen column alone.
    w.grdDbf->ClickHeader(0);
    w.ToolbarDbf->click("sortDec");
    EXPECT_EQ(columnTexts("NUMERO").value(0), "39999");
}

TEST_F(TableWindow, JoinOpensTheLinkWizardOverTheDisabledWindow) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.ToolbarDbf_ButtonClick(&button("join"));
    ListMdb* wizard = ListMdbIfLoaded();
    ASSERT_NE(wizard, nullptr);
    EXPECT_EQ(win::OwnerOf(*wizard), &w);
    EXPECT_FALSE(w.isEnabled());
    EXPECT_EQ(wizard->windowTitle(), "Collega fonte dati esterna a: COMUNI");
    wizard->cmd_Annulla_Click();
    EXPECT_TRUE(w.isEnabled());
    EXPECT_EQ(ListMdbIfLoaded(), nullptr);
}

TEST_F(TableWindow, IsNeverLowerThan4000Twips) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.resize(w.width(), 50);
    EXPECT_GE(w.height(), win::TwipsToPixelsY(4000, &w));
    // The grid fills the window between the tool strip and the status bar.
    w.resize(w.width(), win::TwipsToPixelsY(9000, &w));
    EXPECT_GT(w.grdDbf->geometry().top(), w.CoolBar1->geometry().top());
    EXPECT_LE(w.grdDbf->geometry().bottom(), w.StatusBar1->geometry().top());
}

TEST_F(TableWindow, TheGridKeepsItsHorizontalScrollOverASortAFilterAndMostra) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.resize(700, 500);
    QCoreApplication::processEvents();
    QScrollBar* bar = w.grdDbf->horizontalScrollBar();
    ASSERT_GE(bar->maximum(), 2);
    const int scroll = bar->maximum() / 2;
    bar->setValue(scroll);
    const auto settle = [] {
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
    };

    w.grdDbf->ClickHeader(columnOf("POP2011"));
    w.ToolbarDbf->click("sortDec");
    settle();
    EXPECT_EQ(bar->value(), scroll);

    // A filter as the query builder leaves it, then "Mostra".
    modTabelle::get().strWhere = " WHERE COD_REG = '05'";
    w.dataDbf->setRecordSource("select * from comuni WHERE COD_REG = '05'");
    w.dataDbf->Refresh();
    w.ToolbarDbf->Buttons("Mostra").setEnabled(true);
    settle();
    bar->setValue(scroll);
    w.ToolbarDbf->click("Mostra");
    settle();
    EXPECT_EQ(w.possibili->text(), "7904");
    EXPECT_EQ(bar->value(), scroll);
}

TEST_F(TableWindow, OneCountOfSelectedRowsAfterMostraAndAfterKeys) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    // Read before the counter's timer could mend anything.
    w.tmrDbf->stop();
    w.resize(1200, 700);
    QCoreApplication::processEvents();
    for (int row = 0; row < 6; ++row)
        w.grdDbf->ClickRow(row, true);
    ASSERT_EQ(panel1(), "6 record di 7904 selezionati.");
    // "Mostra" reloads the rows: nothing is selected any more, and both counts say so.
    w.ToolbarDbf_ButtonClick(&button("Mostra"));
    EXPECT_EQ(w.grdDbf->SelCount(), 0);
    EXPECT_EQ(panel1(), "0 record di 7904 selezionati.");
    EXPECT_EQ(w.lblCountSel->text(), "0");

    // Rows picked with the keyboard: Shift and the arrow keys widen the selection.
    const QRect cell = w.grdDbf->visualRect(w.grdDbf->model()->index(2, 1));
    QTest::mouseClick(w.grdDbf->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    ASSERT_EQ(panel1(), "1 record di 7904 selezionati.");
    QTest::keyClick(w.grdDbf, Qt::Key_Down, Qt::ShiftModifier);
    QTest::keyClick(w.grdDbf, Qt::Key_Down, Qt::ShiftModifier);
    EXPECT_EQ(w.grdDbf->SelCount(), 3);
    EXPECT_EQ(panel1(), "3 record di 7904 selezionati.");
    EXPECT_EQ(w.lblCountSel->text(), "3");
    QTest::keyClick(w.grdDbf, Qt::Key_Up, Qt::ShiftModifier);
    EXPECT_EQ(panel1(), "2 record di 7904 selezionati.");
    EXPECT_EQ(w.lblCountSel->text(), "2");
}

TEST_F(TableWindow, TheChosenColumnIsHighlightedUntilAClickInTheBody) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.resize(1200, 700);
    QCoreApplication::processEvents();
    const int chosen = columnOf("POP2011");
    const int other = columnOf("NOME_BIL");
    w.grdDbf->scrollTo(w.grdDbf->model()->index(0, chosen));
    QCoreApplication::processEvents();
    ASSERT_TRUE(w.grdDbf->visualRect(w.grdDbf->model()->index(3, other)).isValid());
    // A point of the cell's background, clear of its text.
    const auto sfondo = [&w](int row, int column) {
        const QRect cell = w.grdDbf->visualRect(w.grdDbf->model()->index(row, column));
        const QImage image = w.grdDbf->viewport()->grab().toImage();
        return image.pixelColor(cell.left() + 2, cell.top() + 2);
    };
    const QColor base = w.grdDbf->palette().color(QPalette::Base);
    const QColor highlight = w.grdDbf->palette().color(QPalette::Active, QPalette::Highlight);
    ASSERT_NE(base, highlight);
    EXPECT_EQ(sfondo(3, chosen), base);

    const QColor colonna = grid::DataGrid::ChosenColumnColor();
    ASSERT_NE(colonna, highlight);
    ASSERT_NE(colonna, base);
    w.grdDbf->ClickHeader(chosen);
    EXPECT_EQ(modTabelle::get().intColonnaSel, chosen);
    for (const int row : {0, 3, 9})
        EXPECT_EQ(sfondo(row, chosen), colonna) << row;
    EXPECT_EQ(sfondo(3, other), base);
    // A selected row shows across the chosen column in the selection's colour.
    w.grdDbf->AddSelBookmark(4);
    EXPECT_EQ(sfondo(4, chosen), highlight);
    EXPECT_EQ(sfondo(4, other), highlight);
    EXPECT_EQ(sfondo(3, chosen), colonna);
    w.grdDbf->ClearSelection();
    EXPECT_TRUE(
        w.grdDbf->model()->headerData(chosen, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());

    // A sort keeps the column chosen, and shown.
    w.ToolbarDbf->click("sortDec");
    EXPECT_EQ(sfondo(3, chosen), colonna);

    // A click in the body lets the column go.
    const QRect cell = w.grdDbf->visualRect(w.grdDbf->model()->index(5, other));
    QTest::mouseClick(w.grdDbf->viewport(), Qt::LeftButton, Qt::NoModifier, cell.center());
    EXPECT_EQ(modTabelle::get().intColonnaSel, -1);
    EXPECT_EQ(sfondo(3, chosen), base);
    EXPECT_FALSE(
        w.grdDbf->model()->headerData(chosen, Qt::Horizontal, Qt::FontRole).value<QFont>().bold());
}

TEST_F(TableWindow, ColumnsAreWideEnoughForTheirCaptionsAndNames) {
    // The base table of the mountain communities: the widths the window gives its first six
    // columns are the least they get; names and captions widen their columns.
    loadLayers({"commont"}, "commont");
    class frmDbf& w = openTable();
    ASSERT_EQ(modTabelle::get().strTabellaCategoria, "combase");
    grid::DataGrid& g = *w.grdDbf;
    const double minimi[] = {4300, 1200, 1200, 1100, 1100, 2100};
    for (int i = 0; i < 6; ++i)
        EXPECT_GE(g.Columns(i).Width(), minimi[i] - 15) << i;
    const int label = columnOf("LABEL");
    ASSERT_GE(label, 0);
    const int schermo = g.viewport()->width();
    const QFontMetrics fm(g.font());
    int nome = 0;
    for (const QString& text : columnTexts("LABEL"))
        nome = std::max(nome, fm.horizontalAdvance(text));
    EXPECT_GE(g.columnWidth(label), std::min(nome, schermo - 10)) << g.columnWidth(label);
    QFont bold = g.horizontalHeader()->font();
    bold.setBold(true);
    for (int i = 0; i < g.ColumnCount(); ++i) {
        if (!g.Columns(i).Visible())
            continue;
        SCOPED_TRACE(g.Columns(i).Caption().toStdString());
        EXPECT_GE(
            g.columnWidth(i),
            std::min(QFontMetrics(bold).horizontalAdvance(g.Columns(i).Caption()), schermo - 10));
    }
    // Each category table is fitted as it comes, every value of every column in full.
    w.cboCategorieFormDbf->setCurrentIndex(1);
    w.cboCategorieFormDbf_Click();
    EXPECT_GE(g.columnWidth(columnOf("LABEL")), std::min(nome, schermo - 10));
    for (int i = 0; i < g.ColumnCount(); ++i) {
        if (!g.Columns(i).Visible())
            continue;
        int widest = 0;
        for (const QString& text : columnTexts(g.Columns(i).DataField()))
            widest = std::max(widest, fm.horizontalAdvance(text));
        EXPECT_GE(g.columnWidth(i), std::min(widest, schermo - 10))
            << g.Columns(i).DataField().toStdString();
    }
}

TEST_F(TableWindow, CutCaptionsAndTextsReadWholeInToolTips) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.resize(1200, 700);
    QCoreApplication::processEvents();
    grid::DataGrid& g = *w.grdDbf;
    const int label = columnOf("LABEL");
    // Every caption has its tool tip.
    EXPECT_EQ(g.model()->headerData(label, Qt::Horizontal, Qt::ToolTipRole).toString(),
              g.Columns(label).Caption());
    // A column narrower than its names: the cut name is read whole over the cell.
    g.Columns(label).setWidth(500);
    int row = 0;
    for (int r = 1; r < 20; ++r) {
        if (g.model()->index(r, label).data().toString().size() >
            g.model()->index(row, label).data().toString().size())
            row = r;
    }
    g.scrollTo(g.model()->index(row, label));
    QCoreApplication::processEvents();
    const QString name = g.model()->index(row, label).data().toString();
    ASSERT_GT(g.fontMetrics().horizontalAdvance(name), g.columnWidth(label) + 10);
    const QRect cell = g.visualRect(g.model()->index(row, label));
    QHelpEvent help(QEvent::ToolTip, cell.center(), g.viewport()->mapToGlobal(cell.center()));
    QCoreApplication::sendEvent(g.viewport(), &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), name);
    QToolTip::hideText();
}

TEST_F(TableWindow, ADisabledWindowKeepsShowingItsRows) {
    // Behind a window it opened (the report preview, statistics, a chart) the table window is
    // disabled: its cells still show their texts, plain or filtered.
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.resize(1200, 700);
    QCoreApplication::processEvents();
    const int label = columnOf("LABEL");
    w.grdDbf->scrollTo(w.grdDbf->model()->index(0, label));
    QCoreApplication::processEvents();
    // How many points of a cell differ from the cell's background: its text.
    const auto inchiostro = [&w, label](int row) {
        const QRect cell = w.grdDbf->visualRect(w.grdDbf->model()->index(row, label));
        const QImage image = w.grdDbf->viewport()->grab().toImage();
        const QColor sfondo = image.pixelColor(cell.left() + 1, cell.top() + 1);
        int n = 0;
        for (int x = cell.left() + 1; x < cell.right(); ++x)
            for (int y = cell.top() + 1; y < cell.bottom(); ++y)
                n += image.pixelColor(x, y) != sfondo;
        return n;
    };
    for (const bool filtered : {false, true}) {
        SCOPED_TRACE(filtered ? "filtered" : "plain");
        if (filtered) {
            w.grdDbf->setBackColor(kVerdeFiltro);
            w.grdDbf->setForeColor(kBiancoFiltro);
        }
        w.setEnabled(true);
        const int enabled = inchiostro(1);
        ASSERT_GT(enabled, 20);
        w.setEnabled(false);
        EXPECT_GT(inchiostro(1), enabled / 2);
        w.setEnabled(true);
    }
}
