#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/TableJoin.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::data::Database;
using pdv::data::FieldType;
using pdv::data::JoinDbfTables;
using pdvtest::errorOf;

namespace {

class TableJoin : public ::testing::Test {
protected:
    void make(const QString& create, const QString& insert) {
        auto db = Database::open(folder.path(), "dBase IV");
        db->execute(create);
        if (!insert.isEmpty())
            db->execute(insert);
    }
    QString dbf(const QString& name) const { return folder.file(name + ".dbf"); }
    // Marks record `record` (from 0) of a dBase file as deleted.
    void deleteRecord(const QString& name, int record) {
        QFile f(dbf(name));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
        const int length = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
        bytes[header + record * length] = '*';
        f.seek(0);
        f.write(bytes);
    }
    std::vector<QVariantList> rows(const QString& sql) {
        return Database::open(folder.path(), "dBase IV")->openRecordset(sql).rows();
    }

    pdvtest::TempProgramFolder folder;
};

TEST_F(TableJoin, KeepsTheBaseRecordOrderAndDeletedRecords) {
    make("CREATE TABLE base (ID INTEGER, NOME TEXT(20))",
         "INSERT INTO base VALUES (30, 'c'), (10, 'a'), (99, 'x'), (20, 'b'), (NULL, 'n')");
    deleteRecord("base", 2);
    make("CREATE TABLE fuori (COD TEXT(6), VAL DOUBLE, NOTA TEXT(10))",
         "INSERT INTO fuori VALUES ('000020', 2.5, 'venti'), ('10', NULL, 'dieci'), "
         "('77', 7, 'nessuno'), ('77', 8, 'doppio'), (NULL, 0, 'nullo')");
    const auto result = JoinDbfTables(dbf("base"), "id", dbf("fuori"), "cod", dbf("temp"));
    ASSERT_TRUE(result.unique) << "a repeated key that meets no base record does no harm";
    EXPECT_EQ(result.records, 5);
    EXPECT_EQ(result.matched, 2);
    QStringList names;
    for (const auto& f : result.fields)
        names << f.name;
    EXPECT_EQ(names, QStringList({"ID", "NOME", "COD", "VAL", "NOTA"}));
    EXPECT_EQ(result.fields[3].type, FieldType::Double);

    // Record i is still record i: the deleted one stays in its place, deleted.
    QFile f(dbf("temp"));
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_EQ(bytes[4], char(5));
    const int header = quint8(bytes[8]) | (quint8(bytes[9]) << 8);
    const int length = quint8(bytes[10]) | (quint8(bytes[11]) << 8);
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(bytes[header + r * length], r == 2 ? '*' : ' ') << r;
    EXPECT_EQ(rows("SELECT ID, NOME, COD, VAL, NOTA FROM temp"),
              std::vector<QVariantList>({{30, "c", QVariant(), QVariant(), QVariant()},
                                         {10, "a", "10", QVariant(), "dieci"},
                                         {20, "b", "000020", 2.5, "venti"},
                                         {QVariant(), "n", QVariant(), QVariant(), QVariant()}}));
}

TEST_F(TableJoin, AnOutsideTableOfAnotherCodePageJoinsAlike) {
    make("CREATE TABLE base (ID INTEGER, NOME TEXT(12))",
         "INSERT INTO base VALUES (1, 'Città'), (2, 'Forlì'), (3, 'Aosta')");
    // The same rows in the base's code page and in UTF-8 (its .cpg written first).
    QFile cpg(folder.file("utf.cpg"));
    ASSERT_TRUE(cpg.open(QIODevice::WriteOnly));
    cpg.write("UTF-8");
    cpg.close();
    for (const char* table : {"win", "utf"})
        make(QStringLiteral("CREATE TABLE %1 (K INTEGER, NOTA TEXT(10))").arg(table),
             QStringLiteral("INSERT INTO %1 VALUES (2, 'perché'), (1, 'più')").arg(table));
    {
        QFile utf(dbf("utf"));
        ASSERT_TRUE(utf.open(QIODevice::ReadOnly));
        ASSERT_TRUE(utf.readAll().contains("perch\xC3\xA9"));
    }
    const std::vector<QVariantList> expected = {
        {1, QString::fromUtf8("Città"), QString::fromUtf8("più")},
        {2, QString::fromUtf8("Forlì"), QString::fromUtf8("perché")},
        {3, "Aosta", QVariant()}};
    for (const char* table : {"win", "utf"}) {
        SCOPED_TRACE(table);
        const QString out = QStringLiteral("j%1").arg(table);
        ASSERT_TRUE(JoinDbfTables(dbf("base"), "ID", dbf(table), "K", dbf(out)).unique);
        EXPECT_EQ(rows(QStringLiteral("SELECT ID, NOME, NOTA FROM %1").arg(out)), expected);
        // The result is in the base table's code page.
        QFile f(dbf(out));
        ASSERT_TRUE(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        EXPECT_TRUE(bytes.contains("Citt\xE0")) << "the base's own bytes";
        EXPECT_TRUE(bytes.contains("perch\xE9")) << "the outside text in the base's code page";
    }
}

TEST_F(TableJoin, TextKeysMeetWithoutRegardToCase) {
    make("CREATE TABLE base (NOME TEXT(20))",
         "INSERT INTO base VALUES ('Sant''Anna'), ('Roma'), ('Forlì'), ('Zürich')");
    make("CREATE TABLE fuori (CHIAVE TEXT(20), N INTEGER)",
         "INSERT INTO fuori VALUES ('ROMA', 1), ('sant''anna', 2), ('FORLÌ', 3), ('zürich', 4)");
    ASSERT_TRUE(JoinDbfTables(dbf("base"), "NOME", dbf("fuori"), "CHIAVE", dbf("temp")).unique);
    EXPECT_EQ(rows("SELECT NOME, N FROM temp"),
              std::vector<QVariantList>({{"Sant'Anna", 2},
                                         {"Roma", 1},
                                         {QString::fromUtf8("Forlì"), 3},
                                         {QString::fromUtf8("Zürich"), 4}}));
}

TEST_F(TableJoin, RefusesARepeatedKeyAndReportsBadFields) {
    make("CREATE TABLE base (ID INTEGER, COD INTEGER)", "INSERT INTO base VALUES (1, 1), (2, 2)");
    make("CREATE TABLE doppio (K INTEGER, W INTEGER)", "INSERT INTO doppio VALUES (2, 1), (2, 2)");
    make("CREATE TABLE fuori (COD INTEGER, V INTEGER)", "INSERT INTO fuori VALUES (2, 1)");

    // A repeated key that meets a base record is refused before anything is written.
    EXPECT_FALSE(JoinDbfTables(dbf("base"), "ID", dbf("doppio"), "K", dbf("temp")).unique);
    EXPECT_FALSE(QFileInfo::exists(dbf("temp")));

    // A field that is not there; a name that the result would hold twice.
    EXPECT_EQ(errorOf([&] { JoinDbfTables(dbf("base"), "MANCA", dbf("doppio"), "K", dbf("t")); }),
              pdv::err::DbFieldCountMismatch);
    EXPECT_EQ(errorOf([&] { JoinDbfTables(dbf("base"), "ID", dbf("fuori"), "V", dbf("t")); }),
              pdv::err::DbTooFewParameters);
    EXPECT_FALSE(QFileInfo::exists(dbf("t")));
}

} // namespace

namespace {

TEST_F(TableJoin, TheWorkTableTakesTheChosenFieldsByteForByte) {
    make("CREATE TABLE fonte (COD TEXT(6), NOME TEXT(20), QUOTA DOUBLE, GIORNO DATE, SI BIT)",
         "INSERT INTO fonte VALUES ('001', 'Agliè', 1.25, '2001-02-03', -1), "
         "('002', 'tolto', 2, NULL, 0), ('003', NULL, NULL, NULL, NULL)");
    deleteRecord("fonte", 1);
    ASSERT_TRUE(pdv::data::ProjectDbfFields(dbf("fonte"),
                                            {{"nome", "DENOM"},
                                             {"COD", "COD"},
                                             {"QUOTA", "zQUOTA_LUNGA"},
                                             {"GIORNO", "G"},
                                             {"SI", "SI"}},
                                            dbf("lavoro")));
    // What the engine's SELECT gives, read back through the engine: deleted records left out.
    EXPECT_EQ(rows("SELECT * FROM lavoro"),
              rows("SELECT NOME AS DENOM, COD, QUOTA AS zQUOTA_LUN, GIORNO AS G, SI FROM fonte"));
    EXPECT_EQ(rows("SELECT COUNT(*) FROM lavoro"), std::vector<QVariantList>({{2}}));
    EXPECT_EQ(rows("SELECT DENOM FROM lavoro WHERE COD = '001'"),
              std::vector<QVariantList>({{QString::fromUtf8("Agliè")}}));

    // Where the bytes cannot simply be carried over, nothing is written and the engine does it.
    struct {
        const char* name;
        QList<QPair<QString, QString>> fields;
    } refused[] = {
        {"a missing field", {{"COD", "COD"}, {"ALTRO", "ALTRO"}}},
        {"a name twice", {{"COD", "X"}, {"NOME", "x"}}},
        {"two names cut alike", {{"COD", "ABCDEFGHIJ1"}, {"NOME", "ABCDEFGHIJ2"}}},
        {"no field", {}},
    };
    for (const auto& c : refused) {
        QFile::remove(dbf("rifiuto"));
        EXPECT_FALSE(pdv::data::ProjectDbfFields(dbf("fonte"), c.fields, dbf("rifiuto"))) << c.name;
        EXPECT_FALSE(QFile::exists(dbf("rifiuto"))) << c.name;
    }
}

} // namespace

TEST(TableJoinByValues, TheBaseTablesOwnValuesKeepTheirBytes) {
    // A date key joins through the engine's rows rather than the records: the base's values
    // the engine cannot read (a month 13, a number wider than its decimals allow) must still
    // come out as the bytes they are, and its fields as the file defines them.
    QTemporaryDir dir;
    const QByteArray first = " 20240105 99920231341Aosta   ";
    const QByteArray second = " 20240106-1.500000000Aglie   ";
    dbftest::WriteBytes(
        dir.filePath("prova.dbf"),
        dbftest::RawDbf(
            {{"GIORNO", 'D', 8}, {"VAL", 'N', 4, 2}, {"STRANO", 'D', 8}, {"NOME", 'C', 8}},
            {first, second}));
    dbftest::WriteBytes(
        dir.filePath("fonte.dbf"),
        dbftest::RawDbf({{"DATA", 'D', 8}, {"DENOM", 'C', 10}}, {" 20240105Aosta Val "}));
    const auto result = JoinDbfTables(dir.filePath("prova.dbf"), "GIORNO",
                                      dir.filePath("fonte.dbf"), "DATA", dir.filePath("temp.dbf"));
    ASSERT_TRUE(result.unique);
    EXPECT_EQ(result.matched, 1);
    const QByteArray base = dbftest::FileBytes(dir.filePath("prova.dbf"));
    const QByteArray joined = dbftest::FileBytes(dir.filePath("temp.dbf"));
    const int baseHeader = quint8(base[8]) | quint8(base[9]) << 8;
    const int header = quint8(joined[8]) | quint8(joined[9]) << 8;
    const int length = quint8(joined[10]) | quint8(joined[11]) << 8;
    ASSERT_EQ(length, first.size() + 18);
    EXPECT_EQ(joined.mid(header, first.size()), first);
    EXPECT_EQ(joined.mid(header + length, second.size()), second);
    // The base's fields are defined as the base defines them: name, type, width, decimals.
    ASSERT_EQ(baseHeader, 32 + 4 * 32 + 1);
    for (int f = 0; f < 4; ++f) {
        const int at = 32 + 32 * f;
        EXPECT_EQ(joined.mid(at, 12), base.mid(at, 12)) << f;
        EXPECT_EQ(joined.mid(at + 16, 2), base.mid(at + 16, 2)) << f;
    }
}
