#include <QComboBox>
#include <QHeaderView>
#include <QCoreApplication>
#include <QScreen>
#include <QScrollBar>
#include <QStatusBar>
#include <QTableWidget>
#include <QTreeWidget>
#include <QWindow>

#include "MapWinFixture.h"
#include "platform/win/ControlUnits.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "tables/IdentificaMappa.h"
#include "tables/frmInfor.h"

using namespace pdv;

namespace {

// Caption and value of every item of the attribute list, in order.
QList<QPair<QString, QString>> listItems() {
    QList<QPair<QString, QString>> out;
    QTreeWidget* list = frmInfor().ListView1;
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        out.append({list->topLevelItem(i)->text(0), list->topLevelItem(i)->text(1)});
    return out;
}

QString valueOf(const QString& caption) {
    for (const auto& [c, v] : listItems())
        if (c == caption)
            return v;
    return QStringLiteral("<none>");
}

class IdentifyWindow : public pdvtest::MapWinFixture {
protected:
    void TearDown() override { Unload_frmInfor(); }

    void identify(const QString& layerName, const QString& label) {
        const QPointF p = pointInside(layerName, label);
        IdentificaPunto(p.x(), p.y());
    }
    // The identify record and the window must always agree.
    void expectInStep(int rows) {
        const ModPendova& m = ModPendova::get();
        EXPECT_EQ(m.colTemiIdentificati.size(), rows);
        EXPECT_EQ(m.arrRsIdentificati.size(), size_t(rows));
        ASSERT_TRUE(frmInforLoaded());
        EXPECT_EQ(frmInfor().NumeroRighe(), rows);
    }
};

} // namespace

TEST_F(IdentifyWindow, AMunicipalityShowsItsFieldsUnderTheirCaptions) {
    loadLayers({"comuni"}, "comuni");
    identify("comuni", "Roma");

    ASSERT_TRUE(frmInforLoaded());
    class frmInfor& w = frmInfor();
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(w.windowTitle(), "Informazioni su... ");
    EXPECT_TRUE(w.cboCategorie->isHidden());
    EXPECT_EQ(w.ListView1->headerItem()->text(0), "Nome del campo");
    EXPECT_EQ(w.ListView1->headerItem()->text(1), "Valore");
    EXPECT_EQ(w.flexnome->horizontalHeaderItem(0)->text(), "Tema");
    EXPECT_EQ(w.flexnome->item(0, 0)->text(), "COMUNI - Roma");
    EXPECT_EQ(w.ColoreRiga(1), kColoreRigaEvidenziata);

    // Fields from position 2 on, under their captions; AREA and PERIMETER are never listed.
    const auto items = listItems();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_EQ(items.first(), qMakePair(QString("COMUNE"), QString("Roma")));
    EXPECT_EQ(valueOf("POPOLAZIONE LEGALE 2011"), tableValue("comuni", "Roma", "POP2011"));
    EXPECT_EQ(valueOf("POPOLAZIONE LEGALE 2011"), "2617175");
    EXPECT_EQ(valueOf("SUPERFICIE IN MQ"), "<none>");
    expectInStep(1);

    // While the window is open the active layer cannot change.
    EXPECT_TRUE(ModPendova::get().bolInforAperto);
    EXPECT_FALSE(window.legend->InputEnabled());
    EXPECT_FALSE(window.items.value("cboRegioni", true));
    EXPECT_FALSE(window.items.value("mnuApriProgetto", true));
    EXPECT_FALSE(window.buttons.value("dbf", true));
}

TEST_F(IdentifyWindow, RowsFollowTheClicksAndAFeatureIsListedOnce) {
    loadLayers({"comuni"}, "comuni");
    identify("comuni", "Roma");
    identify("comuni", "Milano");
    class frmInfor& w = frmInfor();
    expectInStep(2);
    EXPECT_EQ(w.flexnome->item(1, 0)->text(), "COMUNI - Milano");
    EXPECT_EQ(w.ColoreRiga(1), kColoreRigaNormale);
    EXPECT_EQ(w.ColoreRiga(2), kColoreRigaEvidenziata);
    EXPECT_EQ(Utility::get().intRigaInfor, 2);
    EXPECT_EQ(valueOf("COMUNE"), "Milano");

    // Roma again: its row is selected and shown, nothing is added.
    identify("comuni", "Roma");
    expectInStep(2);
    EXPECT_EQ(w.RigaCorrente(), 1);
    EXPECT_EQ(Utility::get().intRigaInfor, 1);
    EXPECT_EQ(w.ColoreRiga(1), kColoreRigaEvidenziata);
    EXPECT_EQ(w.ColoreRiga(2), kColoreRigaNormale);
    EXPECT_EQ(valueOf("COMUNE"), "Roma");

    // A row click shows that row's feature.
    w.flexnome->setCurrentCell(1, 0);
    w.flexnome_Click();
    EXPECT_EQ(valueOf("COMUNE"), "Milano");
    EXPECT_EQ(w.ColoreRiga(1), kColoreRigaNormale);
    EXPECT_EQ(w.ColoreRiga(2), kColoreRigaEvidenziata);
    EXPECT_EQ(Utility::get().intRigaInfor, 2);
}

TEST_F(IdentifyWindow, AClickOnEmptyMapListsNothing) {
    loadLayers({"comuni"}, "comuni");
    const QPointF empty = emptyPoint("comuni");
    IdentificaPunto(empty.x(), empty.y());
    EXPECT_FALSE(frmInforLoaded());
    EXPECT_TRUE(ModPendova::get().colTemiIdentificati.isEmpty());
    EXPECT_TRUE(ModPendova::get().arrRsIdentificati.empty());
    EXPECT_TRUE(window.legend->InputEnabled());
    EXPECT_TRUE(window.items.value("cboRegioni", true));

    // With the window open, a miss keeps what is listed.
    identify("comuni", "Roma");
    const QPointF again = emptyPoint("comuni");
    IdentificaPunto(again.x(), again.y());
    expectInStep(1);
    EXPECT_TRUE(ModPendova::get().bolInforAperto);
}

TEST_F(IdentifyWindow, ClosingGivesTheMainWindowItsCommandsBack) {
    loadLayers({"comuni"}, "comuni");
    identify("comuni", "Roma");
    identify("comuni", "Napoli");
    frmInfor().close();
    pdvtest::processDeferredDeletes();

    EXPECT_FALSE(frmInforLoaded());
    const ModPendova& m = ModPendova::get();
    EXPECT_FALSE(m.bolInforAperto);
    EXPECT_TRUE(m.colTemiIdentificati.isEmpty());
    EXPECT_EQ(Utility::get().intRigaInfor, 1);
    EXPECT_TRUE(window.legend->InputEnabled());
    for (const char* item : {"cboRegioni", "mnuApriProgetto", "mnuApriTabella", "mnulegenda",
                             "mnuQuery", "mnuEsportaMappa", "mnuSalvaProgetto", "mnuStampaMappa"})
        EXPECT_TRUE(window.items.value(item, false)) << item;
    for (const char* button : {"query", "dbf", "esporta", "legenda", "apri", "salva", "stampa"})
        EXPECT_TRUE(window.buttons.value(button, false)) << button;

    // The next identify starts a fresh list with row 1.
    identify("comuni", "Milano");
    expectInStep(1);
    EXPECT_EQ(frmInfor().flexnome->item(0, 0)->text(), "COMUNI - Milano");
}

namespace {

class MountainCommunity : public IdentifyWindow {
protected:
    void SetUp() override { loadLayers({"commont"}, "commont"); }
};

} // namespace

TEST_F(MountainCommunity, TheCategoryOfTheClassificationShowsTheCommunitysStatistics) {
    ModPendova::get().strCodiceCategoria = "03";
    identify("commont", "Comunità montana Caluso");
    class frmInfor& w = frmInfor();
    ASSERT_FALSE(w.cboCategorie->isHidden());
    // "<Nessuna categoria>" and the categories of the shipped database, in code order.
    ASSERT_EQ(w.cboCategorie->count(), 8);
    EXPECT_EQ(w.cboCategorie->itemText(0), "<Nessuna categoria>");
    EXPECT_EQ(w.cboCategorie->itemText(1), "Territorio");
    EXPECT_EQ(w.cboCategorie->itemText(3), "Insediamenti");
    EXPECT_EQ(w.cboCategorie->currentIndex(), 3);
    EXPECT_EQ(Utility::get().strProgMont, "01001");

    // Table "03": the indicators under their names, values in the user's locale.
    const auto items = listItems();
    ASSERT_EQ(items.size(), 4);
    EXPECT_EQ(items[0], qMakePair(QString("CODICE DELLA COMUNITÀ MONTANA"), QString("01001")));
    EXPECT_EQ(items[1].first, "LOCALITÀ ABITATE CON ALMENO 500 ABITANTI");
    EXPECT_EQ(items[1].second, "15");
    EXPECT_EQ(items[2], qMakePair(QString("LOCALITÀ ABITATE PER COMUNE"), QString("1,25")));

    // Another category; then none: the community's own fields again.
    w.cboCategorie->setCurrentIndex(2);
    EXPECT_EQ(valueOf("POPOLAZIONE LEGALE 2011"), "18455");
    w.cboCategorie->setCurrentIndex(0);
    EXPECT_EQ(valueOf("COMUNITÀ MONTANA"), "Comunità montana Caluso");
    EXPECT_EQ(valueOf("CODICE DELLA COMUNITÀ MONTANA"), "01001");
}

TEST_F(MountainCommunity, AListedCommunityIsSelectedAgainWithoutLosingAnEntry) {
    ModPendova::get().strCodiceCategoria = "03";
    identify("commont", "Comunità montana Caluso");
    identify("commont", "Comunità montana Viù");
    expectInStep(2);
    EXPECT_EQ(Utility::get().strProgMont, "01002");

    identify("commont", "Comunità montana Caluso");
    expectInStep(2);
    class frmInfor& w = frmInfor();
    EXPECT_EQ(w.RigaCorrente(), 1);
    EXPECT_EQ(Utility::get().strProgMont, "01001");
    // The list matches the selected row and the category shown.
    EXPECT_EQ(w.cboCategorie->currentIndex(), 3);
    EXPECT_EQ(valueOf("CODICE DELLA COMUNITÀ MONTANA"), "01001");
    EXPECT_EQ(valueOf("LOCALITÀ ABITATE CON ALMENO 500 ABITANTI"), "15");

    // A row click while a category is chosen follows the new community.
    w.flexnome->setCurrentCell(1, 0);
    w.flexnome_Click();
    EXPECT_EQ(Utility::get().strProgMont, "01002");
    EXPECT_EQ(valueOf("CODICE DELLA COMUNITÀ MONTANA"), "01002");
    EXPECT_EQ(w.ColoreRiga(1), kColoreRigaNormale);
    EXPECT_EQ(w.ColoreRiga(2), kColoreRigaEvidenziata);

    // Closing and identifying again: one row, none lost or left over.
    w.close();
    pdvtest::processDeferredDeletes();
    identify("commont", "Comunità montana Viù");
    expectInStep(1);
}

TEST_F(MountainCommunity, MissingStatisticsShowAnEmptyList) {
    execSupport("ALTER TABLE \"02\" ADD COLUMN dUmMy TEXT");
    execSupport("UPDATE \"02\" SET I003 = NULL WHERE PROG_MONT = '01001'");
    execSupport("DROP TABLE \"05\"");
    identify("commont", "Comunità montana Caluso");
    class frmInfor& w = frmInfor();

    // A hidden column in any case is never listed; a null value is an empty cell.
    w.cboCategorie->setCurrentIndex(2);
    EXPECT_EQ(listItems().size(), 8);
    EXPECT_EQ(valueOf("DUMMY"), "<none>");
    EXPECT_EQ(valueOf("dUmMy"), "<none>");
    EXPECT_EQ(listItems()[3].second, "");

    // No table for the category.
    w.cboCategorie->setCurrentIndex(5);
    EXPECT_TRUE(listItems().isEmpty());
    EXPECT_TRUE(w.isVisible());

    // No row for the community.
    Utility::get().strProgMont = "99999";
    w.cboCategorie->setCurrentIndex(1);
    EXPECT_TRUE(listItems().isEmpty());
    expectInStep(1);
}

TEST_F(MountainCommunity, TheCurrentCategoryPreselectsTheList) {
    const struct {
        const char* code;
        int position;
    } cases[] = {{"00", 0}, {"05", 5}, {"13", 0}, {"7", 7}};
    for (const auto& c : cases) {
        ModPendova::get().strCodiceCategoria = c.code;
        identify("commont", "Comunità montana Giaveno");
        EXPECT_EQ(frmInfor().cboCategorie->currentIndex(), c.position) << c.code;
        Unload_frmInfor();
        pdvtest::processDeferredDeletes();
    }
}

TEST_F(IdentifyWindow, TheLayoutKeepsItsLimitsAndFillsTheWindow) {
    loadLayers({"comuni"}, "comuni");
    identify("comuni", "Roma");
    class frmInfor& w = frmInfor();
    w.resize(10, 10);
    const double minW = win::PixelsToTwipsX(w.width(), &w) + 120;
    EXPECT_GE(minW, 4770 - 15);
    EXPECT_GE(win::PixelsToTwipsY(w.height() - w.StatusBar1->height(), &w) + 420, 2910 - 15);

    // Without the category list the attribute list runs down to the status bar.
    w.resize(700, 500);
    EXPECT_TRUE(w.cboCategorie->isHidden());
    EXPECT_LE(w.ListView1->geometry().bottom(), w.StatusBar1->geometry().top());
    EXPECT_GT(w.ListView1->height(), w.height() - w.StatusBar1->height() - 20);
    // The column fills the grid's visible width: no scroll bar for a short row.
    EXPECT_EQ(w.flexnome->columnWidth(0), w.flexnome->viewport()->width());
    EXPECT_LT(w.flexnome->geometry().right(), w.ListView1->x());
}

namespace {

// At the window's size, every value shows whole in its column, and so does every caption
// that leaves room for the values; the two columns fill the list.
::testing::AssertionResult captionsAndValuesShow(class frmInfor& w) {
    QTreeWidget* list = w.ListView1;
    const auto* view = static_cast<const QAbstractItemView*>(list);
    const int available = list->viewport()->width();
    const int caption = list->columnWidth(0), value = list->columnWidth(1);
    // What a column needs: its widest entry, or its header.
    const auto need = [&](int column) {
        return std::max(view->sizeHintForColumn(column), list->header()->sectionSizeHint(column));
    };
    const int captionNeed = need(0), valueNeed = need(1);
    if (list->topLevelItemCount() == 0)
        return ::testing::AssertionFailure() << "an empty list";
    if (caption + value != available)
        return ::testing::AssertionFailure()
               << caption << " + " << value << " does not fill " << available;
    if (value < std::min(valueNeed, available / 2))
        return ::testing::AssertionFailure() << "values need " << valueNeed << ", have " << value;
    if (caption < std::min(captionNeed, available - valueNeed))
        return ::testing::AssertionFailure() << "captions need " << captionNeed << ", have "
                                             << caption << " (values need " << valueNeed
                                             << ", have " << value << ")";
    // A caption cut short shows whole in its tip.
    for (int i = 0; i < list->topLevelItemCount(); ++i)
        if (list->topLevelItem(i)->toolTip(0) != list->topLevelItem(i)->text(0))
            return ::testing::AssertionFailure() << "no tip on row " << i;
    return ::testing::AssertionSuccess();
}

} // namespace

TEST(IdentifyColumns, TheValuesKeepTheirWidthUpToHalfTheListAndTakeTheRest) {
    const struct {
        int available, caption, value, captionWidth, valueWidth;
    } cases[] = {
        {260, 170, 60, 170, 90},  // both fit: the values take the rest
        {260, 300, 60, 200, 60},  // long captions are cut, the values show whole
        {260, 300, 400, 130, 130}, // both too long: half each
        {260, 50, 50, 50, 210},
        {0, 100, 100, 0, 0},
    };
    for (const auto& c : cases) {
        const auto [caption, value] = frmInfor::LarghezzeColonne(c.available, c.caption, c.value);
        EXPECT_EQ(caption, c.captionWidth) << c.available << " " << c.caption << " " << c.value;
        EXPECT_EQ(value, c.valueWidth) << c.available << " " << c.caption << " " << c.value;
    }
}

TEST(IdentifyColumns, TheWindowIsWideEnoughForTheListsItHolds) {
    const struct {
        double list, grid, width;
    } cases[] = {
        {2000, 1500, 6585},  // the designed width holds both
        {5000, 1500, 8800},  // the attribute list wants more
        {2000, 4000, 9500},  // the longest row of flexnome wants more
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmInfor::LarghezzaPerContenuto(c.list, c.grid), c.width) << c.list << " " << c.grid;
}

TEST_F(IdentifyWindow, AtItsDefaultSizeCaptionsAndValuesBothShow) {
    loadLayers({"comuni"}, "comuni");
    identify("comuni", "Reggio nell'Emilia");
    class frmInfor& w = frmInfor();
    // The designed size, or wider for what the lists hold, up to half the screen.
    const QSize designed(win::TwipsToPixelsX(6465, &w), win::TwipsToPixelsY(4125, &w));
    EXPECT_EQ(w.height(), designed.height());
    EXPECT_GE(w.width(), designed.width());
    EXPECT_LE(w.width(), std::max(designed.width(), w.screen()->availableGeometry().width() / 2));
    EXPECT_TRUE(captionsAndValuesShow(w));
    // The row title is never cut: the grid scrolls sideways when it is longer.
    EXPECT_GE(w.flexnome->columnWidth(0),
              static_cast<const QAbstractItemView*>(w.flexnome)->sizeHintForColumn(0));
    EXPECT_EQ(w.flexnome->item(0, 0)->toolTip(), w.flexnome->item(0, 0)->text());
}

TEST_F(MountainCommunity, ALongRowTitleScrollsSideways) {
    identify("commont", "Comunità montana Caluso");
    class frmInfor& w = frmInfor();
    QTableWidget& grid = *w.flexnome;
    ASSERT_GT(grid.columnWidth(0), grid.viewport()->width());
    QCoreApplication::processEvents();
    EXPECT_EQ(grid.horizontalScrollBar()->maximum(), grid.columnWidth(0) - grid.viewport()->width());
}

TEST_F(MountainCommunity, AtItsDefaultSizeTheStatisticsShowTheirValues) {
    ModPendova::get().strCodiceCategoria = "03";
    identify("commont", "Comunità montana Caluso");
    class frmInfor& w = frmInfor();
    EXPECT_TRUE(captionsAndValuesShow(w));
    EXPECT_EQ(valueOf("LOCALITÀ ABITATE CON ALMENO 500 ABITANTI"), "15");
    for (const int category : {1, 2, 0}) {
        w.cboCategorie->setCurrentIndex(category);
        EXPECT_TRUE(captionsAndValuesShow(w)) << category;
    }
    // A wider window gives the room to the values.
    const int before = w.ListView1->columnWidth(1);
    w.resize(w.width() + 200, w.height());
    EXPECT_GT(w.ListView1->columnWidth(1), before);
    EXPECT_TRUE(captionsAndValuesShow(w));
}

TEST_F(IdentifyWindow, ItOpensBesideTheMapOwnedByTheMainWindow) {
    loadLayers({"comuni"}, "comuni");
    identify("comuni", "Roma");
    class frmInfor& w = frmInfor();
    const QRect map(window.map->mapToGlobal(QPoint(0, 0)), window.map->size());
    const QRect frame = w.frameGeometry();
    EXPECT_GT(frame.top(), map.top());
    EXPECT_LE(frame.bottom(), map.bottom());
    EXPECT_GT(frame.bottom(), map.bottom() - 60);
    EXPECT_LE(frame.right(), map.right());
    EXPECT_GT(frame.right(), map.right() - 40);
    ASSERT_NE(w.windowHandle(), nullptr);
    ASSERT_NE(window.windowHandle(), nullptr);
    EXPECT_EQ(w.windowHandle()->transientParent(), window.windowHandle());

    // Where the screen ends first, the window stays on it.
    const struct {
        QRect map;
        QSize size;
        QPoint at;
    } cases[] = {
        {{0, 60, 800, 600}, {450, 320}, {800 - 1 - 450 - 8, 660 - 1 - 320 - 8}},
        {{600, 100, 1000, 700}, {450, 320}, {1280 - 450, 800 - 1 - 320 - 8}},
        {{0, 60, 800, 300}, {450, 320}, {800 - 1 - 450 - 8, 68}}, // taller than the map
    };
    for (const auto& c : cases)
        EXPECT_EQ(frmInfor::PosizioneAccanto(c.map, c.size, QRect(0, 0, 1280, 1024)), c.at);
}
