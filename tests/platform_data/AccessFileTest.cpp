#include <QDate>
#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/win/AppError.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::AppError;
using pdv::data::Database;
using pdv::data::FieldDef;
using pdv::data::FieldType;
using pdv::data::Recordset;
using pdvtest::errorOf;

namespace {

// The Access files shared by the project's tests; they are not part of the project.
QString accessFixture(const QString& name) {
    return QStringLiteral(PENDOVA_SHARED_FIXTURES_DIR) + QStringLiteral("/access/") + name;
}

class AccessFile : public ::testing::Test {
protected:
    void SetUp() override {
        if (!QFileInfo::exists(accessFixture("testV1997.mdb")) ||
            !QFileInfo::exists(accessFixture("indexTestV2003.mdb")))
            GTEST_SKIP() << "Access fixtures not found in "
                         << QDir::cleanPath(accessFixture("")).toStdString()
                         << ": the shared fixtures folder is absent";
    }
};

TEST_F(AccessFile, ListsOnlyTheUserTablesOfJet3AndJet4Files) {
    auto jet3 = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    EXPECT_EQ(jet3->kind(), Database::Kind::Access);
    EXPECT_TRUE(jet3->readOnly());
    EXPECT_EQ(jet3->tableNames(), QStringList({"Table1", "Table2", "Table3", "Table4"}));
    auto jet4 = Database::open(accessFixture("indexTestV2003.mdb"));
    EXPECT_EQ(jet4->kind(), Database::Kind::Access);
    EXPECT_EQ(jet4->tableNames(), QStringList({"Table1", "Table2", "Table3"}));
    EXPECT_TRUE(jet4->hasTable("table2"));
    EXPECT_FALSE(jet4->hasTable("MSysObjects"));
    EXPECT_EQ(errorOf([&] { jet4->openRecordset("SELECT * FROM MSysObjects"); }),
              pdv::err::DbTableNotFound);
}

TEST_F(AccessFile, ReadsFieldTypesAndTypedValues) {
    auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    const QList<FieldDef> expected = {
        {"A", FieldType::Text, 50}, {"B", FieldType::Text, 100}, {"C", FieldType::Byte},
        {"D", FieldType::Integer},  {"E", FieldType::Long},      {"F", FieldType::Double},
        {"G", FieldType::Date},     {"H", FieldType::Currency},  {"I", FieldType::Boolean}};
    EXPECT_EQ(db->tableDef("Table1"), expected);
    EXPECT_EQ(db->tableDef("TABLE1"), expected);

    Recordset rs = db->openRecordset("SELECT * FROM Table1");
    EXPECT_EQ(rs.fields(), expected);
    EXPECT_EQ(rs.rows(),
              std::vector<QVariantList>({{"a", "b", 0, 0, 0, 0.0, QDate(1981, 12, 12), 0.0, 0},
                                         {"abcdefg", "hijklmnop", 2, 222, 333333333, 444.555,
                                          QDate(1974, 9, 21), 3.5, -1}}));
    // Yes/no compares with True, dates with ISO text.
    EXPECT_EQ(db->openRecordset("SELECT A FROM Table1 WHERE I = True AND G < '1980-01-01'").rows(),
              std::vector<QVariantList>({{"abcdefg"}}));
}

TEST_F(AccessFile, ReadsJet4TextAndJoinsTablesOfTheFile) {
    auto db = Database::open(accessFixture("indexTestV2003.mdb"), "Microsoft Access");
    EXPECT_EQ(db->tableDef("Table2"),
              QList<FieldDef>({{"id", FieldType::Long}, {"data", FieldType::Text, 50}}));
    Recordset rs = db->openRecordset("SELECT data FROM Table2 ORDER BY id");
    EXPECT_EQ(rs.rows(), std::vector<QVariantList>({{"foo0"}, {"foo1"}, {"foo2"}}));
    EXPECT_EQ(db->openRecordset("SELECT t2.data, t3.data FROM Table2 AS t2 "
                                "INNER JOIN Table3 AS t3 ON t3.id = t2.id + 10 ORDER BY t2.id")
                  .rows(),
              std::vector<QVariantList>({{"foo0", "bar10"}, {"foo1", "bar11"}, {"foo2", "bar12"}}));
}

TEST_F(AccessFile, IsReadOnly) {
    auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    for (const char* sql : {"DELETE FROM Table1", "UPDATE Table3 SET a = 1",
                            "INSERT INTO Table3 (a, b) VALUES (1, 'x')", "DROP TABLE Table3",
                            "CREATE TABLE nuova (a INTEGER)", "SELECT * INTO nuova FROM Table1"})
        EXPECT_EQ(errorOf([&] { db->execute(sql); }), pdv::err::DbReadOnly) << sql;
    EXPECT_EQ(errorOf([&] { db->dropTable("Table3"); }), pdv::err::DbReadOnly);
    EXPECT_EQ(db->openRecordset("SELECT * FROM Table1").recordCount(), 2);
}

TEST_F(AccessFile, CopiesATableIntoADBaseFileOfAnotherFolder) {
    pdvtest::TempProgramFolder folder;
    auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
    EXPECT_EQ(db->execute("SELECT A, E AS NUMERO, G, I INTO [dBase III;DATABASE=" +
                          QDir::toNativeSeparators(folder.path()) + "].[joinmdb] FROM [Table1]"),
              2);
    auto dbf = Database::open(folder.path(), "dBase IV");
    EXPECT_EQ(dbf->openRecordset("SELECT * FROM joinmdb").rows(),
              std::vector<QVariantList>({{"a", 0, QDate(1981, 12, 12), 0},
                                         {"abcdefg", 333333333, QDate(1974, 9, 21), -1}}));
}

TEST(AccessFileErrors, MissingUnreadableAndUnknown) {
    pdvtest::TempProgramFolder folder;
    EXPECT_EQ(errorOf([&] { Database::open(folder.file("manca.mdb")); }), pdv::err::DbFileNotFound);
    QFile bad(folder.file("finto.mdb"));
    ASSERT_TRUE(bad.open(QIODevice::WriteOnly));
    bad.write(QByteArray(8192, 'x'));
    bad.close();
    try {
        Database::open(folder.file("finto.mdb"), "Microsoft Access");
        ADD_FAILURE() << "a file that is no Access database was opened";
    } catch (const AppError& e) {
        EXPECT_EQ(e.number(), pdv::err::DbUnrecognisedFormat);
        EXPECT_TRUE(e.description().contains("finto.mdb")) << e.description().toStdString();
    }
    if (QFileInfo::exists(accessFixture("testV1997.mdb"))) {
        auto db = Database::open(accessFixture("testV1997.mdb"), "Microsoft Access");
        EXPECT_EQ(errorOf([&] { db->tableDef("Manca"); }), pdv::err::DbTableNotFound);
        EXPECT_EQ(errorOf([&] { db->openRecordset("SELECT * FROM Manca"); }),
                  pdv::err::DbTableNotFound);
    }
}

} // namespace
