#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "platform/base/AtomicFile.h"
#include "services/DatabaseAppoggio.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "support/DamagedAccess.h"
#include "support/ScriptedDialogs.h"
#include "support/SqliteFixture.h"
#include "support/TempProgramFolder.h"

using namespace pdv;
using pdv::win::MsgBoxResult;

namespace {

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

QString accessFixture(const QString& name) {
    return QStringLiteral(PENDOVA_SHARED_FIXTURES_DIR) + QStringLiteral("/access/") + name;
}

// A dBase III table COD N(5), DESCR C(20) written byte by byte, as another program writes
// it: DESCR holds the bytes given, the header's language driver byte is `languageDriver`.
void rawDbf(const QString& path, quint8 languageDriver, const QList<QPair<int, QByteArray>>& rows) {
    QByteArray out(32, '\0');
    out[0] = 0x03;
    out[1] = 126;
    out[2] = 1;
    out[3] = 1;
    const int headerLength = 32 + 2 * 32 + 1;
    const int recordLength = 1 + 5 + 20;
    for (int i = 0; i < 4; ++i)
        out[4 + i] = char((rows.size() >> (8 * i)) & 0xFF);
    out[8] = char(headerLength & 0xFF);
    out[9] = char(headerLength >> 8);
    out[10] = char(recordLength);
    out[29] = char(languageDriver);
    auto field = [&](const char* name, char type, int width) {
        QByteArray d(32, '\0');
        d.replace(0, int(qstrlen(name)), name);
        d[11] = type;
        d[16] = char(width);
        out += d;
    };
    field("COD", 'N', 5);
    field("DESCR", 'C', 20);
    out += '\x0D';
    for (const auto& [cod, descr] : rows)
        out += ' ' + QByteArray::number(cod).rightJustified(5, ' ') + descr.leftJustified(20, ' ');
    out += '\x1A';
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(out);
}

// A program folder with the link tables and the layer table Italia/prova.dbf; outside
// sources lie elsewhere, in a folder whose name holds an apostrophe.
class JoinReplay : public ::testing::Test {
protected:
    void SetUp() override {
        ResetSharedState();
        ASSERT_TRUE(pdvtest::CopyShippedSupportDatabase(folder.path()));
        auto db = data::Database::open(folder.file("Italia"), "dBase IV");
        db->execute("CREATE TABLE prova (ID INTEGER, NOME TEXT(20))");
        db->execute("INSERT INTO prova VALUES (30, 'c'), (2, 'due'), (10, 'a'), (0, 'zero'), "
                    "(1, 'uno')");
        source = elsewhere.path() + "/Sant'Anna";
        ASSERT_TRUE(QDir().mkpath(source));
        table = folder.file("Italia/prova.dbf");
        pristine = bytes(table);
    }

    // A dBase source fonte.DBF: COD, DESCR, VAL.
    void dbaseSource(const QString& rows) {
        {
            auto db = data::Database::open(source, "dBase IV");
            db->execute("CREATE TABLE fonte (COD INTEGER, DESCR TEXT(20), VAL DOUBLE)");
            db->execute("INSERT INTO fonte VALUES " + rows);
        }
        QFile::rename(source + "/fonte.dbf", source + "/fonte.DBF");
    }
    // The saved structure of a source's fields: name, alias, type, included, conflict name.
    struct Campo {
        QString nome, alias;
        int tipo;
        bool incluso;
        QString conflitto;
    };
    void structure(const QString& file, const QString& tipo, const QList<Campo>& campi) {
        map::StringList& rows = GestionePrj::get().colStructJoin;
        rows = map::StringList();
        for (const Campo& c : campi)
            rows.AddString(RigaStructJoin({c.incluso ? -1 : 0, c.nome, c.alias, c.tipo,
                                           "Alfanumerico", c.conflitto.isEmpty() ? 0 : -1,
                                           c.conflitto.isEmpty() ? "no" : c.conflitto, source, file,
                                           tipo, folder.file("Italia"), "prova"}));
    }
    std::vector<QVariantList> rows(const QString& sql) {
        auto db = DatabaseAppoggio::Apri();
        return db->openRecordset(sql).rows();
    }
    long count(const char* table) { return long(rows(QString("SELECT * FROM ") + table).size()); }
    QStringList fieldsOfTable() {
        QStringList names;
        for (const auto& f :
             data::Database::open(folder.file("Italia"), "dBase IV")->tableDef("prova"))
            names << f.name;
        return names;
    }
    std::vector<QVariantList> layerRows(const QString& columns) {
        return data::Database::open(folder.file("Italia"), "dBase IV")
            ->openRecordset("SELECT " + columns + " FROM prova")
            .rows();
    }

    pdvtest::TempProgramFolder folder;
    QTemporaryDir elsewhere;
    QString source, table;
    QByteArray pristine;
};

TEST_F(JoinReplay, ADBaseSourceIsJoinedInTheLayersRecordOrder) {
    dbaseSource("(10, 'dieci', 1.5), (30, NULL, 3), (77, 'nessuno', 7)");
    structure("fonte.DBF", "Dbase IV;",
              {{"COD", "COD", 4, true, ""},
               {"DESCR", "DESCRIZ", 10, true, ""},
               {"VAL", "VAL", 7, false, ""}});
    ini::get().intIndiceTema = 4;
    EseguiJoinProgetto(source, "fonte.DBF", "fonte.DBF", "ID", "COD", "prova");

    EXPECT_EQ(fieldsOfTable(), QStringList({"ID", "NOME", "COD", "DESCRIZ"}));
    EXPECT_EQ(layerRows("ID, COD, DESCRIZ"),
              std::vector<QVariantList>({{30, 30, QVariant()},
                                         {2, QVariant(), QVariant()},
                                         {10, 10, "dieci"},
                                         {0, QVariant(), QVariant()},
                                         {1, QVariant(), QVariant()}}));
    EXPECT_EQ(bytes(folder.file("Italia/prova.bak")), pristine);
    const QString backup = QDir::toNativeSeparators(folder.file("Italia/prova.bak"));
    EXPECT_EQ(
        rows("SELECT * FROM CAMPIJOIN"),
        std::vector<QVariantList>({{"prova", "COD", 4, backup}, {"prova", "DESCRIZ", 4, backup}}));
    EXPECT_EQ(rows("SELECT * FROM LISTAJOIN"),
              std::vector<QVariantList>({{source, "fonte.DBF", "Copia", "ID", "COD", "prova"}}));
    EXPECT_EQ(count("STRUCTJOIN"), 3);
    EXPECT_TRUE(EsisteJoin("PROVA"));
    EXPECT_FALSE(QFile::exists(folder.file("Italia/temp.dbf")));

    // The saved rows come back as they were saved, apostrophes and all.
    const map::StringList saved = GestionePrj::get().colStructJoin;
    LeggiStructJoin("prova");
    EXPECT_EQ(GestionePrj::get().colStructJoin.items(), saved.items());
}

TEST_F(JoinReplay, ADBaseSourceIsReadInItsOwnCodePage) {
    struct Case {
        const char* name;
        quint8 languageDriver;
        QByteArray descr; // "Agliè" in the source's code page
        QByteArray cpg;   // empty: none
    };
    const Case cases[] = {
        {"UTF-8 with its .cpg", 0x57, "Agli\xC3\xA8", "UTF-8"},
        // After the UTF-8 source: its .cpg must not stay with the copy.
        {"DOS 850 without .cpg", 0x02, "Agli\x8A", {}},
        {"DOS 437 without .cpg", 0x01, "Agli\x8A", {}},
        {"Windows-1252 without .cpg", 0x57, "Agli\xE8", {}},
        {"no language driver, no .cpg", 0x00, "Agli\xE8", {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QFile::remove(source + "/fonte.cpg");
        rawDbf(source + "/fonte.dbf", c.languageDriver, {{10, c.descr}});
        if (!c.cpg.isEmpty()) {
            QFile cpg(source + "/fonte.cpg");
            ASSERT_TRUE(cpg.open(QIODevice::WriteOnly));
            cpg.write(c.cpg);
        }
        {
            QFile t(table);
            ASSERT_TRUE(t.open(QIODevice::WriteOnly));
            t.write(pristine);
        }
        SvuotaTabelleJoin();
        structure("fonte.dbf", "Dbase IV;",
                  {{"COD", "COD", 4, true, ""}, {"DESCR", "DESCR", 10, true, ""}});
        EseguiJoinProgetto(source, "fonte.dbf", "fonte.dbf", "ID", "COD", "prova");
        EXPECT_EQ(layerRows("ID, DESCR"),
                  std::vector<QVariantList>({{30, QVariant()},
                                             {2, QVariant()},
                                             {10, QString::fromUtf8("Agliè")},
                                             {0, QVariant()},
                                             {1, QVariant()}}));
    }
}

TEST_F(JoinReplay, AMountainCommunityLayerIsJoinedIntoItsFoldersBaseTable) {
    dbaseSource("(10, 'dieci', 1.5)");
    ASSERT_TRUE(QDir().mkpath(folder.file("Italia/05")));
    {
        auto db = data::Database::open(folder.file("Italia/05"), "dBase IV");
        for (const char* t : {"combase", "cmont_05"}) {
            db->execute(QString("CREATE TABLE %1 (ID INTEGER)").arg(t));
            db->execute(QString("INSERT INTO %1 VALUES (10), (20)").arg(t));
        }
    }
    const QByteArray base = bytes(folder.file("Italia/05/combase.dbf"));
    const QByteArray own = bytes(folder.file("Italia/05/cmont_05.dbf"));
    map::StringList& saved = GestionePrj::get().colStructJoin;
    saved = map::StringList();
    saved.AddString(
        RigaStructJoin({-1, "DESCR", "DESCR", 10, "Alfanumerico", 0, "no", source, "fonte.DBF",
                        "Dbase IV;", folder.file("Italia/05"), "CMONT_05"}));
    saved.AddString(RigaStructJoin({-1, "COD", "COD", 4, "Numerico", 0, "no", source, "fonte.DBF",
                                    "Dbase IV;", folder.file("Italia/05"), "CMONT_05"}));
    EseguiJoinProgetto(source, "fonte.DBF", "fonte.DBF", "ID", "COD", "CMONT_05");

    EXPECT_EQ(data::Database::open(folder.file("Italia/05"), "dBase IV")
                  ->openRecordset("SELECT ID, DESCR, COD FROM combase")
                  .rows(),
              std::vector<QVariantList>({{10, "dieci", 10}, {20, QVariant(), QVariant()}}));
    EXPECT_EQ(bytes(folder.file("Italia/05/combase.bak")), base);
    EXPECT_EQ(bytes(folder.file("Italia/05/cmont_05.dbf")), own);
    EXPECT_EQ(rows("SELECT CAMPOAGGIUNTO, PATH FROM CAMPIJOIN"),
              std::vector<QVariantList>(
                  {{"DESCR", QDir::toNativeSeparators(folder.file("Italia/05/combase.bak"))},
                   {"COD", QDir::toNativeSeparators(folder.file("Italia/05/combase.bak"))}}));
    EXPECT_TRUE(EsisteJoin("cmont_05"));
}

TEST_F(JoinReplay, ATextSourceBringsItsIncludedColumnsUnderTheirNames) {
    QFile f(source + "/dati.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COD,DESCR,QUOTA\r\n30,\"Sant'Anna\",\"12,5\"\r\n10,Roma,\r\n");
    f.close();
    structure("dati.txt", "Text;",
              {{"COD", "COD", 4, true, ""},
               {"DESCR", "DESCRIZ", 10, true, ""},
               {"QUOTA", "QUOTA", 7, false, ""}});
    EseguiJoinProgetto(source, "dati.txt", "dati.txt", "ID", "COD", "prova");
    EXPECT_EQ(fieldsOfTable(), QStringList({"ID", "NOME", "COD", "DESCRIZ"}));
    EXPECT_EQ(
        layerRows("ID, DESCRIZ"),
        std::vector<QVariantList>(
            {{30, "Sant'Anna"}, {2, QVariant()}, {10, "Roma"}, {0, QVariant()}, {1, QVariant()}}));
    EXPECT_EQ(Utility::get().strNomiCampi, QStringList({"COD", "DESCR", "QUOTA", ""}));
    EXPECT_EQ(count("CAMPIJOIN"), 2);
    EXPECT_FALSE(QFile::exists(folder.file("Italia/Copia.txt"))) << "the copy goes at the end";
}

TEST_F(JoinReplay, ATextSourceIsReadAsTheSchemaIniBesideItSays) {
    auto write = [](const QString& path, const QByteArray& text) {
        QFile f(path);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text);
    };
    write(source + "/dati.txt", "30|uno\r\n10|due\r\n");
    write(source + "/schema.ini", "[altro.txt]\r\nFormat=TabDelimited\r\n[DATI.TXT]\r\n"
                                  "Format=Delimited(|)\r\nColNameHeader=False\r\n"
                                  "Col1=COD Long\r\nCol2=DESCR Text\r\n");
    structure("dati.txt", "Text;", {{"COD", "COD", 4, true, ""}, {"DESCR", "DESCR", 10, true, ""}});
    EseguiJoinProgetto(source, "dati.txt", "dati.txt", "ID", "COD", "prova");
    EXPECT_EQ(layerRows("ID, COD, DESCR"),
              std::vector<QVariantList>({{30, 30, "uno"},
                                         {2, QVariant(), QVariant()},
                                         {10, 10, "due"},
                                         {0, QVariant(), QVariant()},
                                         {1, QVariant(), QVariant()}}));

    // A later source without a format of its own is not read with the earlier one's.
    {
        QFile t(table);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(pristine);
    }
    SvuotaTabelleJoin();
    write(source + "/piano.txt", "COD,DESCR\r\n1,primo\r\n");
    structure("piano.txt", "Text;",
              {{"COD", "COD", 4, true, ""}, {"DESCR", "DESCR", 10, true, ""}});
    EseguiJoinProgetto(source, "piano.txt", "piano.txt", "ID", "COD", "prova");
    EXPECT_EQ(layerRows("ID, COD, DESCR"), std::vector<QVariantList>({{30, QVariant(), QVariant()},
                                                                      {2, QVariant(), QVariant()},
                                                                      {10, QVariant(), QVariant()},
                                                                      {0, QVariant(), QVariant()},
                                                                      {1, 1, "primo"}}));
}

TEST_F(JoinReplay, AnAccessTableIsJoinedUnderItsConflictName) {
    if (!QFile::exists(accessFixture("indexTestV2003.mdb")))
        GTEST_SKIP() << "Access fixtures not found in " << accessFixture("").toStdString()
                     << ": the shared fixtures folder is absent";
    source = QDir::cleanPath(accessFixture(""));
    structure("", "Microsoft Access",
              {{"id", "id", 4, true, "zid"}, {"data", "data", 10, true, ""}});
    EseguiJoinProgetto(source, "indexTestV2003.mdb", "Table2", "ID", "id", "prova");
    EXPECT_EQ(fieldsOfTable(), QStringList({"ID", "NOME", "zid", "data"}));
    EXPECT_EQ(layerRows("ID, zid, data"), std::vector<QVariantList>({{30, QVariant(), QVariant()},
                                                                     {2, 2, "foo2"},
                                                                     {10, QVariant(), QVariant()},
                                                                     {0, 0, "foo0"},
                                                                     {1, 1, "foo1"}}));
    EXPECT_EQ(rows("SELECT NOMETABELLA FROM LISTAJOIN"), std::vector<QVariantList>({{"Table2"}}));
}

TEST_F(JoinReplay, ARepeatedKeyIsRefusedAndChangesNothing) {
    dbaseSource("(10, 'dieci', 1), (10, 'ancora', 2)");
    structure("fonte.DBF", "Dbase IV;", {{"COD", "COD", 4, true, ""}});
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    EseguiJoinProgetto(source, "fonte.DBF", "fonte.DBF", "ID", "COD", "prova");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text,
              "Impossibile collegare le tabelle.\r\nValori non unici nel campo da collegare.");
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    EXPECT_EQ(dialogs.calls()[0].icon, win::MsgBoxIcon::Critical);
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_FALSE(QFile::exists(folder.file("Italia/prova.bak")));
    EXPECT_FALSE(QFile::exists(folder.file("Italia/temp.dbf")));
    EXPECT_EQ(count("STRUCTJOIN") + count("CAMPIJOIN") + count("LISTAJOIN"), 0);
}

TEST_F(JoinReplay, AFailureAtAnyStepLeavesFilesAndLinkTablesAsTheyWere) {
    dbaseSource("(10, 'dieci', 1)");
    structure("fonte.DBF", "Dbase IV;", {{"COD", "COD", 4, true, ""}});
    {
        QFile old(folder.file("Italia/prova.bak"));
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write("vecchio");
    }
    const QString failed = "Collegamento con tabella esterna fallito.";
    struct Case {
        const char* step;
        long number;
        QString message;
    };
    const Case cases[] = {
        {"struttura", err::DbGeneric, {}}, {"sorgente", 75, failed},
        {"cartella", err::DbGeneric, {}},  {"appoggio", err::DbTableLocked, {}},
        {"joinmdb", 3061, failed},         {"join", err::DbGeneric, {}},
        {"campijoin", err::DbGeneric, {}}, {"listajoin", err::DbGeneric, {}},
        {"backup", err::DbGeneric, {}},    {"scambio", 75, failed},
        {"conferma", err::DbGeneric, {}},
    };
    for (const Case& c : cases) {
        ImpostaSondaJoinProgetto([&](const char* step) {
            if (QLatin1String(step) == QLatin1String(c.step))
                throw AppError(c.number, "guasto");
        });
        pdvtest::ScriptedDialogs dialogs;
        if (!c.message.isEmpty())
            dialogs->answerMsgBox(MsgBoxResult::Ok);
        EseguiJoinProgetto(source, "fonte.DBF", "fonte.DBF", "ID", "COD", "prova");
        ImpostaSondaJoinProgetto({});
        if (!c.message.isEmpty()) {
            ASSERT_EQ(dialogs.calls().size(), 1) << c.step;
            EXPECT_EQ(dialogs.calls()[0].text, c.message) << c.step;
        }
        EXPECT_EQ(bytes(table), pristine) << c.step;
        EXPECT_EQ(bytes(folder.file("Italia/prova.bak")), "vecchio") << c.step;
        EXPECT_FALSE(QFile::exists(folder.file("Italia/temp.dbf"))) << c.step;
        EXPECT_FALSE(QFile::exists(folder.file("Italia/prova.bak.precedente"))) << c.step;
        EXPECT_EQ(count("STRUCTJOIN") + count("CAMPIJOIN") + count("LISTAJOIN"), 0) << c.step;
    }
    // Without a fault the same replay goes through.
    EseguiJoinProgetto(source, "fonte.DBF", "fonte.DBF", "ID", "COD", "prova");
    EXPECT_EQ(bytes(folder.file("Italia/prova.bak")), pristine);
    EXPECT_EQ(count("LISTAJOIN"), 1);
    // The older backup goes, under whatever name it was removed.
    base::WaitForFilesRemovedLater();
    EXPECT_TRUE(QDir(folder.file("Italia"))
                    .entryList({"*prova.bak?*"}, QDir::Files | QDir::Hidden)
                    .isEmpty());
}

TEST_F(JoinReplay, EachErrorAfterTheSwapShowsItsMessageAndPutsTheTableBack) {
    dbaseSource("(10, 'dieci', 1)");
    structure("fonte.DBF", "Dbase IV;", {{"COD", "COD", 4, true, ""}});
    using Icon = win::MsgBoxIcon;
    struct Message {
        QString text;
        Icon icon;
    };
    const QString failed = "Collegamento con tabella esterna fallito.";
    const std::pair<long, QList<Message>> cases[] = {
        {3061, {{failed, Icon::Information}}},
        {75, {{failed, Icon::Information}}},
        {3016, {{"guasto", Icon::None}}},
        {3063,
         {{"Campo di destinazione esistente", Icon::None},
          {"3063  Imposibile eseguire collegamento.", Icon::Critical}}},
        {3382,
         {{"Si è verificato un errore nel collegamento tra le tabelle. Il programma "
           "ripristinerà il Database di partenza.",
           Icon::Critical}}},
        {3146, {}},
    };
    for (const auto& [number, messages] : cases) {
        ImpostaSondaJoinProgetto([number = number](const char* step) {
            if (QLatin1String(step) == QLatin1String("conferma"))
                throw AppError(number, "guasto");
        });
        pdvtest::ScriptedDialogs dialogs;
        for (qsizetype i = 0; i < messages.size(); ++i)
            dialogs->answerMsgBox(MsgBoxResult::Ok);
        EseguiJoinProgetto(source, "fonte.DBF", "fonte.DBF", "ID", "COD", "prova");
        ImpostaSondaJoinProgetto({});
        ASSERT_EQ(dialogs.calls().size(), messages.size()) << number;
        for (qsizetype i = 0; i < messages.size(); ++i) {
            EXPECT_EQ(dialogs.calls()[i].text, messages[i].text) << number;
            EXPECT_EQ(dialogs.calls()[i].icon, messages[i].icon) << number;
            EXPECT_EQ(dialogs.calls()[i].title, "Pendova") << number;
        }
        EXPECT_EQ(bytes(table), pristine) << number;
        EXPECT_FALSE(QFile::exists(folder.file("Italia/prova.bak"))) << number;
        EXPECT_EQ(count("STRUCTJOIN") + count("CAMPIJOIN") + count("LISTAJOIN"), 0) << number;
    }
}

TEST_F(JoinReplay, ATextSourceThatLostASavedColumnFailsAndChangesNothing) {
    QFile f(source + "/dati.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COD,ALTRO\r\n30,a\r\n");
    f.close();
    structure("dati.txt", "Text;",
              {{"COD", "COD", 4, true, ""}, {"DESCR", "DESCRIZ", 10, true, ""}});
    // The engine's own failure reaches the replay's message, not a missing work table.
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    EseguiJoinProgetto(source, "dati.txt", "dati.txt", "ID", "COD", "prova");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "Collegamento con tabella esterna fallito.");
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_EQ(count("CAMPIJOIN") + count("LISTAJOIN"), 0);
    EXPECT_FALSE(QFile::exists(folder.file("Italia/joinmdb.dbf")));
    EXPECT_FALSE(QFile::exists(folder.file("Italia/Copia.txt")));
}

// A project whose saved link names a damaged Access file aborted the program as it opened;
// now the replay of that link ends as for any other failure of the source: quietly, with the
// layer table as it was, and the project goes on loading.
TEST_F(JoinReplay, ADamagedAccessSourceEndsTheReplayQuietly) {
    if (pdvtest::SharedAccessFile("indexTestV2003.mdb").isEmpty())
        GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
    pdvtest::ShortAccessTimeLimit limit;
    for (const pdvtest::DamagedAccessCase& c : pdvtest::DamagedAccessCases()) {
        ASSERT_TRUE(pdvtest::WriteDamagedAccessFile(c.damage, source + "/danno.mdb")) << c.name;
        structure("", "Microsoft Access", {{"id", "id", 4, true, "zid"}});
        pdvtest::ScriptedDialogs dialogs;
        EseguiJoinProgetto(source, "danno.mdb", "Table2", "ID", "id", "prova");
        EXPECT_TRUE(dialogs.calls().empty()) << c.name;
        EXPECT_EQ(bytes(table), pristine) << c.name;
        EXPECT_EQ(count("CAMPIJOIN") + count("LISTAJOIN"), 0) << c.name;
        EXPECT_FALSE(QFile::exists(folder.file("Italia/prova.bak"))) << c.name;
    }
}

TEST_F(JoinReplay, AMissingSourceEndsTheReplayQuietly) {
    structure("fonte.DBF", "Dbase IV;", {{"COD", "COD", 4, true, ""}});
    EseguiJoinProgetto(source, "fonte.DBF", "fonte.DBF", "ID", "COD", "prova");
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_EQ(count("STRUCTJOIN"), 0);
}

} // namespace
