// Names and paths read from project and settings files: a name that would make the program
// write outside its folders refuses the project before anything is written, a file that is
// no project is refused alike, and folders inside the program folder are kept relative to it
// so that the folder can move.
#include <gtest/gtest.h>

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

#include "FakeMainWindow.h"
#include "platform/data/Database.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/CaricaTemaProgetto.h"
#include "services/FileProgetto.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/NomiPercorsi.h"
#include "services/Utility.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

using namespace pdv;
using pdv::win::MsgBoxResult;

namespace {

// A refused project leaves the map as it was, and the message says so.
const QString kRefused =
    "Il progetto non può essere aperto.\r\nResta aperto il progetto corrente.";

// Every file under a folder with a digest of its bytes.
QMap<QString, QByteArray> snapshot(const QString& root) {
    QMap<QString, QByteArray> files;
    QDirIterator it(root, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDir base(root);
    while (it.hasNext()) {
        const QString path = it.next();
        QFile f(path);
        f.open(QIODevice::ReadOnly);
        files.insert(base.relativeFilePath(path),
                     QCryptographicHash::hash(f.readAll(), QCryptographicHash::Md5));
    }
    return files;
}

QStringList layerNames(const map::MapControl& map) {
    QStringList names;
    for (int i = 0; i < map.Layers().Count(); ++i)
        names.append(map.Layers(i).Name());
    return names;
}

class ProjectNames : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        CaricaProgettoDefault();
    }
    QString project(const QString& name) const { return elsewhere.path() + '/' + name; }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    pdvtest::FakeMainWindow window;
    QTemporaryDir elsewhere;
};

} // namespace

TEST(NomeSemplice, OnlyBareNamesNameFiles) {
    for (const char* good : {"comuni", "cmont_05", "COMU_19", "c02s", "-1", "laghi.shp",
                             "Sant'Anna", "nome con spazi"})
        EXPECT_TRUE(NomeSemplice(good)) << good;
    for (const char* bad : {"", " ", "../victim", "..\\victim", "..", "a/b", "a\\b", "C:victim",
                            "C:\\victim", "/etc/passwd", "x..y", "a\tb"})
        EXPECT_FALSE(NomeSemplice(bad)) << bad;
}

TEST_F(ProjectNames, AProjectThatNamesFilesOutsideTheirFoldersIsRefusedAndNothingIsWritten) {
    // A link source, and a table outside the layer folder that a link could rewrite.
    const QString source = elsewhere.path() + "/fonte";
    ASSERT_TRUE(QDir().mkpath(source));
    {
        auto db = data::Database::open(source, "dBase IV");
        db->execute("CREATE TABLE fonte (PRO_COM TEXT(6), ABITANTI INTEGER)");
        db->execute("INSERT INTO fonte VALUES ('023001', 1500)");
    }
    ASSERT_TRUE(QFile::copy(folder.file("Italia/05/comu_05.dbf"), folder.file("victim.dbf")));
    const QString structJoin = "-1,'PRO_COM','PRO_COM',10,'Alfanumerico',-1,'zPRO_COM','" + source +
                               "','fonte.dbf','Dbase IV;','/x','../victim'^";
    const QString italia = folder.file("Italia");
    struct Case {
        const char* what;
        QStringList lines;
    };
    const Case cases[] = {
        {"a section that climbs out of Supporto",
         {"[PDV]", "[../victim]", "WORKSPACE=" + italia, "BASE=laghi.shp^laghi^", "VISIBILE=1"}},
        {"a section with backslashes",
         {"[PDV]", "[..\\..\\victim]", "WORKSPACE=" + italia, "BASE=laghi.shp^laghi^"}},
        {"a section with a drive", {"[PDV]", "[C:victim]", "BASE=laghi.shp^laghi^"}},
        {"a layer name with a folder",
         {"[PDV]", "[laghi]", "WORKSPACE=" + italia, "BASE=laghi.shp^../Italia/laghi^"}},
        {"a shapefile name with a folder",
         {"[PDV]", "[laghi]", "WORKSPACE=" + italia, "BASE=../laghi.shp^laghi^"}},
        {"a linked layer outside the layer folder",
         {"[PDV]", "[comu_05]",
          "JOIN=" + source + "^fonte.dbf^fonte.dbf^PRO_COM^PRO_COM^../victim^",
          "STRUCTJOIN =" + structJoin, "WORKSPACE=" + folder.file("Italia/05"),
          "BASE=comu_05.shp^comu_05^"}},
        {"a statistics table outside its folder",
         {"[PDV]", "DBFCOMMONT=../05/c02s05^", "[laghi]", "WORKSPACE=" + italia,
          "BASE=laghi.shp^laghi^"}},
        {"an empty file", {}},
        {"a file without sections", {"questo non è un progetto", "EXTENT=1^2^3^4^"}},
        {"a file without its main section",
         {"[laghi]", "WORKSPACE=" + italia, "BASE=laghi.shp^laghi^"}},
    };
    const QStringList layers = layerNames(*window.map);
    const map::MapRectObj extent = window.map->Extent();
    window.title = "Pendova - prima";
    for (const Case& c : cases) {
        const QString file = project("p.pdv");
        base::WriteTextLines(file, c.lines);
        const auto before = snapshot(folder.path());
        Utility::get().bolProgettoModificato = true;
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerFile(file).answerMsgBox(MsgBoxResult::Ok);
        ApriProgetto();
        ASSERT_EQ(dialogs.calls().size(), 2) << c.what;
        EXPECT_EQ(dialogs.calls().at(1).text, kRefused) << c.what;
        EXPECT_EQ(snapshot(folder.path()), before) << c.what;
        EXPECT_FALSE(QFile::exists(folder.file("victim.ini"))) << c.what;
        EXPECT_FALSE(QFile::exists(folder.file("victim.bak"))) << c.what;
        // The project on the map stays, and all that tells of it.
        EXPECT_EQ(layerNames(*window.map), layers) << c.what;
        EXPECT_EQ(window.map->Extent(), extent) << c.what;
        EXPECT_EQ(window.title, "Pendova - prima") << c.what;
        EXPECT_TRUE(Utility::get().bolProgettoModificato) << c.what;
        EXPECT_FALSE(win::IsHourglass()) << c.what;
    }
}

TEST_F(ProjectNames, ASectionOrALinkWithAPathIsRefusedWhereverItComesFrom) {
    ASSERT_TRUE(QFile::copy(folder.file("Italia/05/comu_05.dbf"), folder.file("victim.dbf")));
    base::WriteTextLines(project("p.pdv"), {"[PDV]", "[../victim]", "BASE=laghi.shp^laghi^"});
    const auto before = snapshot(folder.path());
    CaricaTemaProgetto("../victim", project("p.pdv"));
    EXPECT_TRUE(GestionePrj::get().bolErroreProgetto);
    EXPECT_EQ(snapshot(folder.path()), before);
    GestionePrj::get().bolErroreProgetto = false;

    // The replay itself takes no linked layer that names another folder.
    GestionePrj::get().colStructJoin = DividiCaret(
        "-1,'PRO_COM','PRO_COM',10,'Alfanumerico',-1,'zPRO_COM','/x','f.dbf','Dbase IV;','/x',"
        "'../victim'^");
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    EseguiJoinProgetto(elsewhere.path(), "f.dbf", "f.dbf", "PRO_COM", "PRO_COM", "../victim");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls().at(0).text, "Collegamento con tabella esterna fallito.");
    EXPECT_EQ(snapshot(folder.path()), before);
}

TEST_F(ProjectNames, APathKeptInAFileIsFoundWhereverTheProgramFolderNowLies) {
    const QString app = folder.path();
    // An older place of this program folder, gone now, and another copy still there.
    QTemporaryDir other;
    ASSERT_TRUE(QDir().mkpath(other.path() + "/Supporto"));
    ASSERT_TRUE(QDir().mkpath(other.path() + "/Italia/05"));
    // A folder of the user's own that happens to be called Italia.
    ASSERT_TRUE(QDir().mkpath(elsewhere.path() + "/Italia/05"));
    const std::pair<QString, QString> cases[] = {
        {"Italia", app + "/Italia"},
        {"italia/05", app + "/Italia/05"},
        {"Italia\\05", app + "/Italia/05"},
        {app + "/Italia/05", app + "/Italia/05"},
        {"/non/esiste/piu/Pendova/Italia/05", app + "/Italia/05"},
        {"/non/esiste/piu/Pendova/italia", app + "/Italia"},
        {"C:\\Programmi\\Pendova\\Italia\\05", app + "/Italia/05"},
        {"/non/esiste/piu/Pendova/dati", app + "/dati"},
        {other.path() + "/Italia/05", app + "/Italia/05"},
        {elsewhere.path() + "/Italia/05", elsewhere.path() + "/Italia/05"},
        {elsewhere.path(), elsewhere.path()},
        {"", ""},
    };
    for (const auto& [stored, expected] : cases)
        EXPECT_EQ(PercorsoSalvato(stored), expected) << stored.toStdString();

    // Written relative to the program folder when inside it, as they are otherwise.
    EXPECT_EQ(PercorsoDaSalvare(app + "/Italia/05"), "Italia/05");
    EXPECT_EQ(PercorsoDaSalvare(app + "/Italia"), "Italia");
    EXPECT_EQ(PercorsoDaSalvare(elsewhere.path()), elsewhere.path());
    EXPECT_EQ(PercorsoDaSalvare(app + "x/Italia"), app + "x/Italia");
}

TEST_F(ProjectNames, SettingsFilesKeepTheLayerFolderRelativeToTheProgramFolder) {
    // The default project, and a project written where the program folder used to be.
    EXPECT_EQ(base::ProfileFile::load(folder.file("Supporto/laghi.ini")).value("laghi", "WORKSPACE"),
              "Italia");
    base::WriteTextLines(project("vecchio.pdv"),
                        {"[PDV]", "[cmont_05]", "WORKSPACE=/non/esiste/piu/Pendova/Italia/05",
                         "BASE=cmont_05.shp^cmont_05^", "SIMBOLO=2^0^0^56320^33554432^",
                         "VISIBILE=1"});
    CaricaTemaProgetto("cmont_05", project("vecchio.pdv"));
    ASSERT_FALSE(GestionePrj::get().bolErroreProgetto);
    EXPECT_EQ(window.map->Layers("cmont_05").File(), folder.file("Italia/05/cmont_05"));
    EXPECT_EQ(
        base::ProfileFile::load(folder.file("Supporto/cmont_05.ini")).value("cmont_05", "WORKSPACE"),
        "Italia/05");

    // A layer that lies elsewhere keeps its absolute folder.
    for (const char* ext : {".shp", ".shx", ".dbf"})
        ASSERT_TRUE(QFile::copy(folder.file(QString("Italia/laghi") + ext),
                                elsewhere.path() + "/miei" + ext));
    base::WriteTextLines(project("miei.pdv"), {"[PDV]", "[miei]", "WORKSPACE=" + elsewhere.path(),
                                              "BASE=miei.shp^miei^", "VISIBILE=1"});
    CaricaTemaProgetto("miei", project("miei.pdv"));
    ASSERT_FALSE(GestionePrj::get().bolErroreProgetto);
    EXPECT_EQ(base::ProfileFile::load(folder.file("Supporto/miei.ini")).value("miei", "WORKSPACE"),
              elsewhere.path());

    // The whole-file writer too.
    ScriviIniTema("cmont_05", true);
    EXPECT_EQ(
        base::ProfileFile::load(folder.file("Supporto/cmont_05.ini")).value("cmont_05", "WORKSPACE"),
        "Italia/05");
}

TEST_F(ProjectNames, ADamagedDefaultProjectLoadsWhatLoadsAndNamesWhatDoesNot) {
    while (window.map->Layers().Count() > 0)
        window.map->Layers().Remove(0);
    ASSERT_TRUE(QFile::remove(folder.file("Italia/laghi.shx")));
    {
        QFile shp(folder.file("Italia/fiumi.shp"));
        ASSERT_TRUE(shp.open(QIODevice::WriteOnly));
        shp.write(QByteArray(200, 'x'));
    }
    const QList<TemaEscluso> esclusi = CaricaProgettoDefault();
    ASSERT_EQ(esclusi.size(), 2);
    // In the order of the project's sections.
    EXPECT_EQ(esclusi.at(0).tema, "laghi");
    EXPECT_EQ(esclusi.at(1).tema, "fiumi");
    for (const TemaEscluso& e : esclusi)
        EXPECT_FALSE(e.motivo.isEmpty()) << e.tema.toStdString();
    EXPECT_EQ(window.map->Layers().Count(), 11);
    EXPECT_EQ(window.map->Layers().indexOf("laghi"), -1);
    EXPECT_EQ(window.legend->entryCount(), 11);
    const QString text = MessaggioTemiEsclusi(esclusi);
    EXPECT_TRUE(text.contains("\r\n- fiumi: ")) << text.toStdString();
    EXPECT_TRUE(text.contains("\r\n- laghi: ")) << text.toStdString();

    // Without its default project the map stays empty, and that is said too.
    while (window.map->Layers().Count() > 0)
        window.map->Layers().Remove(0);
    ASSERT_TRUE(QFile::remove(folder.file("Supporto/default.pdv")));
    const QList<TemaEscluso> none = CaricaProgettoDefault();
    ASSERT_EQ(none.size(), 1);
    EXPECT_EQ(none.at(0).tema, "progetto iniziale");
    EXPECT_EQ(window.map->Layers().Count(), 0);
}
