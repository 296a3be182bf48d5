#include <QDate>
#include <QFile>
#include <cmath>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/base/AppError.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::AppError;
using pdv::data::Database;
using pdv::data::FieldDef;
using pdv::data::FieldType;
using pdv::data::Recordset;
using pdvtest::errorOf;

namespace {

// Runs SQL on a file through SQLite alone, as the tool that ships the database does.
void rawExec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* msg = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &msg);
    EXPECT_EQ(rc, SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

class SupportDatabase : public ::testing::Test {
protected:
    void SetUp() override {
        path = folder.file("pendova.db");
        rawExec(path, R"(
            CREATE TABLE ALIASTEMI (ALIAS TEXT(50) COLLATE NOCASE, NOMETEMAORIGINALE TEXT(50) COLLATE NOCASE);
            INSERT INTO ALIASTEMI VALUES ('COMUNI', 'comuni'), ('Àosta e dintorni', 'comu_02'),
                                         ('VALLE D''AOSTA', 'regioni'), ('Emilia', 'comu_08');
            CREATE TABLE STRUTTURE (Label TEXT(10) COLLATE NOCASE, Alias TEXT(50) COLLATE NOCASE,
                                    Tabella TEXT(20) COLLATE NOCASE, Tematizza BOOLEAN, Fieldjoin BOOLEAN);
            INSERT INTO STRUTTURE VALUES ('POP2011', 'Popolazione', 'COMUNI', -1, 0),
                                         ('PRO_COM', 'Codice', 'COMUNI', 0, -1);
            CREATE TABLE "01" (PROG_MONT TEXT(10) COLLATE NOCASE, I001 DOUBLE, I002 INTEGER);
            INSERT INTO "01" VALUES ('01001', 2, 1), ('01002', 4, 2), ('01003', 4, 3), ('01004', 4, NULL),
                                    ('01005', 5, 5), ('01006', 5, 6), ('01007', 7, 7), ('01008', 9, 8);
            CREATE TABLE INDICATORI (ind TEXT(80) COLLATE NOCASE, cod_ind TEXT(5) COLLATE NOCASE,
                                     Cat TEXT(50) COLLATE NOCASE, FONTE TEXT(50), ANNO INTEGER);
            INSERT INTO INDICATORI VALUES ('Superficie', '01001', 'Territorio', 'ISTAT', 2020),
                                          ('Densità', '02001', 'Popolazione', 'ISTAT', 2011);
            CREATE TABLE QUERYDEFS (NAME TEXT COLLATE NOCASE, SQL TEXT);
            INSERT INTO QUERYDEFS VALUES ('qrySelezioneIndicatoriFonti',
                'SELECT IND, FONTE, ANNO, COD_IND FROM INDICATORI WHERE Cat = :pID ORDER BY IND');
            CREATE VIEW qryTutteCategorie AS SELECT DISTINCT substr(cod_ind, 1, 2), Cat, 'C' || substr(cod_ind, 1, 2) || 'S'
                FROM INDICATORI ORDER BY 1;
        )");
    }

    pdvtest::TempProgramFolder folder;
    QString path;
};

TEST_F(SupportDatabase, ParametersRoundTripWithTheirTypes) {
    auto db = Database::open(path);
    EXPECT_EQ(db->kind(), Database::Kind::Sqlite);
    db->createTable("LINK", {{"NOME", FieldType::Text, 40},
                             {"N", FieldType::Long},
                             {"X", FieldType::Double},
                             {"OK", FieldType::Boolean},
                             {"QUANDO", FieldType::Date}});
    EXPECT_EQ(db->execute("INSERT INTO LINK VALUES (?, ?, ?, ?, ?)",
                          QVariantList{"l'Aquila", 42, 2.5, true, QDate(2020, 1, 31)}),
              1);
    EXPECT_EQ(db->execute("INSERT INTO LINK (NOME, OK) VALUES (:n, :ok)",
                          QVariantMap{{"n", "Bari"}, {":OK", false}}),
              1);
    Recordset rs =
        db->openRecordset("SELECT * FROM link WHERE nome = :pNome OR OK = False ORDER BY NOME DESC",
                          QVariantMap{{"pNome", "L'AQUILA"}});
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.field(0), (FieldDef{"NOME", FieldType::Text, 40}));
    EXPECT_EQ(rs.field(1).type, FieldType::Long);
    EXPECT_EQ(rs.field(2).type, FieldType::Double);
    EXPECT_EQ(rs.field(3).type, FieldType::Boolean);
    EXPECT_EQ(rs.field(4).type, FieldType::Date);
    EXPECT_EQ(rs.text("nome"), "l'Aquila");
    EXPECT_EQ(rs.value("N"), QVariant(42));
    EXPECT_DOUBLE_EQ(rs.value("X").toDouble(), 2.5);
    EXPECT_EQ(rs.value("OK"), QVariant(-1));
    EXPECT_EQ(rs.value("QUANDO"), QVariant(QDate(2020, 1, 31)));
    rs.moveNext();
    EXPECT_EQ(rs.text(0), "Bari");
    EXPECT_EQ(rs.value("OK"), QVariant(0));
    EXPECT_TRUE(rs.value("N").isNull());
    EXPECT_EQ(rs.text("N"), "");
    rs.moveNext();
    EXPECT_TRUE(rs.eof());
    EXPECT_EQ(errorOf([&] { rs.value(0); }), pdv::err::DbNoCurrentRecord);
    EXPECT_EQ(errorOf([&] { rs.moveNext(); }), pdv::err::DbNoCurrentRecord);
    rs.moveFirst();
    EXPECT_EQ(errorOf([&] { rs.value("MANCA"); }), pdv::err::DbItemNotFound);
    EXPECT_EQ(errorOf([&] {
                  db->openRecordset("SELECT * FROM LINK WHERE NOME = :a AND N = :b",
                                    QVariantMap{{"a", "x"}});
              }),
              pdv::err::DbFieldCountMismatch);
}

// One statement for many rows gives what a statement a row gives, and fails as it does.
TEST_F(SupportDatabase, AStatementRunForEachRowStoresEveryRowWithItsTypes) {
    auto db = Database::open(path);
    db->createTable("RIGHE", {{"NOME", FieldType::Text, 40},
                              {"N", FieldType::Long},
                              {"X", FieldType::Double},
                              {"QUANDO", FieldType::Date}});
    const std::vector<QVariantList> rows = {{"l'Aquila", 42, 2.5, QDate(2020, 1, 31)},
                                      {"Forlì", QVariant(), -1.25, QVariant()},
                                      {QVariant(), 7, QVariant(), QDate(1999, 12, 31)}};
    EXPECT_EQ(db->executeEach("INSERT INTO RIGHE VALUES (?, ?, ?, ?)", rows), 3);
    Recordset rs = db->openRecordset("SELECT * FROM RIGHE ORDER BY rowid");
    ASSERT_EQ(rs.recordCount(), 3);
    for (const QVariantList& row : rows) {
        for (int c = 0; c < 4; ++c)
            EXPECT_EQ(rs.value(c), row[c]) << c;
        rs.moveNext();
    }
    EXPECT_EQ(db->executeEach("UPDATE RIGHE SET N = ? WHERE NOME = ?", {{1, "Forlì"}, {2, "x"}}),
              1);
    EXPECT_EQ(errorOf([&] {
                  db->executeEach("INSERT INTO RIGHE VALUES (?, ?, ?, ?)", {{1, 2}});
              }),
              errorOf([&] {
                  db->execute("INSERT INTO RIGHE VALUES (?, ?, ?, ?)", {1, 2});
              }));
}

TEST_F(SupportDatabase, TextComparesWithoutRegardToCaseForEveryLetter) {
    auto db = Database::open(path);
    struct Case {
        const char* sql;
        QString expected;
    } cases[] = {
        {"SELECT NOMETEMAORIGINALE FROM ALIASTEMI WHERE ALIAS = 'comuni'", "comuni"},
        {"SELECT NOMETEMAORIGINALE FROM ALIASTEMI WHERE ALIAS = 'àOSTA E DINTORNI'", "comu_02"},
        {"SELECT NOMETEMAORIGINALE FROM ALIASTEMI WHERE ALIAS = 'valle d''aosta'", "regioni"},
        {"SELECT NOMETEMAORIGINALE FROM ALIASTEMI WHERE ALIAS LIKE 'à%'", "comu_02"},
        {"SELECT upper(ALIAS) FROM ALIASTEMI WHERE NOMETEMAORIGINALE = 'COMU_02'",
         "ÀOSTA E DINTORNI"},
        {"SELECT lower('ÈÉ')", "èé"},
        {"SELECT group_concat(NOMETEMAORIGINALE, ',') FROM (SELECT * FROM ALIASTEMI ORDER BY "
         "ALIAS)",
         "comu_02,comuni,comu_08,regioni"},
    };
    for (const Case& c : cases) {
        Recordset rs = db->openRecordset(c.sql);
        ASSERT_EQ(rs.recordCount(), 1) << c.sql;
        EXPECT_EQ(rs.text(0), c.expected) << c.sql;
    }
    // Yes/no columns hold -1: True means -1 in a condition.
    Recordset rs = db->openRecordset(
        "Select ALIAS, FIELDJOIN from strutture where TABELLA = 'comuni' And FIELDJOIN = True");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text(0), "Codice");
    EXPECT_EQ(rs.field(1).type, FieldType::Boolean);
}

TEST_F(SupportDatabase, VarianceAndStandardDeviationAreSampleStatistics) {
    auto db = Database::open(path);
    Recordset rs =
        db->openRecordset("SELECT var(I001), stdev(I001), Var(I002), StDev(I001) FROM [01]");
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_NEAR(rs.value(0).toDouble(), 32.0 / 7.0, 1e-12);
    EXPECT_NEAR(rs.value(1).toDouble(), std::sqrt(32.0 / 7.0), 1e-12);
    // Nulls are left out: 1, 2, 3, 5, 6, 7, 8.
    EXPECT_NEAR(rs.value(2).toDouble(), (188.0 - 32.0 * 32.0 / 7.0) / 6.0, 1e-12);
    EXPECT_EQ(rs.field(0).type, FieldType::Double);
    Recordset one =
        db->openRecordset("SELECT stdev(I001), var(I001) FROM [01] WHERE PROG_MONT = '01001'");
    EXPECT_TRUE(one.value(0).isNull());
    EXPECT_TRUE(one.value(1).isNull());
}

TEST_F(SupportDatabase, StoredQueriesByNameWithParametersOrViews) {
    auto db = Database::open(path);
    Recordset rs = db->openQuery("QRYSELEZIONEINDICATORIFONTI", {{"pID", "territorio"}});
    ASSERT_EQ(rs.recordCount(), 1);
    EXPECT_EQ(rs.text("IND"), "Superficie");
    EXPECT_EQ(rs.value("ANNO"), QVariant(2020));
    EXPECT_EQ(db->openQuery("qrySelezioneIndicatoriFonti", {{"pID", "Lingue"}}).recordCount(), 0);

    Recordset categories = db->openQuery("qrytutteCATEGORIE");
    ASSERT_EQ(categories.recordCount(), 2);
    EXPECT_EQ(categories.text(0), "01");
    EXPECT_EQ(categories.text(1), "Territorio");
    EXPECT_EQ(categories.text(2), "C01S");

    EXPECT_EQ(errorOf([&] { db->openQuery("qryNonEsiste"); }), pdv::err::DbTableNotFound);
    EXPECT_EQ(errorOf([&] { db->openQuery("qrySelezioneIndicatoriFonti"); }),
              pdv::err::DbFieldCountMismatch);
    EXPECT_FALSE(db->tableNames().contains("QUERYDEFS", Qt::CaseInsensitive));
}

TEST_F(SupportDatabase, LockedDatabaseRaises3262) {
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE; INSERT INTO ALIASTEMI VALUES ('x', 'y');",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    {
        auto db = Database::open(path);
        EXPECT_EQ(db->openRecordset("SELECT * FROM ALIASTEMI").recordCount(), 4);
        EXPECT_EQ(errorOf([&] { db->execute("DELETE * FROM ALIASTEMI"); }),
                  pdv::err::DbTableLocked);
    }
    ASSERT_EQ(sqlite3_exec(other, "COMMIT; BEGIN EXCLUSIVE; DELETE FROM ALIASTEMI;", nullptr,
                           nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(errorOf([&] { Database::open(path)->openRecordset("SELECT * FROM ALIASTEMI"); }),
              pdv::err::DbTableLocked);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(Database::open(path)->execute("DELETE * FROM ALIASTEMI WHERE ALIAS = 'X'"), 1);
}

// Each open of the file starts where a new connection would, whatever the one before left
// open, and a file put in the place of the one read is the one read next.
TEST_F(SupportDatabase, EachOpenMeetsTheFileAsANewConnectionWould) {
    const auto aliases = [&] {
        return Database::open(path)->openRecordset("SELECT count(*) FROM ALIASTEMI").rows();
    };
    {
        auto db = Database::open(path);
        db->execute("BEGIN");
        db->execute("INSERT INTO ALIASTEMI VALUES ('non', 'salvato')");
        db->execute("CREATE TEMP TABLE appunti (x INTEGER)");
        db->execute("ATTACH ':memory:' AS altro");
    }
    EXPECT_EQ(aliases(), std::vector<QVariantList>({{4}})) << "a transaction left open";
    {
        auto db = Database::open(path);
        EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM appunti"); }),
                  pdv::err::DbTableNotFound);
        EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM altro.sqlite_master"); }),
                  pdv::err::DbTableNotFound);
        db->execute("CREATE TEMP TABLE appunti (x INTEGER)");
    }
    // A closed connection holds nothing another program waits for.
    Database::open(path)->openRecordset("SELECT * FROM ALIASTEMI");
    rawExec(path, "BEGIN EXCLUSIVE; INSERT INTO ALIASTEMI VALUES ('da', 'fuori'); COMMIT;");
    EXPECT_EQ(aliases(), std::vector<QVariantList>({{5}}));

    // Another file in its place, as a restore of the shipped database puts it.
    const QString other = folder.file("altro.db");
    rawExec(other, "CREATE TABLE ALIASTEMI (ALIAS TEXT); INSERT INTO ALIASTEMI VALUES ('solo');");
    ASSERT_TRUE(QFile::remove(path));
    ASSERT_TRUE(QFile::rename(other, path));
    EXPECT_EQ(aliases(), std::vector<QVariantList>({{1}}));
}

TEST_F(SupportDatabase, ReadOnlyConnectionRefusesEveryChange) {
    auto db = Database::open(path, {}, true);
    EXPECT_TRUE(db->readOnly());
    EXPECT_EQ(db->openRecordset("SELECT * FROM ALIASTEMI WHERE ALIAS <> 'x'").recordCount(), 4);
    for (const char* sql : {"DELETE FROM ALIASTEMI", "UPDATE ALIASTEMI SET ALIAS = 'x'",
                            "DROP TABLE ALIASTEMI", "SELECT * INTO COPIA FROM ALIASTEMI"})
        EXPECT_EQ(errorOf([&] { db->execute(sql); }), pdv::err::DbReadOnly) << sql;
    EXPECT_EQ(errorOf([&] {
                  db->createTable("T", {{"A", FieldType::Text, 5}});
              }),
              pdv::err::DbReadOnly);
    // A condition typed by the user cannot smuggle in a second statement.
    EXPECT_EQ(errorOf([&] {
                  db->openRecordset("SELECT * FROM ALIASTEMI WHERE 1=1; DELETE FROM ALIASTEMI");
              }),
              3142);
    EXPECT_EQ(Database::open(path)->openRecordset("SELECT * FROM ALIASTEMI").recordCount(), 4);
}

TEST_F(SupportDatabase, TableDefinitionsAndSelectInto) {
    auto db = Database::open(path);
    EXPECT_TRUE(db->hasTable("aliastemi"));
    EXPECT_EQ(db->tableDef("STRUTTURE").at(3), (FieldDef{"Tematizza", FieldType::Boolean}));
    EXPECT_EQ(db->tableDef("ALIASTEMI").at(0), (FieldDef{"ALIAS", FieldType::Text, 50}));
    EXPECT_EQ(db->execute("SELECT ALIAS, NOMETEMAORIGINALE AS NOME INTO TempRpt FROM ALIASTEMI "
                          "WHERE ALIAS <> 'emilia'"),
              3);
    const QList<FieldDef> def = db->tableDef("TEMPRPT");
    ASSERT_EQ(def.size(), 2);
    EXPECT_EQ(def[1], (FieldDef{"NOME", FieldType::Text, 50}));
    EXPECT_EQ(db->openRecordset("SELECT * FROM TempRpt WHERE NOME = 'REGIONI'").recordCount(), 1);
    EXPECT_EQ(errorOf([&] { db->execute("SELECT * INTO temprpt FROM ALIASTEMI"); }),
              pdv::err::DbTableExists);
    EXPECT_EQ(errorOf([&] {
                  db->createTable("TempRpt", {{"A", FieldType::Text}});
              }),
              pdv::err::DbTableExists);
    db->dropTable("temprpt");
    EXPECT_FALSE(db->hasTable("TempRpt"));
    EXPECT_EQ(errorOf([&] { db->dropTable("TempRpt"); }), pdv::err::DbTableNotFound);
}

TEST(SupportDatabaseErrors, EveryFailureCarriesItsNumber) {
    pdvtest::TempProgramFolder folder;
    const QString path = folder.file("p.db");
    rawExec(path,
            "CREATE TABLE T (A TEXT COLLATE NOCASE, B INTEGER); INSERT INTO T VALUES ('a', 1);");
    QFile junk(folder.file("junk.db"));
    ASSERT_TRUE(junk.open(QIODevice::WriteOnly));
    junk.write(QByteArray(4096, 'x'));
    junk.close();

    EXPECT_EQ(errorOf([&] { Database::open(folder.file("manca.db")); }), pdv::err::DbFileNotFound);
    EXPECT_EQ(errorOf([&] { Database::open(folder.file("junk.db")); }),
              pdv::err::DbUnrecognisedFormat);
    EXPECT_EQ(errorOf([&] { Database::open(path, "Paradox 5.x;"); }), 3170);
    auto db = Database::open(folder.file("P.DB")); // names match without regard to case
    struct Case {
        const char* sql;
        long number;
    } cases[] = {
        {"SELECT * FROM MANCA", pdv::err::DbTableNotFound},
        {"SELECT C FROM T", pdv::err::DbFieldCountMismatch},
        {"SELECT * FROM T WHERE", pdv::err::DbSyntaxError},
        {"SELEC * FROM T", pdv::err::DbSqlSyntax},
        {"SELECT nonesiste(A) FROM T", 3085},
    };
    for (const Case& c : cases)
        EXPECT_EQ(errorOf([&] { db->openRecordset(c.sql); }), c.number) << c.sql;
    EXPECT_EQ(errorOf([&] { db->execute("INSERT INTO T VALUES (1, 2, 3)"); }), pdv::err::DbGeneric);
    db->close();
    EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM T"); }), 3420);
}

} // namespace

// The size and decimals of a declared type come from its first bracket that holds them.
TEST(DeclaredTypes, SizeAndDecimalsComeFromTheFirstBracketThatHoldsThem) {
    struct Case {
        const char* decl;
        FieldType type;
        int size, decimals;
    };
    const Case cases[] = {
        {"TEXT(50)", FieldType::Text, 50, 0},
        {"double ( 10 , 2 )", FieldType::Double, 10, 2},
        {"VARCHAR(\t12 )", FieldType::Text, 12, 0},
        {"NUMERIC(10,)", FieldType::Double, 0, 0},
        {"TEXT(x) (7)", FieldType::Text, 7, 0},
        {"DECIMAL(12,3) (4)", FieldType::Double, 12, 3},
        {"CHAR(3", FieldType::Text, 0, 0},
        {"INTEGER", FieldType::Long, 0, 0},
        {"TEXT(99999999999)", FieldType::Text, 0, 0},
    };
    for (const Case& c : cases) {
        const FieldDef f = pdv::data::fieldFromDeclType("F", c.decl);
        EXPECT_EQ(f.type, c.type) << c.decl;
        EXPECT_EQ(f.size, c.size) << c.decl;
        EXPECT_EQ(f.decimals, c.decimals) << c.decl;
    }
}
