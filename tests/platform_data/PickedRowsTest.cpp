#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::data::Database;
using pdvtest::errorOf;

namespace {

// A filter of one table ("select * from t where ... order by ...") gives the rows SQLite picks,
// with the values and in the order the same statement gives when it lists its columns; the
// listed form is read row by row through SQLite and stands as the reference.
TEST(PickedRows, AFilterGivesTheRowsValuesAndOrderOfTheStatementItself) {
    const struct {
        const char* name;
        QList<dbftest::Field> fields;
        const char* columns;
    } tables[] = {
        {"t", {{"NOME", 'C', 10}, {"N", 'N', 6}, {"R", 'N', 8, 2}, {"D", 'D', 8}}, "NOME, N, R, D"},
        // The rows' number is taken by a field: another name for it is used.
        {"r",
         {{"ROWID", 'C', 10}, {"N", 'N', 6}, {"R", 'N', 8, 2}, {"D", 'D', 8}},
         "ROWID, N, R, D"},
    };
    for (const auto& table : tables) {
        SCOPED_TRACE(table.name);
        pdvtest::TempProgramFolder folder;
        const QString path = folder.file(QString(table.name) + ".dbf");
        dbftest::MakeDbf(path, table.fields,
                         {{"uno", "3", "1.50", "20230101"},
                          {"due", "1", "", "20230230"},
                          {"tre", "3", "2.25", ""},
                          {"quattro", "", "1.50", "20220101"},
                          {"cinque", "2", "0.10", "20230101"}});
        // The second record deleted: the rows and their numbers no longer match.
        QByteArray bytes = dbftest::FileBytes(path);
        const int header = 32 * (table.fields.size() + 1) + 1;
        bytes[header + (1 + 10 + 6 + 8 + 8)] = '*';
        dbftest::WriteBytes(path, bytes);
        auto db = Database::open(folder.path(), "dBase IV");
        const QString all = QString("select * from %1 ").arg(table.name);
        const QString listed = QString("select %1 from %2 ").arg(table.columns, table.name);
        const QStringList tails = {
            "where N = 3",
            "where N >= 2 order by N desc",
            "where 1 order by R, N",
            "WHERE R IS NULL OR D IS NULL",
            "where N > 100",
            "order by N",
            "where N / 2 > 1",
            QString("where N in (select N from %1 where N < 3) order by D").arg(table.name)};
        for (const QString& tail : tails) {
            SCOPED_TRACE(tail.toStdString());
            const auto picked = db->openRecordset(all + tail);
            const auto reference = db->openRecordset(listed + tail);
            EXPECT_EQ(picked.fields(), reference.fields());
            ASSERT_EQ(picked.recordCount(), reference.recordCount());
            for (long r = 0; r < picked.recordCount(); ++r)
                for (int f = 0; f < picked.fieldCount(); ++f) {
                    EXPECT_EQ(picked.at(r, f), reference.at(r, f)) << r << " " << f;
                    EXPECT_EQ(picked.at(r, f).typeId(), reference.at(r, f).typeId());
                }
        }
        // A faulty condition fails as it always did.
        EXPECT_EQ(errorOf([&] { db->openRecordset(all + "where MANCA = 1"); }),
                  errorOf([&] { db->openRecordset(listed + "where MANCA = 1"); }));
    }
}

} // namespace
