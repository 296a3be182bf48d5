#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

// A statement that reads one table reads it from the file's records in place; one that names
// two tables, or one twice, or changes one, has the table stored first. Both must read alike.
using pdv::data::Database;

namespace {

class DbfReadInPlace : public ::testing::Test {
protected:
    void SetUp() override {
        // Values of every kind, and what reads as Null; a deleted record between.
        dbftest::WriteMixedValuesDbf(folder.file("t.dbf"));
        // Fields that take every name of the record number: the rows are numbered in order.
        dbftest::WriteBytes(
            folder.file("n.dbf"),
            dbftest::RawDbf({{"ROWID", 'N', 3}, {"OID", 'N', 3}, {"_ROWID_", 'N', 3}},
                            {"  10 11 12", "* 20 21 22", "  30 31 32"}));
    }

    std::unique_ptr<Database> open() { return Database::open(folder.path(), "dBase IV"); }

    pdvtest::TempProgramFolder folder;
};

// The rows with the type of every value, and the fields.
QString described(const pdv::data::Recordset& rs) {
    QStringList out;
    for (const pdv::data::FieldDef& f : rs.fields())
        out << QStringLiteral("%1:%2:%3:%4")
                   .arg(f.name)
                   .arg(int(f.type))
                   .arg(f.size)
                   .arg(f.decimals);
    for (const QVariantList& row : rs.rows()) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>")
                                 : QString::fromLatin1(v.typeName()) + '=' + v.toString());
        out << cells.join('|');
    }
    return out.join('\n');
}

TEST_F(DbfReadInPlace, ReadsAsTheStoredTableReads) {
    const QStringList statements = {
        "SELECT rowid, * FROM t",
        "SELECT NOME FROM t WHERE NOME = 'forlì'",
        "SELECT NOME, POP FROM t WHERE POP > 1000 ORDER BY POP DESC",
        "SELECT * FROM t WHERE rowid = 2",
        "SELECT NOME FROM t WHERE rowid = 3",
        "SELECT NOME FROM t WHERE rowid = '4'",
        "SELECT count(*), sum(QUOTA), min(DATA), max(POP) FROM t",
        "SELECT NOME FROM t WHERE CAPO",
        "SELECT NOME FROM t WHERE DATA = '2011-01-01'",
        "SELECT NOME || '-' || POP AS X FROM t ORDER BY X",
        "SELECT NOME FROM t WHERE POP IS NULL OR QUOTA IS NULL",
        "SELECT rowid, * FROM n",
        "SELECT OID FROM n WHERE rowid = 2",
    };
    auto inPlace = open();
    auto stored = open();
    // Naming each table twice has it stored; the statements after read the stored rows.
    stored->openRecordset("SELECT count(*) FROM t WHERE rowid IN (SELECT rowid FROM t)");
    stored->openRecordset("SELECT count(*) FROM n WHERE rowid IN (SELECT rowid FROM n)");
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        const QString expected = described(stored->openRecordset(sql));
        EXPECT_EQ(described(inPlace->openRecordset(sql)), expected);
        // Read again, from the records decoded the first time, by another database.
        EXPECT_EQ(described(open()->openRecordset(sql)), expected);
    }
    EXPECT_EQ(
        inPlace->openRecordset("SELECT NOME FROM t WHERE POP > 1000 ORDER BY POP DESC").rows(),
        (std::vector<QVariantList>{{"ROMA"}, {QStringLiteral("Forlì")}}));
    EXPECT_EQ(inPlace->openRecordset("SELECT rowid, OID FROM n").rows(),
              (std::vector<QVariantList>{{10, 11}, {30, 31}}));
}

TEST_F(DbfReadInPlace, ATableReadInPlaceCanBeChangedJoinedAndReadAgainAfterAChange) {
    auto db = open();
    ASSERT_EQ(db->openRecordset("SELECT POP FROM t WHERE NOME = 'Bertinoro'").rows(),
              std::vector<QVariantList>{{QVariant()}});
    // A change on the same database stores the table first, and writes the file.
    EXPECT_EQ(db->execute("UPDATE t SET POP = 5 WHERE NOME = 'Bertinoro'"), 1);
    EXPECT_EQ(db->openRecordset("SELECT POP FROM t WHERE NOME = 'Bertinoro'").rows(),
              std::vector<QVariantList>{{5}});

    // Another database read the file before; it reads the changed file, not what it kept.
    auto other = open();
    EXPECT_EQ(other->openRecordset("SELECT POP FROM t WHERE NOME = 'Bertinoro'").rows(),
              std::vector<QVariantList>{{5}});
    // An outside program rewrites the file in place, its size unchanged.
    QByteArray bytes = dbftest::FileBytes(folder.file("t.dbf"));
    const qsizetype at = bytes.indexOf("Cesena");
    ASSERT_GT(at, 0);
    bytes.replace(at, 6, "Cesenb");
    dbftest::WriteBytes(folder.file("t.dbf"), bytes);
    EXPECT_EQ(other->openRecordset("SELECT count(*) FROM t WHERE NOME = 'Cesenb'").rows(),
              std::vector<QVariantList>{{1}});

    // Two tables in one statement: the one read in place is paired with the other.
    EXPECT_EQ(
        other->openRecordset("SELECT t.NOME, n.OID FROM t JOIN n ON n.OID = t.rowid + 10").rows(),
        (std::vector<QVariantList>{{QStringLiteral("Forlì"), 11}}));
}

} // namespace
