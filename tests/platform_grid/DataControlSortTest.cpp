// A sort of the rows a data control shows orders the rows it already holds; the order must be
// the one the engine's ORDER BY gives.
#include <QDate>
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

} // namespace
