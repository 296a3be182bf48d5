#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "support/DbfFixtures.h"

using pdv::data::Database;
using pdv::data::Recordset;

namespace {

// A table large enough for its columns to be decoded on several threads at once: what a
// query reads of it in place, from the file's bytes, is what the whole read gives, column for
// column. The queries read a copy that was never read whole, whose records no earlier read
// left behind.
TEST(ReadInPlace, AQueryReadsWhatTheWholeReadGivesOnEveryThread) {
    QTemporaryDir folder;
    QList<QStringList> rows;
    for (int i = 0; i < 6000; ++i)
        rows << QStringList{i % 7 == 0 ? QString() : QStringLiteral("Comune %1 è").arg(i),
                            QString::number(i * 3 - 900),
                            i % 11 == 0 ? QString() : QString::number(i / 8.0, 'f', 3),
                            i % 5 == 0 ? QString() : QStringLiteral("2001-02-%1").arg(1 + i % 28),
                            i % 3 == 0 ? "T" : "F",
                            QStringLiteral("%1").arg(i % 97, 5, 10, QChar('0'))};
    dbftest::MakeDbf(folder.filePath("t.dbf"),
                     {{"NOME", 'C', 30},
                      {"NUM", 'N', 9},
                      {"AREA", 'N', 12, 3},
                      {"DATA", 'D', 8},
                      {"CAPOL", 'L', 1},
                      {"CODICE", 'C', 5}},
                     rows);
    ASSERT_TRUE(QFile::copy(folder.filePath("t.dbf"), folder.filePath("u.dbf")));
    ASSERT_TRUE(QFile::copy(folder.filePath("t.cpg"), folder.filePath("u.cpg")));
    const auto db = Database::open(folder.path(), "dBase IV", true);
    const Recordset whole = db->openRecordset("SELECT * FROM t");
    ASSERT_EQ(whole.recordCount(), 6000);
    // Every column, then some of them (only those are decoded), then one row by its number.
    const Recordset all =
        db->openRecordset("SELECT NOME, NUM, AREA, DATA, CAPOL, CODICE FROM u WHERE 1 = 1");
    const Recordset some = db->openRecordset("SELECT CODICE, AREA FROM u WHERE NUM > -1000");
    ASSERT_EQ(all.recordCount(), 6000);
    ASSERT_EQ(some.recordCount(), 6000);
    for (long r = 0; r < 6000; ++r) {
        for (int f = 0; f < 6; ++f)
            ASSERT_EQ(all.at(r, f), whole.at(r, f)) << "row " << r << " field " << f;
        ASSERT_EQ(some.at(r, 0), whole.at(r, 5)) << "row " << r;
        ASSERT_EQ(some.at(r, 1), whole.at(r, 2)) << "row " << r;
    }
    const Recordset one = db->openRecordset("SELECT NOME FROM u WHERE rowid = 4000");
    ASSERT_EQ(one.recordCount(), 1);
    EXPECT_EQ(one.at(0, 0), whole.at(3999, 0));
}

} // namespace
