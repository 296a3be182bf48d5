#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTest>

#include "TablesFixture.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "services/Utility.h"
#include "tables/CondizioneQuery.h"
#include "tables/frmDbf.h"
#include "tables/frmquery.h"
#include "tables/modTabelle.h"
#include "tables/queryDbf.h"

using namespace pdv;
using pdvtest::TablesFixture;

namespace {

const QString kAbruzzo = "Parco nazionale d'Abruzzo, Lazio e Molise";

class TableQuery : public TablesFixture {
protected:
    void SetUp() override {
        loadLayers({"parchi"}, "parchi");
        openTable();
    }
    class queryDbf& builder() {
        frmDbf().ToolbarDbf->click("query");
        return queryDbf();
    }
};

} // namespace

TEST_F(TableQuery, AConditionFiltersTheGridUntilMostraShowsEverything) {
    class frmDbf& w = frmDbf();
    class queryDbf& q = builder();
    EXPECT_FALSE(w.isEnabled());
    EXPECT_EQ(q.windowTitle(), "Query builder");
    // A table of at most 500 rows gets its values previewed.
    EXPECT_TRUE(q.chk_ante->isChecked());
    EXPECT_GT(q.lst_valori->count(), 0);

    const struct {
        QString typed;
        long rows;
    } cases[] = {
        {"SUP_KMQ < 50,5", 2},                                         // a decimal comma
        {"LABEL = '" + QString(kAbruzzo).replace("'", "''") + "'", 1}, // comma and apostrophe
        {"SUP_KMQ > 2100.5 and not (LABEL like '%Murgia%')", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        class queryDbf& b = queryDbf();
        b.txt_query->setText(c.typed);
        b.cmd_esegui_Click();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(queryDbfLoaded());
        EXPECT_TRUE(w.isEnabled());
        EXPECT_EQ(w.possibili->text(), QString::number(c.rows));
        EXPECT_EQ(w.selezionati->text(), "0");
        EXPECT_EQ(w.Panel(1), QStringLiteral("0 record di %1 selezionati.      (24 elementi nella "
                                             "tabella originaria)")
                                  .arg(c.rows));
        EXPECT_EQ(w.grdDbf->BackColor(), kVerdeFiltro);
        EXPECT_EQ(w.grdDbf->ForeColor(), kBiancoFiltro);
        EXPECT_TRUE(w.ToolbarDbf->Buttons("Mostra").isEnabled());
        EXPECT_TRUE(w.ToolbarDbf->Buttons("onmap").isEnabled());
        // A second query replaces the first instead of narrowing it.
        builder();
    }
    EXPECT_EQ(columnTexts("LABEL"), QStringList{"Parco nazionale dello Stelvio"});

    Unload_queryDbf();
    w.ToolbarDbf->click("Mostra");
    EXPECT_EQ(w.possibili->text(), "24");
    EXPECT_EQ(w.grdDbf->BackColor(), kColoreSfondoSistema);
    EXPECT_EQ(w.Panel(1), "0 record di 24 selezionati.");
    EXPECT_FALSE(w.ToolbarDbf->Buttons("Mostra").isEnabled());
    EXPECT_TRUE(modTabelle::get().strWhere.isEmpty());
}

TEST_F(TableQuery, AFailedOrEmptyRunKeepsThePreviousFilterAndTheTypedText) {
    class frmDbf& w = frmDbf();
    builder().txt_query->setText("SUP_KMQ > 1500");
    queryDbf().cmd_esegui_Click();
    pdvtest::processDeferredDeletes();
    const QString filtered = w.possibili->text();
    ASSERT_EQ(filtered, "7");

    const struct {
        const char* typed;
        const char* message;
        win::MsgBoxIcon icon;
    } cases[] = {
        {"SUP_KMQ >> 'x", "Errore di sintassi nella query.", win::MsgBoxIcon::Critical},
        {"12,5", "Errore di sintassi nella query.", win::MsgBoxIcon::Critical},
        {"NOCAMPO = 1", "Errore di sintassi nella query.", win::MsgBoxIcon::Critical},
        {"SUP_KMQ > 99999,5", "Nessun record trovato.", win::MsgBoxIcon::Exclamation},
        {"", "Nessuna query valida.", win::MsgBoxIcon::Critical},
    };
    class queryDbf& q = builder();
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        q.txt_query->setText(c.typed);
        q.cmd_esegui_Click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, c.message);
        EXPECT_EQ(dialogs.calls()[0].icon, c.icon);
        EXPECT_TRUE(queryDbfLoaded());
        EXPECT_EQ(q.txt_query->text(), c.typed);
        EXPECT_EQ(w.possibili->text(), filtered);
        EXPECT_EQ(modTabelle::get().strWhere, " WHERE SUP_KMQ > 1500");
        EXPECT_EQ(w.grdDbf->BackColor(), kVerdeFiltro);
        EXPECT_EQ(w.dataDbf->Recordset()->recordCount(), 7);
    }
    EXPECT_EQ(w.Panel(1), "0 di 7 selezionati");
}

TEST_F(TableQuery, TheEditorQuotesTextValuesAndBracketsCodesWithAnUnderscore) {
    class queryDbf& q = builder();
    // LABEL is a text field: its values come quoted, apostrophes doubled.
    const int label =
        q.lstCampi->row(q.lstCampi->findItems("PARCO NAZIONALE", Qt::MatchExactly).value(0));
    ASSERT_GE(label, 0);
    q.editor->SelezionaCampo(label);
    EXPECT_EQ(q.lbl_selected->text(), "LABEL");
    q.lstCampi->setCurrentRow(label);
    q.editor->lstCampi_DblClick();
    EXPECT_EQ(q.txt_query->text(), "LABEL");
    q.editor->cmdQuery_Click(0);
    const auto value = q.lst_valori->findItems(kAbruzzo, Qt::MatchExactly);
    ASSERT_EQ(value.size(), 1);
    q.lst_valori->setCurrentItem(value[0]);
    q.editor->lstValori_DblClick();
    EXPECT_EQ(q.txt_query->text(), "LABEL = 'Parco nazionale d''Abruzzo, Lazio e Molise'");
    EXPECT_TRUE(q.Command1_0->isEnabled());
    // A field straight after an inserted item replaces the whole text.
    const int sup =
        q.lstCampi->row(q.lstCampi->findItems("SUPERFICIE IN KMQ", Qt::MatchExactly).value(0));
    q.editor->SelezionaCampo(sup);
    q.editor->lstCampi_DblClick();
    EXPECT_EQ(q.txt_query->text(), "[SUP_KMQ]");
    EXPECT_EQ(q.editor->tipoCampo, 7);
    q.Command1_Click(0);
    EXPECT_TRUE(q.txt_query->text().isEmpty());
    EXPECT_FALSE(q.Command1_0->isEnabled());
    EXPECT_FALSE(q.chk_ante->isChecked());
    EXPECT_EQ(q.lst_valori->count(), 0);
}

// A number is listed as the grid shows it ("2100,5") and written into the condition as SQL
// reads it ("2100.5"): in a list of values a decimal comma would split one value in two.
TEST_F(TableQuery, NumbersAreListedAsTheGridShowsThemAndWrittenAsSqlReadsThem) {
    class queryDbf& q = builder();
    const int sup =
        q.lstCampi->row(q.lstCampi->findItems("SUPERFICIE IN KMQ", Qt::MatchExactly).value(0));
    ASSERT_GE(sup, 0);
    q.editor->SelezionaCampo(sup);
    q.lstCampi->setCurrentRow(sup);
    QListWidgetItem* decimal = nullptr;
    for (int i = 0; i < q.lst_valori->count() && !decimal; ++i)
        if (q.lst_valori->item(i)->text().contains(','))
            decimal = q.lst_valori->item(i);
    ASSERT_TRUE(decimal);
    EXPECT_FALSE(decimal->text().contains('.'));
    q.txt_query->setText("SUP_KMQ IN (");
    q.lst_valori->setCurrentItem(decimal);
    q.editor->lstValori_DblClick();
    const QString literal = QString(decimal->text()).replace(',', '.');
    EXPECT_EQ(q.txt_query->text(), "SUP_KMQ IN (" + literal);
    q.txt_query->setText(q.txt_query->text() + ")");
    q.cmd_esegui_Click();
    pdvtest::processDeferredDeletes();
    EXPECT_EQ(frmDbf().possibili->text(), "1");
}

TEST_F(TablesFixture, TheTableQueryOnACategoryTableUsesItsIndicatorColumns) {
    loadLayers({"commont"}, "commont");
    class frmDbf& w = openTable();
    w.cboCategorieFormDbf->setCurrentIndex(1);
    w.cboCategorieFormDbf_Click();
    w.ToolbarDbf->click("query");
    class queryDbf& q = queryDbf();
    EXPECT_EQ(q.strCodiceCat, "01");
    // The category table's own fields, from its first on; the layer table has 292 rows.
    EXPECT_EQ(q.lstCampi->item(0)->text(), "SUPERFICIE IN MQ");
    EXPECT_TRUE(q.chk_ante->isChecked());
    q.txt_query->setText("[_01001] > 0");
    q.cmd_esegui_Click();
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(queryDbfLoaded());
    EXPECT_EQ(modTabelle::get().strWhere, " WHERE [_01001] > 0");
    EXPECT_EQ(w.grdDbf->BackColor(), kVerdeFiltro);
}

namespace {

class LayerQuery : public TablesFixture {
protected:
    void SetUp() override {
        loadLayers({"parchi"}, "parchi");
        window.map->setExtent(window.map->WholeExtent());
    }
    map::MapRectObj featureBox(const QString& label) {
        auto found = window.map->Layers("parchi").Find("LABEL = '" +
                                                       QString(label).replace("'", "''") + "'");
        EXPECT_TRUE(found.has_value());
        return found ? found->ShapeExtent() : map::MapRectObj();
    }
};

} // namespace

TEST_F(LayerQuery, OneMatchIsZoomedToAndTheBuilderCloses) {
    const struct {
        QString typed;
        QString label;
    } cases[] = {
        {"SUP_KMQ > 2500,5", "Parco nazionale dell'Alta Murgia"},
        {"LABEL = '" + QString(kAbruzzo).replace("'", "''") + "'", kAbruzzo},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed.toStdString());
        class frmquery& q = frmquery();
        q.show();
        EXPECT_FALSE(window.isEnabled());
        q.txtQuery->setText(c.typed);
        q.cmdEsegui_Click();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(frmqueryLoaded());
        EXPECT_TRUE(window.isEnabled());
        const map::MapRectObj box = featureBox(c.label);
        const map::MapRectObj shown = window.map->Extent();
        EXPECT_NEAR(shown.Midpoint().X, box.Midpoint().X, box.Width());
        EXPECT_NEAR(shown.Midpoint().Y, box.Midpoint().Y, box.Height());
        EXPECT_GE(shown.Width(), box.Width() * 6.9);
        window.map->setExtent(window.map->WholeExtent());
    }
}

TEST_F(LayerQuery, SeveralMatchesAreListedAndOneIsShownOnTheMap) {
    class frmquery& q = frmquery();
    q.show();
    q.txtQuery->setText("SUP_KMQ > 2000");
    q.cmdEsegui_Click();
    ASSERT_TRUE(frmqueryLoaded());
    EXPECT_TRUE(q.Espansa());
    EXPECT_EQ(q.Label3->text(),
              "La query ha trovato 3 valori. Poiché non è possibile evidenziarli sulla mappa "
              "contemporaneamente, è necessario selezionarne uno.");
    EXPECT_EQ(q.lstElementi->count(), 3);
    EXPECT_EQ(q.txtQuery->text(), "SUP_KMQ > 2000");

    {
        // No label chosen: nothing is searched.
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        q.cmdTrova_Click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, "Non è stato selezionato nessun elemento.");
    }
    const auto item = q.lstElementi->findItems("Parco nazionale dello Stelvio", Qt::MatchExactly);
    ASSERT_EQ(item.size(), 1);
    q.lstElementi->setCurrentItem(item[0]);
    q.cmdTrova_Click();
    EXPECT_TRUE(frmqueryLoaded());
    EXPECT_TRUE(q.isVisible());
    const map::MapRectObj box = featureBox("Parco nazionale dello Stelvio");
    EXPECT_NEAR(window.map->Extent().Midpoint().X, box.Midpoint().X, box.Width());

    q.cmdAnnullaQuery_Click(0);
    EXPECT_FALSE(q.Espansa());
    EXPECT_TRUE(q.txtQuery->text().isEmpty());
    q.cmdAnnullaQuery_Click(1);
    pdvtest::processDeferredDeletes();
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(LayerQuery, FailuresAreSaidAndTheBuilderStaysAsItWas) {
    class frmquery& q = frmquery();
    q.show();
    const struct {
        const char* typed;
        const char* message;
    } cases[] = {
        {"", "Errore di sintassi nella query"},
        {"2500", "Errore di sintassi nella query"},
        {"SUP_KMQ >", "Errore di sintassi nella query"},
        {"SUP_KMQ > 99999", "La query non ha trovato nessun valore soddisfacente le condizioni!"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        q.txtQuery->setText(c.typed);
        q.cmdEsegui_Click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, c.message);
        EXPECT_TRUE(frmqueryLoaded());
        EXPECT_EQ(q.txtQuery->text(), c.typed);
        EXPECT_FALSE(q.Espansa());
        EXPECT_FALSE(window.isEnabled());
    }
}

TEST_F(TablesFixture, ListsAndFunctionCallsKeepTheirCommasInBothBuilders) {
    loadLayers({"comuni"}, "comuni");
    // Each condition against one that says the same without a comma.
    const struct {
        const char* typed;
        const char* same;
    } cases[] = {
        {"POP2011 IN (2297,5232)", "POP2011 = 2297 or POP2011 = 5232"},
        {"substr(LABEL,1,2) = 'Ar'", "LABEL like 'Ar%'"},
        {"POP2011 in(2297, 5232) and AREA > 0,5",
         "(POP2011 = 2297 or POP2011 = 5232) and AREA > 0.5"},
    };
    // The labels the table window's builder shows, and those the layer's builder lists.
    const auto tabella = [this](const QString& condition) {
        class frmDbf& w = openTable();
        w.ToolbarDbf->click("query");
        class queryDbf& q = queryDbf();
        q.txt_query->setText(condition);
        q.cmd_esegui_Click();
        pdvtest::processDeferredDeletes();
        EXPECT_FALSE(queryDbfLoaded());
        const QStringList labels = columnTexts("LABEL");
        Unload_frmDbf();
        pdvtest::processDeferredDeletes();
        return labels;
    };
    const auto tema = [](const QString& condition) {
        class frmquery& l = frmquery();
        l.show();
        l.txtQuery->setText(condition);
        l.cmdEsegui_Click();
        QStringList labels;
        for (int i = 0; frmqueryLoaded() && i < l.lstElementi->count(); ++i)
            labels << l.lstElementi->item(i)->text();
        Unload_frmquery();
        pdvtest::processDeferredDeletes();
        return labels;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QStringList expected = tabella(QString::fromUtf8(c.same));
        ASSERT_GE(expected.size(), 2);
        EXPECT_TRUE(expected.contains("Affi") || !QString(c.typed).contains("2297"));
        EXPECT_EQ(tabella(QString::fromUtf8(c.typed)), expected);
        EXPECT_EQ(tema(QString::fromUtf8(c.typed)), tema(QString::fromUtf8(c.same)));
    }
}

TEST_F(TablesFixture, ALongConditionRunsWholeAndATooLongOneIsSaidSo) {
    loadLayers({"comuni"}, "comuni");
    // Far beyond the 32,767 characters of a line edit's own limit: a list of codes of which
    // only the last is a municipality.
    QStringList codes;
    for (int i = 0; i < 5000; ++i)
        codes << QStringLiteral("'X%1'").arg(i, 5, 10, QChar('0'));
    codes << QStringLiteral("'023001'");
    const QString lunga = "PRO_COM IN (" + codes.join(", ") + ")";
    ASSERT_GT(lunga.size(), 40000);
    const QString troppo = QString(kLunghezzaMassimaCondizione, QChar(' ')) + "LABEL = 'Affi'";

    class frmDbf& w = openTable();
    w.ToolbarDbf->click("query");
    class queryDbf& q = queryDbf();
    q.txt_query->setText(lunga);
    EXPECT_EQ(q.txt_query->text(), lunga);
    q.cmd_esegui_Click();
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(queryDbfLoaded());
    EXPECT_EQ(columnTexts("LABEL"), QStringList{"Affi"});

    w.ToolbarDbf->click("query");
    class queryDbf& q2 = queryDbf();
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        q2.txt_query->setText(troppo);
        q2.cmd_esegui_Click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_TRUE(dialogs.calls()[0].text.startsWith("La condizione è troppo lunga"));
        EXPECT_TRUE(queryDbfLoaded());
        // A chain of more "or" than the engine nests says so, not that the syntax is wrong.
        QStringList ors;
        for (int i = 0; i < 1200; ++i)
            ors << QStringLiteral("POP2011 = %1").arg(i);
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        q2.txt_query->setText(ors.join(" or "));
        q2.cmd_esegui_Click();
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_TRUE(dialogs.calls()[1].text.contains("IN ("))
            << dialogs.calls()[1].text.toStdString();
    }
    Unload_queryDbf();
    Unload_frmDbf();
    pdvtest::processDeferredDeletes();

    class frmquery& l = frmquery();
    l.show();
    l.txtQuery->setText(lunga);
    l.cmdEsegui_Click();
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(frmqueryLoaded()); // one match: shown on the map, the builder closes
    class frmquery& l2 = frmquery();
    l2.show();
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    l2.txtQuery->setText(troppo);
    l2.cmdEsegui_Click();
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.startsWith("La condizione è troppo lunga"));
}

TEST_F(TablesFixture, EscapeClosesBothQueryBuilders) {
    loadLayers({"parchi"}, "parchi");
    class frmDbf& w = openTable();
    w.ToolbarDbf->click("query");
    ASSERT_TRUE(queryDbfLoaded());
    EXPECT_FALSE(w.isEnabled());
    QTest::keyClick(queryDbf().txt_query, Qt::Key_Escape);
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(queryDbfLoaded());
    EXPECT_TRUE(w.isEnabled());
    Unload_frmDbf();
    pdvtest::processDeferredDeletes();

    class frmquery& l = frmquery();
    l.show();
    QTest::keyClick(l.lstCampi, Qt::Key_Escape);
    pdvtest::processDeferredDeletes();
    EXPECT_FALSE(frmqueryLoaded());
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(LayerQuery, TheBuilderComesBackBesideTheFeatureItShows) {
    class frmquery& q = frmquery();
    q.show();
    q.txtQuery->setText("SUP_KMQ > 2000");
    q.cmdEsegui_Click();
    ASSERT_TRUE(q.Espansa());
    for (int i = 0; i < q.lstElementi->count(); ++i) {
        const QString name = q.lstElementi->item(i)->text();
        SCOPED_TRACE(name.toStdString());
        q.lstElementi->setCurrentRow(i);
        q.cmdTrova_Click();
        ASSERT_TRUE(q.isVisible());
        // The feature as the map shows it now, on the screen.
        const map::MapRectObj box = featureBox(name);
        const double t = 1440.0 / window.map->logicalDpiX();
        const QPointF a = window.map->FromMapPoint(box.Edge1(), box.Edge2());
        const QPointF b = window.map->FromMapPoint(box.Edge3(), box.Edge4());
        const QRect local = QRectF(a / t, b / t).normalized().toAlignedRect();
        const QRect feature(window.map->mapToGlobal(local.topLeft()), local.size());
        EXPECT_FALSE(q.frameGeometry().intersects(feature))
            << q.frameGeometry().x() << "," << q.frameGeometry().y() << " " << feature.x() << ","
            << feature.y() << " " << feature.width() << "x" << feature.height();
    }
}
