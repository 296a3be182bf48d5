// A sort of the rows a data control shows orders the rows it already holds; the order must be
// the one the engine's ORDER BY gives.
#include <QDate>
#include <QDateTime>
#include <QFile>
#include <functional>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

using pdv::grid::DataControl;

namespace {

const QList<dbftest::Field> kFields = {
    {"LABEL", 'C', 12}, {"NOME", 'C', 12}, {"POP", 'N', 7}, {"QUOTA", 'N', 8, 2}, {"DATA", 'D', 8}};

// Nulls, ties, case and accents in every column; the labels tell every row apart.
const QList<QStringList> kRows = {
    {"Aosta", "àbaco", "34000", "583.5", "20200301"}, {"bari", "Abaco", "", "5", ""},
    {"Como", "zeta", "84000", "", "19991231"},        {"adria", "", "34000", "-2.25", "20200301"},
    {"Èboli", "Ébano", "7", "5", "20000101"},         {"Enna", "ebano", "", "0", "20200229"},
    {"cuneo", "Zeta", "56000", "1e3", ""},            {"Asti", "abaco", "7", "5", "19991231"},
};

class DataControlSort : public ::testing::Test {
protected:
    void SetUp() override {
        dbftest::MakeDbf(folder.file("comuni.dbf"), kFields, kRows);
        control.setDatabaseName(folder.path());
        control.setConnect("dBASE IV;");
        control.setReadOnly(true);
    }
    std::vector<QVariantList> queried(const QString& sql) {
        return pdv::data::Database::open(folder.path(), "dBASE IV")->openRecordset(sql).rows();
    }
    pdvtest::TempProgramFolder folder;
    DataControl control;
};

TEST_F(DataControlSort, OrdersTheShownRowsAsTheQueryWould) {
    const QString where[] = {"", " where POP > 10 or POP is null"};
    for (const QString& filter : where) {
        for (const char* field : {"NOME", "POP", "QUOTA", "DATA", "LABEL"}) {
            for (const bool ascending : {true, false}) {
                control.setRecordSource("select *  from [comuni]" + filter);
                control.Refresh();
                const QString verso = ascending ? "ASC" : "DESC";
                const QString sql = "select * from comuni" + filter + " Order by [" + field +
                                    "] " + verso + ", label " + verso;
                int refreshed = 0;
                QObject::connect(&control, &DataControl::Refreshed, [&] { ++refreshed; });
                control.Sort(sql, {field, "label"}, ascending);
                EXPECT_EQ(control.Recordset()->rows(), queried(sql)) << sql.toStdString();
                EXPECT_EQ(control.RecordSource(), sql);
                EXPECT_EQ(refreshed, 1);
                EXPECT_EQ(control.Recordset()->absolutePosition(), 0);
                control.disconnect();
            }
        }
    }
}

TEST_F(DataControlSort, ASecondSortStartsFromTheQueriedOrder) {
    control.setRecordSource("select * from comuni");
    control.Refresh();
    control.Sort("select * from comuni order by [NOME] DESC", {"NOME"}, false);
    // Rows equal on the key stay in the order the table holds them, whatever came before.
    const QString sql = "select * from comuni order by [POP] ASC";
    control.Sort(sql, {"POP"}, true);
    QStringList labels;
    for (const QVariantList& row : control.Recordset()->rows())
        labels << row[0].toString();
    EXPECT_EQ(labels, QStringList({"bari", "Enna", "Èboli", "Asti", "Aosta", "adria", "cuneo",
                                   "Como"}));
}

TEST_F(DataControlSort, OtherRowsAreReadAgain) {
    control.setRecordSource("select * from comuni where POP > 10");
    control.Refresh();
    ASSERT_EQ(control.Recordset()->recordCount(), 4);
    // The filter is gone: the rows are not those shown.
    const QString all = "select * from comuni order by [POP] DESC";
    control.Sort(all, {"POP"}, false);
    EXPECT_EQ(control.Recordset()->rows(), queried(all));
    // A field the rows lack goes to the engine, which names it.
    EXPECT_ANY_THROW(control.Sort("select * from comuni order by [MANCA] ASC", {"MANCA"}, true));
    EXPECT_EQ(control.RecordSource(), "select * from comuni order by [MANCA] ASC");
}

// The table changed on disk after its rows were read: a sort reads the rows as they now are,
// whoever wrote the file and however.
TEST_F(DataControlSort, ATableChangedOnDiskIsReadAgain) {
    const QString dbf = folder.file("comuni.dbf");
    const struct {
        const char* how;
        std::function<void()> change;
    } changes[] = {
        {"through the engine",
         [&] {
             pdv::data::Database::open(folder.path(), "dBASE IV")
                 ->execute("UPDATE comuni SET POP = 1 WHERE LABEL = 'Como'");
         }},
        {"in place, same size, old modification time",
         [&] {
             QFile f(dbf);
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             const QDateTime modified = f.fileTime(QFileDevice::FileModificationTime);
             const qsizetype at = f.readAll().indexOf("84000");
             ASSERT_GT(at, 0);
             f.seek(at);
             f.write("    1");
             f.close();
             ASSERT_TRUE(f.open(QIODevice::ReadWrite));
             f.setFileTime(modified, QFileDevice::FileModificationTime);
         }},
        {"replaced by a file with one more row",
         [&] {
             QList<QStringList> rows = kRows;
             rows[2][2] = "1";
             rows << QStringList{"Zafferana", "zeta", "90000", "", ""};
             dbftest::MakeDbf(dbf, kFields, rows);
         }},
    };
    for (const auto& c : changes) {
        SCOPED_TRACE(c.how);
        dbftest::MakeDbf(dbf, kFields, kRows);
        control.setRecordSource("select * from comuni");
        control.Refresh();
        control.Sort("select * from comuni Order by [POP] DESC, label DESC", {"POP", "label"},
                     false);
        c.change();
        const QString sql = "select * from comuni Order by [POP] ASC, label ASC";
        control.Sort(sql, {"POP", "label"}, true);
        const std::vector<QVariantList> now = queried(sql);
        EXPECT_EQ(control.Recordset()->rows(), now);
        // Como, now of one inhabitant, comes first after the rows without a number.
        QStringList labels;
        for (const QVariantList& row : control.Recordset()->rows())
            labels << row[0].toString();
        EXPECT_EQ(labels.indexOf("Como"), 2) << labels.join(',').toStdString();
        // Unchanged since, the next sort gives the same rows.
        control.Sort("select * from comuni Order by [POP] DESC, label DESC", {"POP", "label"},
                     false);
        control.Sort(sql, {"POP", "label"}, true);
        EXPECT_EQ(control.Recordset()->rows(), now);
    }
}

} // namespace
