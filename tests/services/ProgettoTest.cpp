#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "FakeMainWindow.h"
#include "platform/data/Database.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/base/AppError.h"
#include "platform/base/LineWriter.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/CaricaTemaProgetto.h"
#include "services/FileProgetto.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "support/WriteFaults.h"

using namespace pdv;
using pdv::win::MsgBoxResult;

namespace {

const QString kFallback =
    "Il progetto non può essere aperto.\r\nSarà ripristinato il progetto iniziale.";

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QStringList layerNames(const map::MapControl& map) {
    QStringList names;
    for (int i = 0; i < map.Layers().Count(); ++i)
        names.append(map.Layers(i).Name());
    return names;
}

// The shipped program folder, a main window, and the default project loaded into its map.
class Projects : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        CaricaProgettoDefault();
        ASSERT_FALSE(GestionePrj::get().bolErroreProgetto);
    }
    QString supporto(const QString& layer) const {
        return folder.file("Supporto/" + layer + ".ini");
    }
    QString project(const QString& name) const { return elsewhere.path() + '/' + name; }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    pdvtest::FakeMainWindow window;
    QTemporaryDir elsewhere;
};

} // namespace

TEST_F(Projects, DefaultProjectLoadsItsLayersFromTheProgramFolder) {
    const base::ProfileFile pdv = base::ProfileFile::load(folder.file("Supporto/default.pdv"));
    QStringList sections = pdv.sections();
    sections.removeFirst(); // [PDV]
    QStringList expected;
    for (const QString& s : sections)
        expected.prepend(s); // the first section ends on top
    EXPECT_EQ(layerNames(*window.map), expected);
    EXPECT_EQ(window.map->Layers("commont").Symbol().Color, 56320);
    EXPECT_TRUE(window.map->Layers("commont").Visible());
    EXPECT_FALSE(window.map->Layers("comuni").Visible());

    // The default project always takes the program's own folder, kept relative to it.
    const base::ProfileFile ini = base::ProfileFile::load(supporto("commont"));
    EXPECT_EQ(ini.value("commont", "WORKSPACE"), "Italia");
    EXPECT_EQ(ini.value("commont", "BASE"), "commont.shp^commont^");
    EXPECT_EQ(ini::get().strShpCommont, "commont.shp");

    EXPECT_EQ(window.legend->entryCount(), window.map->Layers().Count());
    EXPECT_EQ(window.legend->ActiveEntry(), window.map->Layers().Count() - 1);
    const map::MapRectObj extent = window.map->Extent();
    EXPECT_NEAR(extent.Midpoint().X, (285674.0 + 1337408.0) / 2, 1);
    EXPECT_NEAR(extent.Midpoint().Y, (5245267.0 + 3907573.0) / 2, 1);
    EXPECT_FALSE(GestionePrj::get().bolCaricamentoProgetto);
}

TEST_F(Projects, DefaultProjectIsKnownByItsFullPath) {
    EXPECT_TRUE(EProgettoDefault(folder.file("Supporto/default.pdv")));
    EXPECT_TRUE(EProgettoDefault(folder.file("supporto/DEFAULT.PDV")));
    QFile::copy(folder.file("Supporto/default.pdv"), project("default.pdv"));
    EXPECT_FALSE(EProgettoDefault(project("default.pdv")));
    EXPECT_FALSE(EProgettoDefault(project("mydefault.pdv")));
}

TEST_F(Projects, SaveThenOpenGivesBackTheSameState) {
    // A classified, labelled mountain-community layer over a statistics table, and a view
    // whose edges are not whole numbers.
    const QStringList commont = {
        "[commont]",
        "JOIN=-1^-1^-1^-1^-1^-1^",
        "STRUCTJOIN =*^",
        "WORKSPACE=Italia",
        "BASE=commont.shp^commont^",
        "SIMBOLO=2^0^0^56320^33554432^",
        "LABEL=Arial^0^5000^255^LABEL^",
        "TIPOCLASSIFICAZIONE=2",
        "CAMPO=_02001^7^2^Popolazione^",
        "CLASSIFICAZIONE=Bassa^1^0^1^255^1000,5^0^0 - 1000,5|Alta^1^0^0^65280^99999^0^1000,5 - "
        "99999|",
        "OUTLINE=1",
        "VISIBILE=1"};
    base::WriteTextLines(supporto("commont"), commont);
    window.map->Layers("comuni").setVisible(true);
    base::WriteTextLines(
        supporto("comuni"),
        base::ReadTextLines(supporto("comuni")).replaceInStrings("VISIBILE=0", "VISIBILE=1"));
    GestionePrj::get().strDbfCommont = "c02s";
    map::MapRectObj view(612345.678901234, 4987654.321, 912345.1234567, 4512345.9876);
    window.map->setExtent(view);
    const map::MapRectObj saved = window.map->Extent();
    const QStringList before = layerNames(*window.map);
    QHash<QString, QByteArray> files;
    for (const QString& name : before)
        files.insert(name, bytes(supporto(name)));

    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project("prova"));
        Utility::get().bolProgettoModificato = true;
        EXPECT_TRUE(SalvaProgetto());
        EXPECT_FALSE(Utility::get().bolProgettoModificato);
        EXPECT_EQ(dialogs.calls().at(0).file.title, "Salva progetto");
    }
    EXPECT_EQ(window.title, "Pendova - prova") << "a save names the project it wrote";
    const QStringList lines = base::ReadTextLines(project("prova.pdv"));
    EXPECT_EQ(lines.mid(0, 2), QStringList({"[PDV]", "DBFCOMMONT=c02s^"}));
    EXPECT_EQ(lines.at(2), "EXTENT=" + GestionePrj::get().strExtent);
    EXPECT_TRUE(lines.at(2).contains(',')) << "numbers in the Italian way";
    EXPECT_EQ(lines.mid(3, commont.size()), commont);

    // Something else on the map, then the project again.
    window.map->Layers().Remove(0);
    window.map->setExtent(window.map->WholeExtent());
    GestionePrj::get().strDbfCommont.clear();
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project("prova.pdv"));
        ApriProgetto();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls().at(0).file.title, "Apri progetto");
        EXPECT_EQ(dialogs.calls().at(0).file.fileName, project("prova.pdv"))
            << "the dialog opens on the name chosen last";
    }
    EXPECT_EQ(layerNames(*window.map), before);
    EXPECT_EQ(window.map->Extent(), saved);
    for (const QString& name : before)
        EXPECT_EQ(bytes(supporto(name)), files.value(name)) << name.toStdString();
    EXPECT_EQ(window.title, "Pendova - prova");
    EXPECT_FALSE(Utility::get().bolProgettoModificato);
    EXPECT_EQ(Legenda::get().TemaAttivo, "commont");
    EXPECT_EQ(window.legend->ActiveEntry(), before.size() - 1);
    EXPECT_TRUE(window.legend->EntryVisible(window.map->Layers().indexOf("comuni")));
    EXPECT_GT(window.scaleTimerStarts, 0);

    // The statistics table is under the layer again, and the next save says so.
    EXPECT_EQ(bytes(folder.file("Italia/commont.dbf")), bytes(folder.file("Italia/c02s.dbf")));
    EXPECT_EQ(GestionePrj::get().strDbfCommont, "c02s");
    EXPECT_EQ(ModPendova::get().CodiceIndicatore, "_02001");

    map::LayerObj& layer = window.map->Layers("commont");
    auto r = std::dynamic_pointer_cast<map::BreaksRenderer>(layer.Renderer());
    ASSERT_TRUE(r);
    EXPECT_EQ(r->field(), "_02001");
    EXPECT_EQ(r->BreakValue(0), 1000.5);
    EXPECT_FALSE(r->ClassSymbol(1).Outline);
    EXPECT_EQ(layer.LabelField(), "LABEL");
    EXPECT_EQ(Utility::get().colTemiLabel.Count(), 1);
    EXPECT_TRUE(window.PulsanteAbilitato("nolabel"));
    EXPECT_TRUE(window.ComandoAbilitato("mnuElimEtichette"));
}

TEST_F(Projects, AMapWithoutLayersSavesThreeLines) {
    while (window.map->Layers().Count() > 0)
        window.map->Layers().Remove(0);
    ScriviProgetto(project("vuoto.pdv"));
    EXPECT_EQ(base::ReadTextLines(project("vuoto.pdv")).size(), 3);
}

TEST_F(Projects, AFailedSaveSaysSoAndKeepsTheOldFile) {
    base::WriteTextLines(project("vecchio.pdv"), {"[PDV]", "DBFCOMMONT=^"});
    QFile::remove(supporto("laghi"));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile(project("vecchio.pdv")).answerMsgBox(MsgBoxResult::Ok);
    Utility::get().bolProgettoModificato = true;
    EXPECT_FALSE(SalvaProgetto());
    EXPECT_TRUE(Utility::get().bolProgettoModificato);
    EXPECT_TRUE(dialogs.calls().at(1).text.startsWith("Il progetto non è stato salvato."));
    EXPECT_EQ(bytes(project("vecchio.pdv")), "[PDV]\r\nDBFCOMMONT=^\r\n");
    EXPECT_FALSE(win::IsHourglass());
}

TEST_F(Projects, ASaveOnAFullDiskSaysSoAndKeepsTheOldProjectByteForByte) {
    ScriviProgetto(project("vecchio.pdv"));
    const QByteArray old = bytes(project("vecchio.pdv"));
    ASSERT_GT(old.size(), 100);
    window.map->Layers().Remove(0); // the next save would differ
    for (const auto& c : pdvtest::WriteFailureCases()) {
        SCOPED_TRACE(c.name);
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project("vecchio.pdv")).answerMsgBox(MsgBoxResult::Ok);
        Utility::get().bolProgettoModificato = true;
        {
            pdvtest::FailingWrites failing(c.stage, c.freeBytes);
            EXPECT_FALSE(SalvaProgetto());
        }
        EXPECT_TRUE(Utility::get().bolProgettoModificato);
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_TRUE(dialogs.calls()[1].text.startsWith("Il progetto non è stato salvato."));
        EXPECT_EQ(dialogs.calls()[1].icon, win::MsgBoxIcon::Critical);
        EXPECT_EQ(bytes(project("vecchio.pdv")), old);
        EXPECT_EQ(pdvtest::FilesIn(elsewhere.path()), QStringList{"vecchio.pdv"});
    }
}

TEST_F(Projects, CancelAndWrongExtensionChangeNothing) {
    const QStringList before = layerNames(*window.map);
    pdvtest::ScriptedDialogs dialogs;
    dialogs->cancelFile();
    EXPECT_FALSE(SalvaProgetto());
    dialogs->cancelFile();
    Utility::get().bolProgettoModificato = true;
    ApriProgetto();
    EXPECT_TRUE(Utility::get().bolProgettoModificato);

    QFile::copy(folder.file("Supporto/default.pdv"), project("altro.txt"));
    dialogs->answerFile(project("altro.txt")).answerMsgBox(MsgBoxResult::Ok);
    ApriProgetto();
    dialogs->answerFile(project("altro.txt")).answerMsgBox(MsgBoxResult::Ok);
    EXPECT_FALSE(SalvaProgetto());
    EXPECT_EQ(dialogs.calls().at(3).text, "L'estensione del file di progetto non è corretta.");
    EXPECT_EQ(dialogs.calls().at(5).text, "L'estensione del file di progetto non è corretta.");
    EXPECT_EQ(layerNames(*window.map), before);
    EXPECT_EQ(window.title, "Pendova");
}

TEST_F(Projects, AnyFailureFallsBackToTheDefaultProject) {
    const QStringList defaults = layerNames(*window.map);
    const QByteArray pristineComuni = bytes(folder.file("originali/comuni.dbf"));
    struct Case {
        const char* name;
        QStringList lines; // empty: no file at all
    };
    const Case cases[] = {
        {"missing.pdv", {}},
        {"badlayer.pdv",
         {"[PDV]", "DBFCOMMONT=^", "EXTENT=1^2^0^0^", "[laghi]",
          "WORKSPACE=" + folder.file("Italia"), "BASE=laghi.shp^laghi^", "SIMBOLO=2^0^0^255^0^",
          "VISIBILE=1", "[nessuno]", "WORKSPACE=" + folder.file("Italia"),
          "BASE=nessuno.shp^nessuno^", "VISIBILE=1"}},
        {"badnumber.pdv",
         {"[PDV]", "[laghi]", "WORKSPACE=" + folder.file("Italia"), "BASE=laghi.shp^laghi^",
          "SIMBOLO=2^zero^0^255^0^", "VISIBILE=1"}},
        {"badextent.pdv", {"[PDV]", "EXTENT=uno^due^tre^quattro^"}},
    };
    for (const Case& c : cases) {
        if (!c.lines.isEmpty())
            base::WriteTextLines(project(c.name), c.lines);
        QFile spoilt(folder.file("Italia/comuni.dbf"));
        ASSERT_TRUE(spoilt.open(QIODevice::WriteOnly));
        spoilt.write("spoilt");
        spoilt.close();
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project(c.name)).answerMsgBox(MsgBoxResult::Ok);
        ApriProgetto();
        ASSERT_EQ(dialogs.calls().size(), 2) << c.name;
        EXPECT_EQ(dialogs.calls().at(1).text, kFallback) << c.name;
        EXPECT_EQ(layerNames(*window.map), defaults) << c.name;
        EXPECT_EQ(bytes(folder.file("Italia/comuni.dbf")), pristineComuni) << c.name;
        EXPECT_EQ(window.title, "Pendova") << c.name;
        EXPECT_FALSE(GestionePrj::get().bolErroreProgetto);
        EXPECT_FALSE(GestionePrj::get().bolCaricamentoProgetto);
        EXPECT_FALSE(win::IsHourglass());
    }
    // The layer of the failed project has its pristine settings back.
    EXPECT_EQ(
        base::ProfileFile::load(supporto("laghi")).value("laghi", "SIMBOLO"),
        base::ProfileFile::load(folder.file("Supporto/default.pdv")).value("laghi", "SIMBOLO"));
}

TEST_F(Projects, RegionalSectionsOnlyShowTheirRegion) {
    base::WriteTextLines(project("veneto.pdv"),
                        {"[PDV]", "DBFCOMMONT=^", "[cmont_05]", "JOIN=-1^-1^-1^-1^-1^-1^",
                         "STRUCTJOIN =*^", "WORKSPACE=" + folder.file("Italia/05"),
                         "BASE=cmont_05.shp^cmont_05^", "SIMBOLO=2^0^0^56320^33554432^", "LABEL=*",
                         "TIPOCLASSIFICAZIONE=0", "CAMPO=I010^0^0^0^", "CLASSIFICAZIONE=0",
                         "OUTLINE=1", "VISIBILE=1", "[strano_99]",
                         "WORKSPACE=" + folder.file("Italia"), "BASE=laghi.shp^comu_99^"});
    bool guarded = false;
    QString codeDuringClick;
    window.onRegionClick = [&](int) {
        guarded = GestionePrj::get().bolCaricamentoProgetto;
        codeDuringClick = GestionePrj::get().strCodiceRegione;
    };
    CaricaTemaProgetto("cmont_05", project("veneto.pdv"));
    EXPECT_FALSE(GestionePrj::get().bolErroreProgetto);
    EXPECT_EQ(window.selectedRegion, 20); // VENETO
    EXPECT_TRUE(guarded);
    EXPECT_EQ(codeDuringClick, "00");
    EXPECT_EQ(ModPendova::get().CodiceIndicatore, "I000");
    EXPECT_TRUE(GestionePrj::get().bolIndicatoreDaProgetto);
    EXPECT_EQ(ini::get().strShpCommont, "cmont_05.shp");
    EXPECT_EQ(base::ReadTextLines(supporto("cmont_05")).at(0), "[cmont_05]");
    EXPECT_EQ(LeggiCampoIni("cmont_05", false), "00");
    EXPECT_EQ(LeggiCampoIni("cmont_05", true), "0");
}

TEST_F(Projects, SectionsWithoutBaseOrLabel) {
    base::WriteTextLines(project("p.pdv"), {"[PDV]", "[fiumi]", "LABEL=x", "VISIBILE=1", "[mari]",
                                           "WORKSPACE=" + folder.file("Italia"),
                                           "BASE=mari.shp^mari^", "CAMPO=_03004^7^5^Quota^"});
    CaricaTemaProgetto("fiumi", project("p.pdv"));
    EXPECT_EQ(base::ReadTextLines(supporto("fiumi")),
              QStringList({"[fiumi]", "STRUCTJOIN =", "LABEL=*", "VISIBILE=1"}));
    EXPECT_TRUE(GestionePrj::get().bolErroreProgetto) << "no layer of that name to show";
    GestionePrj::get().bolErroreProgetto = false;

    CaricaTemaProgetto("mari", project("p.pdv"));
    EXPECT_FALSE(GestionePrj::get().bolErroreProgetto);
    EXPECT_TRUE(base::ReadTextLines(supporto("mari")).contains("LABEL="));
    EXPECT_EQ(LeggiCampoIni("mari", false), "03");
    EXPECT_EQ(LeggiCampoIni("mari", true), "Quota");
}

TEST_F(Projects, ASavedLinkIsReplayedBeforeTheLayerIsAdded) {
    // An outside dBase table beside a path with an apostrophe, its extension in capitals.
    const QString source = elsewhere.path() + "/Sant'Anna";
    ASSERT_TRUE(QDir().mkpath(source));
    {
        auto db = data::Database::open(source, "dBase IV");
        db->execute("CREATE TABLE fonte (PRO_COM TEXT(6), ABITANTI INTEGER)");
        db->execute("INSERT INTO fonte VALUES ('023001', 1500), ('023002', NULL)");
    }
    ASSERT_TRUE(QFile::rename(source + "/fonte.dbf", source + "/fonte.DBF"));
    const QString structJoin = "-1,'PRO_COM','PRO_COM',10,'Alfanumerico',-1,'zPRO_COM','" +
                               RaddoppiaApici(source) +
                               "','fonte.DBF','Dbase IV;','/x','comu_05'^"
                               "-1,'ABITANTI','ABITANTI',4,'Numerico',0,'no','" +
                               RaddoppiaApici(source) + "','fonte.DBF','Dbase IV;','/x','comu_05'^";
    base::WriteTextLines(project("link.pdv"),
                        {"[PDV]", "[comu_05]",
                         "JOIN=" + source + "^fonte.DBF^fonte.DBF^PRO_COM^PRO_COM^comu_05^",
                         "STRUCTJOIN =" + structJoin, "WORKSPACE=" + folder.file("Italia/05"),
                         "BASE=comu_05.shp^comu_05^"});
    const QString table = folder.file("Italia/05/comu_05.dbf");
    const QByteArray before = bytes(table);
    CaricaTemaProgetto("comu_05", project("link.pdv"));
    EXPECT_FALSE(GestionePrj::get().bolErroreProgetto);
    EXPECT_TRUE(window.map->Layers().indexOf("comu_05") >= 0);
    EXPECT_EQ(bytes(folder.file("Italia/05/comu_05.bak")), before);
    auto db = data::Database::open(folder.file("Italia/05"), "dBase IV");
    const data::Recordset rs =
        db->openRecordset("SELECT PRO_COM, zPRO_COM, ABITANTI FROM comu_05 WHERE zPRO_COM IS "
                          "NOT NULL ORDER BY PRO_COM");
    EXPECT_EQ(rs.rows(), std::vector<QVariantList>(
                             {{"023001", "023001", 1500}, {"023002", "023002", QVariant()}}));
    EXPECT_TRUE(EsisteJoin("comu_05"));
    // The settings file keeps the link, so that saving the project saves it again.
    EXPECT_TRUE(base::ProfileFile::load(supporto("comu_05"))
                    .value("comu_05", "JOIN")
                    .startsWith(source + "^fonte.DBF^"));
}

TEST_F(Projects, AProjectWhoseLegendIsBeyondTheEditorsLimitsKeepsTheLayerWithItsSymbol) {
    QString rows;
    for (int i = 0; i < 100000; ++i)
        rows += QString("C%1^1^0^1^255^%1^0^%1^|").arg(i);
    base::WriteTextLines(project("enorme.pdv"),
                        {"[PDV]", "DBFCOMMONT=^", "[laghi]", "WORKSPACE=Italia",
                         "BASE=laghi.shp^laghi^", "SIMBOLO=2^0^0^16711680^0^",
                         "TIPOCLASSIFICAZIONE=4", "CAMPO=AREA^7^100000^AREA^",
                         "CLASSIFICAZIONE=" + rows, "VISIBILE=1"});
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile(project("enorme.pdv")).answerMsgBox(MsgBoxResult::Ok);
    ApriProgetto();
    // The file dialog, then one message: no "Overflow", no fallback to the default project.
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_TRUE(dialogs.calls().at(1).text.contains("100000 classi"))
        << dialogs.calls().at(1).text.toStdString();
    EXPECT_FALSE(GestionePrj::get().bolErroreProgetto);
    ASSERT_EQ(layerNames(*window.map), QStringList{"laghi"});
    EXPECT_FALSE(window.map->Layers("laghi").Renderer());
    EXPECT_EQ(window.map->Layers("laghi").Symbol().Color, 16711680);
    EXPECT_EQ(window.legend->classLabels(0).size(), 0);
}

// A saved link whose source is gone or is no table opens its layer without the linked
// fields, and the user is told once which layers and sources could not be linked.
TEST_F(Projects, LinksThatCannotBeMadeAgainAreToldInOneMessageAndTheProjectOpens) {
    const QString source = elsewhere.path() + "/fonti";
    ASSERT_TRUE(QDir().mkpath(source));
    {
        QFile garbage(source + "/rotta.dbf");
        ASSERT_TRUE(garbage.open(QIODevice::WriteOnly));
        garbage.write(QByteArray(300, '\x9c') + "non è una tabella");
    }
    auto link = [&](const QString& layer, const QString& file) {
        const QString structJoin = "-1,'PRO_COM','PRO_COM',10,'Alfanumerico',-1,'zPRO_COM','" +
                                   RaddoppiaApici(source) + "','" + file +
                                   "','Dbase IV;','/x','" + layer + "'^";
        return QStringList{'[' + layer + ']',
                           "JOIN=" + source + '^' + file + '^' + file + "^PRO_COM^PRO_COM^" +
                               layer + '^',
                           "STRUCTJOIN =" + structJoin,
                           "WORKSPACE=" + folder.file(layer == "comuni" ? "Italia" : "Italia/05"),
                           "BASE=" + layer + ".shp^" + layer + '^', "VISIBILE=1"};
    };
    base::WriteTextLines(project("collegamenti.pdv"),
                        QStringList{"[PDV]", "DBFCOMMONT=^"} + link("comu_05", "manca.dbf") +
                            link("comuni", "rotta.dbf"));
    const QByteArray comuni = bytes(folder.file("Italia/comuni.dbf"));
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile(project("collegamenti.pdv")).answerMsgBox(MsgBoxResult::Ok);
    ApriProgetto();

    EXPECT_EQ(layerNames(*window.map), QStringList({"comuni", "comu_05"}));
    EXPECT_EQ(window.title, "Pendova - collegamenti");
    EXPECT_EQ(bytes(folder.file("Italia/comuni.dbf")), comuni);
    EXPECT_FALSE(EsisteJoin("comuni"));
    EXPECT_FALSE(EsisteJoin("comu_05"));
    ASSERT_EQ(dialogs.calls().size(), 2);
    const auto& message = dialogs.calls()[1];
    EXPECT_EQ(message.icon, win::MsgBoxIcon::Exclamation);
    EXPECT_TRUE(message.text.startsWith("Alcuni collegamenti a tabelle esterne non sono stati "
                                        "ripristinati"))
        << message.text.toStdString();
    const struct {
        const char* layer;
        const char* file;
        const char* reason; // a part of the reason
    } expected[] = {{"comu_05", "manca.dbf", "il file non esiste"}, {"comuni", "rotta.dbf", ""}};
    for (const auto& e : expected) {
        const QString entry = QStringLiteral("- tema %1, fonte:\r\n%2\r\n(")
                                  .arg(e.layer, QDir::toNativeSeparators(source + '/' + e.file));
        EXPECT_TRUE(message.text.contains(entry)) << e.layer << "\n" << message.text.toStdString();
        EXPECT_TRUE(message.text.contains(e.reason)) << e.layer;
    }
    EXPECT_FALSE(win::IsHourglass());
}

// A project holds one section per map layer: a file of thousands of sections is refused with
// the reason, and the map stays as it was.
TEST_F(Projects, AProjectOfTooManyLayersIsRefusedAndTheMapStays) {
    const QStringList before = layerNames(*window.map);
    for (const int sections : {20000, 201}) {
        SCOPED_TRACE(sections);
        QStringList lines{"[PDV]", "DBFCOMMONT=^"};
        for (int i = 0; i < sections; ++i)
            lines << QStringLiteral("[tema%1]").arg(i) << "JOIN=-1^-1^-1^-1^-1^-1^"
                  << "STRUCTJOIN =*^" << "LABEL=*" << "TIPOCLASSIFICAZIONE=0"
                  << "CAMPO=0^0^0^0^" << "VISIBILE=0";
        base::WriteTextLines(project("molti.pdv"), lines);
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(project("molti.pdv")).answerMsgBox(MsgBoxResult::Ok);
        window.title = "Pendova";
        ApriProgetto();
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_EQ(dialogs.calls()[1].text,
                  QStringLiteral("Il progetto contiene %1 temi: un progetto ne può contenere al "
                                 "massimo 200.\r\nResta aperto il progetto corrente.")
                      .arg(sections));
        EXPECT_EQ(layerNames(*window.map), before);
        EXPECT_EQ(window.title, "Pendova");
        EXPECT_FALSE(QFile::exists(supporto("tema0")));
        EXPECT_FALSE(win::IsHourglass());
    }
}
