#include <gtest/gtest.h>

#include <QDateTime>
#include <QFile>
#include <QTemporaryDir>
#include <fcntl.h>
#include <sys/stat.h>

#include "platform/data/Database.h"
#include "platform/data/SharedTables.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"

using pdv::data::Database;
using pdv::data::SharedTables;

namespace {

// Every row with its record number, as one text. The statement names the table twice, so
// that the table is stored: a statement that names a table once reads it in place, and shares
// nothing.
QStringList rowsOf(Database& db, const QString& table) {
    QStringList rows;
    const pdv::data::Recordset rs =
        db.openRecordset(QStringLiteral("SELECT rowid, * FROM ") + table +
                         " WHERE rowid IN (SELECT rowid FROM " + table + ") ORDER BY rowid");
    for (const QVariantList& row : rs.rows()) {
        QStringList cells;
        for (const QVariant& v : row)
            cells << (v.isNull() ? QStringLiteral("<null>") : v.toString());
        rows << cells.join('|');
    }
    return rows;
}

class SharedTablesTest : public ::testing::Test {
protected:
    void SetUp() override {
        SharedTables::instance().clear();
        dbftest::MakeDbf(
            dir.filePath("comuni.dbf"), {{"NOME", 'C', 20}, {"POP", 'N', 9}, {"QUOTA", 'N', 8, 2}},
            {{"Forlì", "117550", "34.00"}, {"Bertinoro", "", "254.5"}, {"Cesena", "97000", ""}});
    }
    void TearDown() override { SharedTables::instance().clear(); }

    std::unique_ptr<Database> open() { return Database::open(dir.path(), "dBase IV"); }

    QTemporaryDir dir;
};

} // namespace

TEST_F(SharedTablesTest, AnUnchangedTableIsCopiedWithItsRecordsAndFields) {
    auto first = open();
    const QStringList rows = rowsOf(*first, "comuni");
    ASSERT_EQ(rows.size(), 3);
    // A file read once is only noted; read again as it was, it is kept.
    EXPECT_EQ(SharedTables::instance().keptTables(), 0);
    EXPECT_EQ(rowsOf(*open(), "comuni"), rows);
    EXPECT_EQ(SharedTables::instance().keptTables(), 1);

    const quint64 copies = SharedTables::instance().copiesMade();
    auto second = open();
    EXPECT_EQ(rowsOf(*second, "COMUNI"), rows);
    EXPECT_EQ(SharedTables::instance().copiesMade(), copies + 1);
    EXPECT_EQ(second->openRecordset("SELECT * FROM comuni").fields(),
              first->openRecordset("SELECT * FROM comuni").fields());
    // Text still compares without regard to case, as in every loaded table.
    EXPECT_EQ(second->openRecordset("SELECT count(*) FROM comuni WHERE NOME = 'FORLÌ'")
                  .rows()[0][0]
                  .toInt(),
              1);
    // A table copied from the shared rows is written back like one read from its file.
    EXPECT_EQ(second->execute("UPDATE comuni SET POP = 1 WHERE NOME = 'Cesena'"), 1);
    EXPECT_EQ(dbftest::ReadDbf(dir.filePath("comuni.dbf")).rows.size(), 3);
}

TEST_F(SharedTablesTest, AChangedFileIsReadAgain) {
    rowsOf(*open(), "comuni");
    rowsOf(*open(), "comuni");
    ASSERT_EQ(SharedTables::instance().keptTables(), 1);
    // Another database writes the table: the file is replaced.
    open()->execute("UPDATE comuni SET POP = 5 WHERE NOME = 'Cesena'");
    EXPECT_TRUE(rowsOf(*open(), "comuni").last().contains("|5|"));

    // An outside program rewrites it in place, the size unchanged.
    rowsOf(*open(), "comuni");
    rowsOf(*open(), "comuni");
    ASSERT_EQ(SharedTables::instance().keptTables(), 1);
    QByteArray bytes = dbftest::FileBytes(dir.filePath("comuni.dbf"));
    const qsizetype at = bytes.indexOf("Bertinoro");
    ASSERT_GT(at, 0);
    bytes.replace(at, 9, "Bertinorx");
    {
        QFile f(dir.filePath("comuni.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        f.setFileTime(QDateTime::currentDateTime().addSecs(5), QFileDevice::FileModificationTime);
    }
    EXPECT_TRUE(rowsOf(*open(), "comuni").join('\n').contains("Bertinorx"));
    rowsOf(*open(), "comuni");
    ASSERT_EQ(SharedTables::instance().keptTables(), 1);

    // Rewritten in place so quickly that its time stamp stays the same.
    rowsOf(*open(), "comuni");
    ASSERT_EQ(SharedTables::instance().keptTables(), 1);
    {
        const QByteArray path = QFile::encodeName(dir.filePath("comuni.dbf"));
        struct stat before {};
        ASSERT_EQ(::stat(path.constData(), &before), 0);
        bytes.replace(at, 9, "Bertinory");
        QFile f(dir.filePath("comuni.dbf"));
        ASSERT_TRUE(f.open(QIODevice::ReadWrite));
        ASSERT_EQ(f.write(bytes), bytes.size());
        f.close();
        const timespec times[2] = {before.st_atim, before.st_mtim};
        ASSERT_EQ(utimensat(AT_FDCWD, path.constData(), times, 0), 0);
    }
    EXPECT_TRUE(rowsOf(*open(), "comuni").join('\n').contains("Bertinory"));

    // A code page written beside it changes how its text reads.
    {
        QFile cpg(dir.filePath("comuni.cpg"));
        ASSERT_TRUE(cpg.open(QIODevice::WriteOnly));
        cpg.write("UTF-8");
    }
    EXPECT_FALSE(rowsOf(*open(), "comuni").join('\n').contains(QStringLiteral("Forlì")));
}

TEST_F(SharedTablesTest, AMissingFileIsNotServedFromItsCopy) {
    rowsOf(*open(), "comuni");
    rowsOf(*open(), "comuni");
    ASSERT_EQ(SharedTables::instance().keptTables(), 1);
    ASSERT_TRUE(QFile::remove(dir.filePath("comuni.dbf")));
    auto db = open();
    EXPECT_FALSE(db->hasTable("comuni"));
    EXPECT_THROW(db->openRecordset("SELECT * FROM comuni"), pdv::AppError);
}
