#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <vector>

#include "platform/data/Database.h"
#include "platform/data/DbfColumns.h"
#include "platform/data/ReadTables.h"
#include "platform/data/TableFiles.h"
#include "support/DbfFixtures.h"

namespace {

using pdv::data::ReadTables;
constexpr ReadTables::Form kRecords = ReadTables::Form::Records;
constexpr ReadTables::Form kStored = ReadTables::Form::Stored;

class ReadTablesTest : public ::testing::Test {
protected:
    void SetUp() override { ReadTables::instance().clear(); }
    void TearDown() override { ReadTables::instance().clear(); }

    // Holds a form of `file` under stamp "s", noting in `dropped` when the store lets it go.
    bool keep(const QString& file, qint64 bytes, ReadTables::Form form = kRecords) {
        return ReadTables::instance().keep(file, form, "s", std::make_shared<const int>(1), bytes,
                                           [this, file] { dropped.push_back(file); });
    }
    bool held(const QString& file, ReadTables::Form form = kRecords) {
        return ReadTables::instance().find(file, form, "s") != nullptr;
    }

    std::vector<QString> dropped;
};

} // namespace

// The bound is one for every form: past it the least recently used goes first, whichever
// was held first; a form as large as half the bound is not held at all.
TEST_F(ReadTablesTest, PastTheBoundTheLeastRecentlyUsedGoesFirst) {
    const qint64 third = ReadTables::kBudgetBytes / 3;
    ASSERT_TRUE(keep("/t/a.dbf", third));
    ASSERT_TRUE(keep("/t/b.dbf", third, kStored));
    ASSERT_TRUE(keep("/t/c.dbf", third));
    ASSERT_TRUE(held("/t/a.dbf")); // a is used again: b is now the oldest
    ASSERT_TRUE(keep("/t/d.dbf", third));
    EXPECT_EQ(dropped, std::vector<QString>{"/t/b.dbf"});
    EXPECT_FALSE(held("/t/b.dbf", kStored));
    for (const char* file : {"/t/a.dbf", "/t/c.dbf", "/t/d.dbf"})
        EXPECT_TRUE(held(file)) << file;
    EXPECT_LE(ReadTables::instance().bytesHeld(), ReadTables::kBudgetBytes);

    EXPECT_FALSE(keep("/t/e.dbf", ReadTables::kBudgetBytes / 2 + 1));
    EXPECT_FALSE(held("/t/e.dbf"));
    EXPECT_EQ(dropped.size(), 1u);
}

// A form asked for under another stamp is never given, and goes.
TEST_F(ReadTablesTest, AFormOfAChangedFileIsNeverGiven) {
    ASSERT_TRUE(keep("/t/a.dbf", 10));
    ASSERT_TRUE(keep("/t/a.dbf", 10, kStored));
    EXPECT_EQ(ReadTables::instance().find("/t/a.dbf", kRecords, "altro"), nullptr);
    EXPECT_EQ(dropped, std::vector<QString>{"/t/a.dbf"});
    EXPECT_FALSE(held("/t/a.dbf"));
    EXPECT_TRUE(held("/t/a.dbf", kStored)); // the other form is the other kind's to check
    EXPECT_EQ(ReadTables::instance().find("/t/a.dbf", kStored, QByteArray()), nullptr);
}

// Every reader of a table held by the store reads a table rewritten from outside afresh,
// even when the rewrite keeps its size.
TEST_F(ReadTablesTest, EveryReaderSeesATableRewrittenFromOutside) {
    QTemporaryDir dir;
    const QString path = dir.filePath("comuni.dbf");
    const auto write = [&](const char* name, const char* pop) {
        dbftest::MakeDbf(path, {{"NOME", 'C', 10}, {"POP", 'N', 9}},
                         {{"Forlì", "100"}, {name, pop}});
    };
    using Reader = std::function<QString()>;
    const std::vector<std::pair<const char*, Reader>> readers = {
        {"colonna della classificazione",
         [&] {
             const QVariantList v = pdv::data::DbfColumnValues(dir.path(), "comuni", "POP");
             return v.value(1).toString();
         }},
        {"finestra della tabella",
         [&] { return pdv::data::ReadDbfRecordset(path).at(1, 1).toString(); }},
        {"colonne del tematismo",
         [&] { return pdv::data::ReadDbfColumns(path).columns[1].value(1).toString(); }},
        {"filtro",
         [&] {
             auto db = pdv::data::Database::open(dir.path(), "dBase IV");
             const pdv::data::Recordset rs =
                 db->openRecordset("SELECT POP FROM comuni WHERE NOME <> 'Forlì'");
             return rs.at(0, 0).toString();
         }},
    };
    for (const auto& [name, read] : readers) {
        write("Cesena", "200");
        EXPECT_EQ(read(), "200") << name;
        EXPECT_EQ(read(), "200") << name; // now from the store
        write("Rimini", "300");
        EXPECT_EQ(read(), "300") << name;
    }
}
