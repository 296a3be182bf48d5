#include "LinkWizardFixture.h"

#include <QDir>
#include <QFile>
#include <functional>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>
#include <stdexcept>

#include "platform/data/Database.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/NomiPercorsi.h"
#include "services/Utility.h"

using namespace pdv;
using namespace pdv::links;
using linktest::LinkWizard;
using pdv::win::MsgBoxResult;

// --- "Fine": the join, and the layer and the table window around the swap -------------------

namespace {

long long shapeFeatures(const QString& shp) {
    RegisterOGRShape();
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx(shp.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!ds)
        return -1;
    const long long n = ds->GetLayer(0)->GetFeatureCount();
    GDALClose(ds);
    return n;
}

TEST_F(LinkWizard, AFailedOrRefusedJoinLeavesEverythingAsItWas) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL), ('01', 'b', 2, NULL)");
    auto toFine = [&](ListMdb& w) {
        toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
        w.cmd_avanti_Click();
        ASSERT_EQ(w.bytPasso, 3);
        w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    };
    // A repeated link value.
    {
        ListMdb& w = *open();
        toFine(w);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.Command4_Click();
        EXPECT_EQ(dialogs.calls().back().text,
                  "Impossibile collegare le tabelle.\r\nValori non unici nel campo da collegare.");
    }
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty());
    EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");

    // A failure forced at each step of the join.
    dialogs->reset();
    QFile::remove(source + "/fonte.dbf");
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    for (const char* step :
         {"sorgente", "joinmdb", "join", "campijoin", "backup", "scambio", "conferma"}) {
        ImpostaSondaJoinProgetto([step](const char* now) {
            if (qstrcmp(now, step) == 0)
                throw AppError(75, "guasto simulato");
        });
        ListMdb& w = *open();
        toFine(w);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.Command4_Click();
        ImpostaSondaJoinProgetto(nullptr);
        EXPECT_EQ(dialogs.calls().back().text,
                  "Collegamento con tabella esterna fallito.\r\nguasto simulato")
            << step;
        EXPECT_EQ(bytes(table), pristine) << step;
        EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty()) << step;
        EXPECT_TRUE(rows("SELECT * FROM LISTAJOIN").empty()) << step;
        ASSERT_EQ(window.map->Layers().Count(), 4) << step;
        EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni") << step;
        EXPECT_FALSE(window.map->Layers(position).Visible()) << step;
        EXPECT_FALSE(QFile::exists(folder.file("Italia/regioni.bak"))) << step;
        EXPECT_TRUE(QFile::exists(source + "/fonte.dbf")) << step;
        dialogs->reset();
    }
}

TEST_F(LinkWizard, ASourceNamedLikeTheCopyIsNeverDeleted) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    QFile::copy(source + "/fonte.dbf", folder.file("Italia/Copia.dbf"));
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, folder.file("Italia/Copia.dbf"));
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    w.Command4_Click();
    EXPECT_TRUE(QFile::exists(folder.file("Italia/Copia.dbf")));
    EXPECT_TRUE(EsisteJoin("regioni"));
    // A source inside the program folder is recorded relative to it.
    EXPECT_EQ(rows("SELECT NOMEDB FROM LISTAJOIN"), std::vector<QVariantList>({{"Copia.dbf"}}));
}

TEST_F(LinkWizard, AHiddenLayerAtFourComesBackThereAndOthersReadTheJoinedTable) {
    activeLayer(folder.file("Italia"), "regioni", 4, false);
    const dbftest::Table before = dbftest::ReadDbf(table);
    ASSERT_GT(before.rows.size(), 0);
    dbaseSource("fonte.dbf", "('05', 'Veneto', 4857210, NULL), ('01', 'Piemonte', 4363916, NULL)");
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione");
    ASSERT_TRUE(EsisteJoin("regioni"));
    ASSERT_EQ(window.map->Layers().Count(), 7);
    EXPECT_EQ(window.map->Layers(4).Name().toLower(), "regioni");
    EXPECT_FALSE(window.map->Layers(4).Visible());
    EXPECT_FALSE(window.legend->EntryVisible(4));
    EXPECT_EQ(window.legend->ActiveEntry(), 4);
    EXPECT_EQ(rows("SELECT DISTINCT INDICELAYER FROM CAMPIJOIN"), std::vector<QVariantList>({{4}}));

    // Read as another program reads it: one record per shape, in the shapefile's order, the
    // layer's own values untouched, the outside values beside the right rows.
    const dbftest::Table after = dbftest::ReadDbf(table);
    EXPECT_EQ(after.features, shapeFeatures(folder.file("Italia/regioni.shp")));
    ASSERT_EQ(after.rows.size(), before.rows.size());
    const int own = before.fields.size();
    ASSERT_EQ(after.fields.size(), own + 3);
    const int code = column(before, "COD_REG"), nome = column(after, "zNOME"),
              abit = column(after, "ABIT");
    ASSERT_GE(code, 0);
    ASSERT_GE(nome, own);
    ASSERT_GE(abit, own);
    for (int i = 0; i < after.rows.size(); ++i) {
        EXPECT_EQ(after.rows[i].mid(0, own), before.rows[i]) << i;
        const QString c = before.rows[i][code];
        EXPECT_EQ(after.rows[i][nome], c == "01"   ? "Piemonte"
                                       : c == "05" ? "Veneto"
                                                   : QString())
            << i;
        EXPECT_EQ(after.rows[i][abit], c == "01"   ? "4363916"
                                       : c == "05" ? "4857210"
                                                   : QString())
            << i;
    }
}

TEST_F(LinkWizard, ALayerFolderWithAnUnderscoreIsJoinedThere) {
    const QString dir = elsewhere.path() + "/strati_tema";
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString& f : QDir(folder.file("Italia")).entryList({"regioni.*"}))
        ASSERT_TRUE(QFile::copy(folder.file("Italia/" + f), dir + '/' + f));
    const QByteArray shipped = bytes(folder.file("Italia/regioni.dbf"));
    activeLayer(dir, "regioni", 1, true);
    dbaseSource("fonte.dbf", "('01', 'Piemonte', 4363916, NULL)");
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione");
    EXPECT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(layerFieldsOf(dir).mid(layerFieldsOf(dir).size() - 3),
              QStringList({"zCOD_REG", "zNOME", "ABIT"}));
    EXPECT_EQ(bytes(dir + "/regioni.bak"), pristine);
    EXPECT_EQ(bytes(folder.file("Italia/regioni.dbf")), shipped);
    EXPECT_EQ(window.map->Layers(1).Name().toLower(), "regioni");
    EXPECT_TRUE(window.map->Layers(1).Visible());
    EXPECT_EQ(rows("SELECT PATH FROM CAMPIJOIN WHERE CAMPOAGGIUNTO = 'ABIT'"),
              std::vector<QVariantList>({{QDir::toNativeSeparators(dir + "/regioni.bak")}}));
}

TEST_F(LinkWizard, TheMountainCommunitiesJoinIntoTheirBaseTable) {
    activeLayer(folder.file("Italia"), "commont", 3, true);
    const QByteArray base = bytes(folder.file("Italia/combase.dbf"));
    {
        auto db = data::Database::open(source, "dBase IV");
        db->execute("CREATE TABLE cm (CM TEXT(5), QUOTA INTEGER)");
        db->execute("INSERT INTO cm VALUES ('01001', 7)");
    }
    join(&ListMdb::rb_Dbase_3, source + "/cm.dbf", "Codice della comunità montana");
    ASSERT_TRUE(EsisteJoin("commont"));
    const auto joined = layerRowsOf(folder.file("Italia"),
                                    "SELECT PROG_MONT, QUOTA FROM combase WHERE QUOTA IS NOT NULL");
    EXPECT_EQ(joined, std::vector<QVariantList>({{"01001", 7}}));
    EXPECT_EQ(bytes(folder.file("Italia/combase.bak")), base);
    EXPECT_EQ(bytes(folder.file("Italia/commont.dbf")), pristine) << "the layer's own table";
    EXPECT_EQ(rows("SELECT CAMPOAGGIUNTO, PATH FROM CAMPIJOIN"),
              std::vector<QVariantList>(
                  {{"CM", QDir::toNativeSeparators(folder.file("Italia/combase.bak"))},
                   {"QUOTA", QDir::toNativeSeparators(folder.file("Italia/combase.bak"))}}));
    EXPECT_EQ(window.map->Layers(3).Name().toLower(), "commont");
    EXPECT_EQ(window.legend->ActiveEntry(), 3);
}

TEST_F(LinkWizard, EachFailureOfTheJoinShowsItsOwnMessage) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString message;
    };
    const Case cases[] = {
        {"3382", [] { throw AppError(3382, "tabelle"); },
         QString::fromUtf8("Si è verificato un errore nel collegamento tra le tabelle. Il "
                           "programma ripristinerà il Database di partenza.")},
        {"3016", [] { throw AppError(3016, "Descrizione propria dell'errore"); },
         "Descrizione propria dell'errore"},
        {"3063", [] { throw AppError(3063, "campo doppio"); },
         "Campo di destinazione esistente\r\ncampo doppio"},
        {"not numbered", [] { throw std::runtime_error("memoria esaurita"); },
         "Collegamento con tabella esterna fallito.\r\nmemoria esaurita"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImpostaSondaJoinProgetto([&c](const char* now) {
            if (qstrcmp(now, "scambio") == 0)
                c.fail();
        });
        join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione", 1);
        ImpostaSondaJoinProgetto(nullptr);
        EXPECT_EQ(texts().filter("Collegamento con tabella esterna fallito.").size(),
                  c.message.startsWith("Collegamento") ? 1 : 0);
        EXPECT_EQ(dialogs.calls().back().text, c.message);
        EXPECT_EQ(bytes(table), pristine);
        EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty());
        EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");
        dialogs->reset();
    }
}

TEST_F(LinkWizard, ATextSourceThatFailsShowsItsOwnError) {
    QFile f(source + "/dati.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COD_REG,DESCR\r\n01,a\r\n");
    f.close();
    ListMdb& w = *open();
    toGrid(w, w.rb_Text, source + "/dati.txt");
    ASSERT_EQ(w.bytPasso, 2);
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    // The file changes under the wizard: the column DESCR it chose is gone.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("COD_REG,ALTRO\r\n01,a\r\n");
    f.close();
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.Command4_Click();
    const QString shown = dialogs.calls().back().text;
    EXPECT_TRUE(shown.contains("DESCR")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QString::fromUtf8("La tabella di lavoro non è stata creata.")))
        << shown.toStdString();
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty());
    EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");
}

TEST_F(LinkWizard, FineReportsALabelDropThatFails) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    // The layer is gone from the map by the time the labels are dropped.
    ImpostaSondaJoinProgetto([](const char* now) {
        if (qstrcmp(now, "conferma") == 0)
            Legenda::get().TemaAttivo = "nessuno";
    });
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione", 1);
    ImpostaSondaJoinProgetto(nullptr);
    EXPECT_TRUE(EsisteJoin("regioni"));
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls().back().text.contains("nessuno"))
        << dialogs.calls().back().text.toStdString();
    EXPECT_FALSE(Utility::get().bolJoinInCorso);
    EXPECT_TRUE(window.PulsanteAbilitato("label"));
    EXPECT_FALSE(window.PulsanteAbilitato("nolabel"));
}

TEST_F(LinkWizard, AFailedJoinPutsTheLayerBackAsItWasDrawn) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    // REGIONI classified by unique values of its name, its legend showing the classes.
    const std::shared_ptr<map::LayerObj> drawn = window.map->Layers().at(position);
    auto renderer = std::make_shared<map::ValuesRenderer>();
    renderer->setField("NOME");
    renderer->setValueCount(3);
    for (int i = 0; i < 3; ++i) {
        renderer->setValueItem(i, QStringList({"Piemonte", "Veneto", "Lazio"})[i]);
        renderer->ValueSymbol(i).Color = 255 << (8 * i);
    }
    drawn->setRenderer(renderer);
    drawn->Symbol().Color = 12345;
    window.legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                  AppPath());
    window.legend->setEntryActive(position, true);
    const QStringList classes = window.legend->classLabels(position);
    ASSERT_EQ(classes.size(), 3);
    // The join fails where the table is swapped (a backup that cannot be made) and just
    // before the swap is confirmed.
    for (const char* step : {"backup", "scambio", "conferma"}) {
        SCOPED_TRACE(step);
        ImpostaSondaJoinProgetto([step](const char* now) {
            if (qstrcmp(now, step) == 0)
                throw AppError(75, "Impossibile eliminare regioni.bak");
        });
        join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione", 1);
        ImpostaSondaJoinProgetto(nullptr);
        EXPECT_EQ(bytes(table), pristine);
        ASSERT_EQ(window.map->Layers().Count(), 4);
        EXPECT_EQ(window.map->Layers().at(position), drawn) << "the very layer comes back";
        EXPECT_EQ(drawn->Renderer(), renderer);
        EXPECT_EQ(drawn->Symbol().Color, 12345);
        EXPECT_FALSE(drawn->Visible());
        EXPECT_EQ(window.legend->classLabels(position), classes);
        EXPECT_EQ(window.legend->ActiveEntry(), position);
        dialogs->reset();
    }
}

TEST_F(LinkWizard, AKeyThatMeetsNoRowSaysSoBeforeTheJoin) {
    dbaseSource("fonte.dbf", "('98', 'a', 1, NULL), ('99', 'b', 2, NULL)");
    const QString question = QString::fromUtf8(
        "Nessuna delle 20 righe del tema ha trovato una riga della tabella esterna con COD_REG "
        "uguale a Codice della regione: i campi collegati resterebbero vuoti.\r\nEseguire "
        "comunque il collegamento?");
    const auto toFine = [&] {
        ListMdb& w = *open();
        toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
        w.cmd_avanti_Click();
        EXPECT_EQ(w.bytPasso, 3);
        w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
        return &w;
    };
    // "No": nothing changes.
    ListMdb* w = toFine();
    dialogs->answerMsgBox(MsgBoxResult::No);
    w->Command4_Click();
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().text, question);
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_FALSE(EsisteJoin("regioni"));
    EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");
    // "Sì": joined with empty columns, as asked.
    dialogs->reset();
    w = toFine();
    dialogs->answerMsgBox(MsgBoxResult::Yes);
    w->Command4_Click();
    EXPECT_EQ(dialogs.calls().back().text, question);
    EXPECT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(layerRows("SELECT COUNT(*) FROM regioni WHERE zNOME IS NOT NULL"),
              std::vector<QVariantList>({{0}}));
}

} // namespace

// After "Fine" the layer's settings file holds the link (the LISTAJOIN row and the field
// table) and the layer as the map draws it once back, every other key reset.
TEST_F(LinkWizard, FineKeepsTheSymbolTheUserGaveTheLayer) {
    activeLayer(folder.file("Italia"), "regioni", 4, true);
    pdv::map::SymbolObj& before = window.map->Layers(4).Symbol();
    before.Color = 16776960; // cyan, not a colour the map picks for a new layer
    before.Style = 6;
    before.OutlineColor = 255;
    const pdv::map::SymbolObj chosen = before;
    dbaseSource("fonte.dbf", "('05', 'Veneto', 4857210, NULL), ('01', 'Piemonte', 4363916, NULL)");
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione");
    ASSERT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(window.map->Layers(4).Symbol(), chosen);
    EXPECT_TRUE(QString::fromLatin1(bytes(PercorsoIniTema("regioni")))
                    .contains(QStringLiteral("SIMBOLO=%1^%2^6^16776960^255^")
                                  .arg(chosen.SymbolType)
                                  .arg(chosen.Size)));
}

TEST_F(LinkWizard, FineLeavesTheLinkAndTheLayerInItsSettingsFile) {
    activeLayer(folder.file("Italia"), "regioni", 4, false);
    dbaseSource("fonte.dbf", "('05', 'Veneto', 4857210, NULL), ('01', 'Piemonte', 4363916, NULL)");
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione");
    ASSERT_TRUE(EsisteJoin("regioni"));

    const std::vector<QVariantList> link =
        rows("SELECT PATHDB, NOMEDB, NOMETABELLA, CAMPOJOININT, CAMPOJOINEXT, SHPCOLLEGATO "
             "FROM LISTAJOIN");
    ASSERT_EQ(link.size(), 1u);
    QString join = "JOIN=";
    for (const QVariant& v : link[0])
        join += v.toString() + '^';
    QString structJoin = "STRUCTJOIN =";
    for (const QString& row : GestionePrj::get().colStructJoin.items())
        structJoin += row + '^';
    ASSERT_NE(structJoin, "STRUCTJOIN =");
    const pdv::map::SymbolObj& symbol = window.map->Layers(4).Symbol();
    const QString expected =
        QStringList{"[regioni]",
                    join,
                    structJoin,
                    "WORKSPACE=" + PercorsoDaSalvare(folder.file("Italia")),
                    "BASE=regioni.shp^regioni^",
                    "LABEL=*",
                    QStringLiteral("SIMBOLO=%1^%2^%3^%4^%5^")
                        .arg(symbol.SymbolType)
                        .arg(symbol.Size)
                        .arg(symbol.Style)
                        .arg(symbol.Color)
                        .arg(symbol.SymbolType == 2 ? QString::number(symbol.OutlineColor) : "0"),
                    "TIPOCLASSIFICAZIONE=0",
                    "CAMPO=0^0^0^0^",
                    "CLASSIFICAZIONE=0",
                    symbol.Outline ? "OUTLINE=1" : "OUTLINE=0",
                    "VISIBILE=0"}
            .join("\r\n") +
        "\r\n";
    EXPECT_EQ(QString::fromLatin1(bytes(PercorsoIniTema("regioni"))), expected);
    EXPECT_FALSE(QFile::exists(folder.file("Supporto/regioni.new")));
}
