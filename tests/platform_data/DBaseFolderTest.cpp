#include <QDate>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/FolderFiles.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"
#include "support/WriteFaults.h"

using dbftest::Field;
using dbftest::FileBytes;
using dbftest::ReadDbf;
using pdv::AppError;
using pdv::data::Database;
using pdv::data::FieldDef;
using pdv::data::FieldType;
using pdv::data::Recordset;
using pdvtest::errorOf;

namespace {

const QList<Field> kComuniFields = {
    {"NOME", 'C', 30}, {"PRO_COM", 'N', 6},   {"POP", 'N', 9},      {"AREA", 'N', 12, 3},
    {"CAPOL", 'L', 1}, {"ISTITUITO", 'D', 8}, {"PROG_MONT", 'C', 5}};

const QList<QStringList> kComuniRows = {
    {"Aosta", "7003", "34052", "21.370", "T", "1861-03-17", "02001"},
    {"Città di Castello", "54013", "40567", "387.320", "F", "", "10002"},
    {"Forlì", "40012", "118000", "228.190", "T", "1861-03-17", ""},
    {"Cantù", "13041", "40000", "23.200", "", "2000-01-01", "03005"},
    {"Valle d'Aosta", "1", "", "", "F", "", "02001"},
};

class DBaseFolder : public ::testing::Test {
protected:
    void SetUp() override {
        dbftest::MakePointShapefile(file("comuni.shp"), kComuniFields, kComuniRows);
        dbftest::MakeDbf(file("combase.dbf"),
                         {{"PROG_MONT", 'C', 5}, {"NOME", 'C', 40}, {"N_COMUNI", 'N', 4}},
                         {{"02001", "Comunità montana Grand Combin", "12"},
                          {"10002", "Comunità montana Alta Umbria", "6"},
                          {"03005", "Comunità montana Lario", "9"}});
        shp = FileBytes(file("comuni.shp"));
        shx = FileBytes(file("comuni.shx"));
    }

    QString file(const QString& name) const { return folder.file(name); }
    std::unique_ptr<Database> open(bool readOnly = false) {
        return Database::open(folder.path(), "dBase IV", readOnly);
    }
    QList<QStringList> column(const QString& sql) {
        Recordset rs = open()->openRecordset(sql);
        QList<QStringList> rows;
        for (const QVariantList& r : rs.rows()) {
            QStringList row;
            for (const QVariant& v : r)
                row << v.toString();
            rows << row;
        }
        return rows;
    }

    pdvtest::TempProgramFolder folder;
    QByteArray shp, shx;
};

TEST_F(DBaseFolder, TablesAreTheFilesWithTheirFieldTypes) {
    for (const char* connect : {"dBase IV", "DBASE IV", "dBASE III", "Dbase IV;"})
        EXPECT_EQ(Database::open(folder.path(), connect)->kind(), Database::Kind::DBase) << connect;
    auto db = open();
    EXPECT_EQ(db->tableNames(), (QStringList{"combase", "comuni"}));
    EXPECT_TRUE(db->hasTable("COMUNI.DBF"));
    const QList<FieldDef> expected = {
        {"NOME", FieldType::Text, 30},    {"PRO_COM", FieldType::Long, 6},
        {"POP", FieldType::Long, 9},      {"AREA", FieldType::Double, 12, 3},
        {"CAPOL", FieldType::Boolean, 1}, {"ISTITUITO", FieldType::Date, 8},
        {"PROG_MONT", FieldType::Text, 5}};
    EXPECT_EQ(db->tableDef("Comuni"), expected);

    Recordset rs = db->openRecordset("SELECT * FROM comuni.dbf");
    EXPECT_EQ(rs.fields(), expected);
    ASSERT_EQ(rs.recordCount(), 5);
    EXPECT_EQ(rs.text("NOME"), "Aosta");
    EXPECT_EQ(rs.value("PRO_COM"), QVariant(7003));
    EXPECT_DOUBLE_EQ(rs.value("AREA").toDouble(), 21.37);
    EXPECT_EQ(rs.value("CAPOL"), QVariant(-1));
    EXPECT_EQ(rs.value("ISTITUITO"), QVariant(QDate(1861, 3, 17)));
    rs.setAbsolutePosition(3);
    EXPECT_TRUE(rs.value("CAPOL").isNull());
    rs.moveLast();
    EXPECT_EQ(rs.text("NOME"), "Valle d'Aosta");
    EXPECT_TRUE(rs.value("POP").isNull());
    EXPECT_TRUE(rs.value("ISTITUITO").isNull());

    EXPECT_EQ(column("Select NOME from [Comuni.DBF] WHERE NOME = 'FORLÌ' OR NOME = 'città di "
                     "castello' ORDER BY NOME"),
              (QList<QStringList>{{"Città di Castello"}, {"Forlì"}}));
    EXPECT_EQ(column("SELECT count(*), sum(POP) FROM COMUNI WHERE CAPOL = True"),
              (QList<QStringList>{{"2", "152052"}}));
}

TEST_F(DBaseFolder, JoinsAcrossTwoFiles) {
    EXPECT_EQ(
        column("SELECT c.NOME, b.N_COMUNI FROM comuni c INNER JOIN combase b "
               "ON c.PROG_MONT = b.PROG_MONT ORDER BY c.PRO_COM"),
        (QList<QStringList>{
            {"Valle d'Aosta", "12"}, {"Aosta", "12"}, {"Cantù", "9"}, {"Città di Castello", "6"}}));
}

TEST_F(DBaseFolder, UpdateRewritesTheFileKeepingItsStructure) {
    const dbftest::Table before = ReadDbf(file("comuni.dbf"));
    auto db = open();
    EXPECT_EQ(db->execute("UPDATE comuni SET POP = POP + 1, NOME = ? WHERE PRO_COM = ?",
                          QVariantList{"Città d'Àosta", 7003}),
              1);
    const dbftest::Table after = ReadDbf(file("comuni.dbf"));
    EXPECT_EQ(after.features, 5);
    ASSERT_EQ(after.fields.size(), before.fields.size());
    for (int i = 0; i < before.fields.size(); ++i) {
        EXPECT_EQ(after.fields[i].name, before.fields[i].name);
        EXPECT_EQ(after.fields[i].type, before.fields[i].type) << i;
        EXPECT_EQ(after.fields[i].width, before.fields[i].width) << i;
        EXPECT_EQ(after.fields[i].decimals, before.fields[i].decimals) << i;
    }
    EXPECT_EQ(after.rows[0][0], "Città d'Àosta");
    EXPECT_EQ(after.rows[0][2], "34053");
    for (int r = 1; r < 5; ++r)
        EXPECT_EQ(after.rows[r], before.rows[r]) << r;
    const QByteArray bytes = FileBytes(file("comuni.dbf"));
    EXPECT_TRUE(bytes.contains("Citt\xE0 d'\xC0osta")); // Windows-1252 on disk
    EXPECT_EQ(FileBytes(file("comuni.cpg")).trimmed(), "CP1252");
    EXPECT_EQ(FileBytes(file("comuni.shp")), shp);
    EXPECT_EQ(FileBytes(file("comuni.shx")), shx);
    // Another connection sees the change; the first keeps working on its loaded copy.
    EXPECT_EQ(column("SELECT NOME FROM comuni WHERE POP = 34053"),
              (QList<QStringList>{{"Città d'Àosta"}}));
    EXPECT_EQ(db->execute("UPDATE comuni SET CAPOL = False WHERE CAPOL = True"), 2);
    EXPECT_EQ(ReadDbf(file("comuni.dbf")).rows[2][4], "F");
}

TEST_F(DBaseFolder, RecordOrderSurvivesAlterAndDelete) {
    auto db = open();
    db->execute("ALTER TABLE comuni ADD COLUMN NOTE TEXT(20)");
    db->execute("UPDATE comuni SET NOTE = 'n' || PRO_COM");
    db->execute("ALTER TABLE comuni DROP COLUMN AREA");
    dbftest::Table t = ReadDbf(file("comuni.dbf"));
    ASSERT_EQ(t.features, 5);
    ASSERT_EQ(t.fields.size(), 7);
    EXPECT_EQ(t.fields[6].name, "NOTE");
    EXPECT_EQ(t.fields[6].width, 20);
    EXPECT_EQ(t.fields[3].type, 'L');
    for (int r = 0; r < 5; ++r) {
        EXPECT_EQ(t.rows[r][0], kComuniRows[r][0]);
        EXPECT_EQ(t.rows[r][6], "n" + kComuniRows[r][1]);
    }

    // Deleting from a shapefile's table keeps one record per shape.
    EXPECT_EQ(db->execute("DELETE * FROM comuni WHERE PRO_COM = 40012"), 1);
    t = ReadDbf(file("comuni.dbf"));
    EXPECT_EQ(t.deleted, (QList<bool>{false, false, true, false, false}));
    EXPECT_EQ(t.features, 5);
    EXPECT_EQ(t.rows.size(), 4);
    EXPECT_EQ(t.rows[2][0], "Cantù");
    EXPECT_EQ(FileBytes(file("comuni.shp")), shp);
    EXPECT_EQ(column("SELECT PRO_COM FROM comuni"),
              (QList<QStringList>{{"7003"}, {"54013"}, {"13041"}, {"1"}}));
    // Record 3 still belongs to shape 3 after the next rewrite.
    db->execute("UPDATE comuni SET POP = 1");
    EXPECT_EQ(ReadDbf(file("comuni.dbf")).deleted[2], true);

    const QByteArray dbf = FileBytes(file("comuni.dbf"));
    EXPECT_EQ(errorOf([&] { db->execute("INSERT INTO comuni (NOME) VALUES ('Nuovo')"); }),
              pdv::err::DbReadOnly);
    EXPECT_EQ(FileBytes(file("comuni.dbf")), dbf);
    EXPECT_EQ(db->execute("INSERT INTO combase (PROG_MONT, NOME) VALUES ('99999', 'Nuova')"), 1);
    EXPECT_EQ(ReadDbf(file("combase.dbf")).features, 4);
}

TEST_F(DBaseFolder, SelectIntoCreatesAFileAndDropDeletesIt) {
    auto db = open();
    EXPECT_EQ(
        db->execute(
            "SELECT PRO_COM, NOME, POP * 2 AS DOPPIA_POPOLAZIONE, AREA, CAPOL, "
            "length(NOME) / 2.0 AS META INTO temp FROM comuni WHERE POP > 35000 ORDER BY NOME"),
        3);
    const dbftest::Table t = ReadDbf(file("temp.dbf"));
    ASSERT_EQ(t.fields.size(), 6);
    const QStringList names = {"PRO_COM", "NOME", "DOPPIA_POP", "AREA", "CAPOL", "META"};
    for (int i = 0; i < 6; ++i)
        EXPECT_EQ(t.fields[i].name, names[i]);
    EXPECT_EQ(t.fields[0].width, 6);
    EXPECT_EQ(t.fields[1].width, 30);
    EXPECT_EQ(t.fields[2].type, 'N');
    EXPECT_EQ(t.fields[2].decimals, 0);
    EXPECT_EQ(t.fields[3].width, 12);
    EXPECT_EQ(t.fields[3].decimals, 3);
    EXPECT_EQ(t.fields[4].type, 'L');
    EXPECT_GT(t.fields[5].decimals, 0);
    ASSERT_EQ(t.rows.size(), 3);
    EXPECT_EQ(t.rows[0][1], "Cantù");
    EXPECT_EQ(t.rows[0][2], "80000");
    EXPECT_EQ(t.rows[1][1], "Città di Castello");
    EXPECT_EQ(t.rows[2][1], "Forlì");
    EXPECT_EQ(db->tableDef("TEMP").at(2), (FieldDef{"DOPPIA_POP", FieldType::Long, 9}));
    EXPECT_EQ(column("SELECT count(*) FROM temp"), (QList<QStringList>{{"3"}}));

    EXPECT_EQ(errorOf([&] { db->execute("SELECT * INTO TEMP FROM comuni"); }),
              pdv::err::DbTableExists);
    EXPECT_EQ(errorOf([&] {
                  db->execute("SELECT comuni.*, combase.* INTO t2 FROM comuni LEFT JOIN combase "
                              "ON comuni.PROG_MONT = combase.PROG_MONT");
              }),
              pdv::err::DbTooFewParameters);
    EXPECT_FALSE(QFile::exists(file("t2.dbf")));

    // A table exported to a file outside the folder.
    pdvtest::TempProgramFolder elsewhere;
    EXPECT_EQ(db->execute("SELECT NOME, POP INTO " + elsewhere.file("esporta.dbf") +
                          " FROM comuni WHERE CAPOL"),
              2);
    EXPECT_EQ(ReadDbf(elsewhere.file("esporta.dbf")).rows,
              (QList<QStringList>{{"Aosta", "34052"}, {"Forlì", "118000"}}));

    db->execute("DROP TABLE temp");
    EXPECT_FALSE(QFile::exists(file("temp.dbf")));
    EXPECT_FALSE(db->hasTable("temp"));
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM temp"); }), pdv::err::DbTableNotFound);
}

TEST_F(DBaseFolder, CreateAndDropThroughTableDefinitions) {
    auto db = open();
    const QList<FieldDef> fields = {
        {"CODICE", FieldType::Text, 8}, {"VALORE", FieldType::Double, 10, 2},
        {"N", FieldType::Long, 5},      {"SI", FieldType::Boolean},
        {"DATA", FieldType::Date},      {"NOMELUNGHISSIMO", FieldType::Text, 4}};
    db->createTable("JoinMdb", fields);
    EXPECT_TRUE(QFile::exists(file("JoinMdb.dbf")));
    const QList<FieldDef> def = db->tableDef("joinmdb");
    ASSERT_EQ(def.size(), 6);
    EXPECT_EQ(def[1], fields[1]);
    EXPECT_EQ(def[3], (FieldDef{"SI", FieldType::Boolean, 1}));
    EXPECT_EQ(def[4], (FieldDef{"DATA", FieldType::Date, 8}));
    EXPECT_EQ(def[5].name, "NOMELUNGHI");
    EXPECT_EQ(db->execute("Insert into JoinMdb (CODICE,VALORE,N,SI,DATA) Values "
                          "('a''b','3.25','12',-1,'2021-05-04')"),
              1);
    Recordset rs = db->openRecordset("SELECT * FROM JOINMDB");
    EXPECT_EQ(rs.text("CODICE"), "a'b");
    EXPECT_DOUBLE_EQ(rs.value("VALORE").toDouble(), 3.25);
    EXPECT_EQ(rs.value("SI"), QVariant(-1));
    EXPECT_EQ(rs.value("DATA"), QVariant(QDate(2021, 5, 4)));
    EXPECT_EQ(errorOf([&] { db->createTable("JOINMDB", fields); }), pdv::err::DbTableExists);
    db->dropTable("JoinMdb.dbf");
    EXPECT_FALSE(QFile::exists(file("JoinMdb.dbf")));
    EXPECT_EQ(errorOf([&] { db->dropTable("JoinMdb"); }), pdv::err::DbTableNotFound);
}

TEST_F(DBaseFolder, ReloadsATableWhoseFileChanged) {
    auto db = open();
    EXPECT_EQ(db->openRecordset("SELECT * FROM combase").recordCount(), 3);
    dbftest::MakeDbf(file("combase.dbf"), {{"PROG_MONT", 'C', 5}}, {{"1"}, {"2"}, {"3"}, {"4"}});
    EXPECT_EQ(db->openRecordset("SELECT * FROM combase").recordCount(), 4);
    QFile::remove(file("combase.dbf"));
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM combase"); }),
              pdv::err::DbTableNotFound);
}

TEST_F(DBaseFolder, ATableWrittenBackOnAFullDiskKeepsItsFile) {
    auto db = open();
    const QByteArray dbf = FileBytes(file("comuni.dbf"));
    const QStringList before = pdvtest::FilesIn(folder.path());
    for (const auto& c : pdvtest::WriteFailureCases()) {
        SCOPED_TRACE(c.name);
        long error = 0;
        {
            pdvtest::FailingWrites failing(c.stage, c.freeBytes);
            error = errorOf([&] { db->execute("UPDATE comuni SET POP = 0"); });
        }
        EXPECT_EQ(error, pdv::err::DbWriteFailed);
        EXPECT_EQ(FileBytes(file("comuni.dbf")), dbf);
        EXPECT_EQ(pdvtest::FilesIn(folder.path()), before);
        EXPECT_EQ(column("SELECT POP FROM comuni WHERE PRO_COM = 7003"),
                  (QList<QStringList>{{"34052"}}));
    }
}

TEST_F(DBaseFolder, ATableWithoutCpgIsReadInTheCodePageItsHeaderNames) {
    struct Case {
        quint8 languageDriver;
        const char* encoding;
    };
    const Case cases[] = {
        {0x01, "CP437"}, {0x02, "CP850"},  {0x03, "CP1252"}, {0x57, "CP1252"},
        {0x64, "CP852"}, {0xC8, "CP1250"}, {0x00, "CP1252"}, {0xFE, "CP1252"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(pdv::data::EncodingOfLanguageDriver(c.languageDriver), c.encoding)
            << int(c.languageDriver);

    // A DOS table: "Forlì" and "Cantù" are 0x8D and 0x97 in code page 850.
    dbftest::MakeDbf(file("dos.dbf"), {{"NOME", 'C', 20}}, {{"Forlì"}, {"Cantù"}}, "CP850");
    ASSERT_TRUE(QFile::remove(file("dos.cpg")));
    QByteArray bytes = FileBytes(file("dos.dbf"));
    bytes[29] = char(0x02);
    ASSERT_TRUE(bytes.contains("Forl\x8D"));
    dbftest::WriteBytes(file("dos.dbf"), bytes);
    EXPECT_EQ(column("SELECT NOME FROM dos"), (QList<QStringList>{{"Forlì"}, {"Cantù"}}));
    // Written back, it keeps its code page.
    open()->execute("UPDATE dos SET NOME = NOME || 'x'");
    EXPECT_EQ(column("SELECT NOME FROM dos"), (QList<QStringList>{{"Forlìx"}, {"Cantùx"}}));
}

TEST_F(DBaseFolder, BadInputsRaiseErrorsAndLeaveFilesAlone) {
    EXPECT_EQ(errorOf([&] { Database::open(file("manca"), "dBase IV"); }),
              pdv::err::DbPathNotValid);

    auto db = open();
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM manca"); }),
              pdv::err::DbTableNotFound);
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT NONESISTE FROM comuni"); }),
              pdv::err::DbFieldCountMismatch);

    // A value wider than its field, or a number too long, changes nothing.
    const QByteArray dbf = FileBytes(file("comuni.dbf"));
    EXPECT_EQ(errorOf([&] { db->execute("UPDATE comuni SET PROG_MONT = '1234567'"); }), 3163);
    EXPECT_EQ(errorOf([&] { db->execute("UPDATE comuni SET POP = 1234567890"); }), 3349);
    EXPECT_EQ(FileBytes(file("comuni.dbf")), dbf);
    EXPECT_EQ(column("SELECT POP FROM comuni WHERE PRO_COM = 7003"),
              (QList<QStringList>{{"34052"}}));

    // A read-only file, or a read-only database.
    QFile(file("combase.dbf")).setPermissions(QFile::ReadOwner | QFile::ReadGroup);
    const QByteArray combase = FileBytes(file("combase.dbf"));
    EXPECT_EQ(errorOf([&] { db->execute("UPDATE combase SET N_COMUNI = 0"); }),
              pdv::err::DbReadOnly);
    EXPECT_EQ(FileBytes(file("combase.dbf")), combase);
    EXPECT_EQ(column("SELECT sum(N_COMUNI) FROM combase"), (QList<QStringList>{{"27"}}));
    EXPECT_EQ(errorOf([&] { open(true)->execute("UPDATE comuni SET POP = 0"); }),
              pdv::err::DbReadOnly);
    EXPECT_EQ(FileBytes(file("comuni.dbf")), dbf);

    // Truncated and damaged files.
    QByteArray truncated = dbf.left(dbf.size() - 30);
    dbftest::WriteBytes(file("tronca.dbf"), truncated);
    QByteArray damaged = dbf;
    damaged[10] = char(damaged[10] + 3); // record length no longer matches the fields
    dbftest::WriteBytes(file("guasta.dbf"), damaged);
    dbftest::WriteBytes(file("vuota.dbf"), QByteArray());
    for (const char* table : {"tronca", "guasta", "vuota"}) {
        EXPECT_EQ(
            errorOf([&] { db->openRecordset(QStringLiteral("SELECT * FROM %1").arg(table)); }),
            pdv::err::DbUnrecognisedFormat)
            << table;
        EXPECT_EQ(errorOf([&] { db->execute(QStringLiteral("UPDATE %1 SET POP = 0").arg(table)); }),
                  pdv::err::DbUnrecognisedFormat)
            << table;
    }
    EXPECT_EQ(FileBytes(file("tronca.dbf")), truncated);
    EXPECT_EQ(FileBytes(file("guasta.dbf")), damaged);
    EXPECT_EQ(errorOf([&] { db->tableDef("tronca"); }), pdv::err::DbUnrecognisedFormat);
    EXPECT_TRUE(
        QDir(folder.path()).entryList({"*.tmp*", "*~*"}, QDir::Files | QDir::Hidden).isEmpty());
}

} // namespace

// Tables stay loaded for the whole program while their files are unchanged: a database
// opened later reads them from there, and sees every change made to a file since.
TEST_F(DBaseFolder, ATableKeptLoadedIsReadAnewOnceItsFileChanges) {
    const QString sql = "SELECT NOME, N_COMUNI FROM combase ORDER BY rowid";
    const QList<QStringList> first = column(sql);
    ASSERT_EQ(first.size(), 3);
    EXPECT_EQ(column(sql), first);

    // Changed through the engine, and then by another program behind its back.
    open()->execute("UPDATE combase SET N_COMUNI = 99 WHERE PROG_MONT = '10002'");
    EXPECT_EQ(column(sql).value(1), (QStringList{"Comunità montana Alta Umbria", "99"}));
    dbftest::MakeDbf(file("combase.dbf"),
                     {{"PROG_MONT", 'C', 5}, {"NOME", 'C', 40}, {"N_COMUNI", 'N', 4}},
                     {{"02001", "Comunità montana Grand Combin", "7"}});
    EXPECT_EQ(column(sql), (QList<QStringList>{{"Comunità montana Grand Combin", "7"}}));

    // Record numbers survive the copy: deleted records leave their gaps.
    open()->execute("DELETE FROM comuni WHERE NOME = 'Aosta'");
    EXPECT_EQ(column("SELECT rowid FROM comuni WHERE NOME = 'Forlì'"), (QList<QStringList>{{"3"}}));
}

// The listing read straight from the directory names the tables QDir names, in its order:
// which of two files told apart only by case a table opens depends on it.
TEST(FolderFiles, ListsTheFilesQDirListsInItsOrder) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString root = dir.path();
    for (const char* name : {"b.dbf", "A.DBF", "a.dbf", ".nascosta.dbf", "c.Dbf", "x.txt",
                             "Città.dbf", ".dbf", "dbf", "z.dbf.bak", "Y.csv", "y.TXT"}) {
        QFile f(root + '/' + QString::fromUtf8(name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    }
    ASSERT_TRUE(QDir(root).mkdir(QStringLiteral("cartella.dbf")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/b.dbf"), root + QStringLiteral("/l.dbf")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/manca"), root + QStringLiteral("/rotto.dbf")));
    ASSERT_TRUE(QFile::link(root + QStringLiteral("/cartella.dbf"),
                            root + QStringLiteral("/lc.dbf")));

    const auto qdir = [&](const QStringList& patterns) {
        return QDir(root).entryList(patterns, QDir::Files | QDir::Hidden, QDir::Name);
    };
    EXPECT_EQ(pdv::data::FilesWithSuffix(root, {QStringLiteral(".dbf")}),
              qdir({QStringLiteral("*.dbf")}));
    EXPECT_EQ(pdv::data::FilesWithSuffix(root, {QStringLiteral(".txt"), QStringLiteral(".csv")}),
              qdir({QStringLiteral("*.txt"), QStringLiteral("*.csv")}));
    EXPECT_TRUE(pdv::data::FilesWithSuffix(root + QStringLiteral("/manca"),
                                           {QStringLiteral(".dbf")})
                    .isEmpty());

    // A file named but for case: the first by name, never a folder or a broken link.
    EXPECT_EQ(pdv::data::FileNamedAnyCase(root, QStringLiteral("città.DBF")),
              QStringLiteral("Città.dbf"));
    EXPECT_EQ(pdv::data::FileNamedAnyCase(root, QStringLiteral("a.dbf")), QStringLiteral("A.DBF"));
    EXPECT_EQ(pdv::data::FileNamedAnyCase(root, QStringLiteral("L.DBF")), QStringLiteral("l.dbf"));
    for (const char* none : {"Cartella.dbf", "ROTTO.dbf", "LC.dbf", "nessuno.cpg"})
        EXPECT_TRUE(pdv::data::FileNamedAnyCase(root, QString::fromUtf8(none)).isEmpty()) << none;
}
