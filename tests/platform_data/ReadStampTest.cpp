#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "support/DbfFixtures.h"

// A window that keeps rows sorts them in hand only while the engine's stamp of what the
// statement reads is the one taken before the read: the stamp must move with the files the
// rows come from, and with nothing else.
using pdv::data::Database;
using pdv::data::SqlText;

namespace {

const QList<dbftest::Field> kFields = {{"NOME", 'C', 12}, {"POP", 'N', 7}};

class ReadStamp : public ::testing::Test {
public:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        table("comuni", {{"Aosta", "34000"}, {"Bari", "316000"}});
        table("province", {{"Torino", "2200000"}});
    }
    void table(const char* name, const QList<QStringList>& rows) {
        dbftest::MakeDbf(dir.filePath(QString::fromLatin1(name) + ".dbf"), kFields, rows);
    }

    QTemporaryDir dir;
};

TEST_F(ReadStamp, MovesWithTheFilesTheStatementReadsOnly) {
    const QString select = QStringLiteral("select * from Comuni where POP > 1000 order by NOME");
    const struct {
        const char* what;
        std::function<void(ReadStamp&)> change;
        bool moves;
    } cases[] = {
        {"nothing", [](ReadStamp&) {}, false},
        {"another table written",
         [](ReadStamp& t) {
             t.table("province", {{"Asti", "7"}});
         },
         false},
        {"a file of another kind",
         [](ReadStamp& t) {
             QFile f(t.dir.filePath("note.txt"));
             ASSERT_TRUE(f.open(QIODevice::WriteOnly));
         },
         false},
        {"the table written again, same size",
         [](ReadStamp& t) {
             t.table("comuni", {{"Aosta", "34001"}, {"Bari", "316000"}});
         },
         true},
        {"a row more",
         [](ReadStamp& t) {
             t.table("comuni", {{"Aosta", "1"}, {"B", "2"}, {"C", "3"}});
         },
         true},
        {"the table removed", [](ReadStamp& t) { QFile::remove(t.dir.filePath("comuni.dbf")); },
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        auto db = Database::open(dir.path(), QStringLiteral("DBASE IV"));
        const QByteArray before = db->readStamp(SqlText(select));
        EXPECT_FALSE(before.isEmpty());
        c.change(*this);
        EXPECT_EQ(db->readStamp(SqlText(select)) != before, c.moves);
    }
}

// A table that comes into the folder under a name the statement reads changes what it reads;
// a table of the session is in no file, and the engine says it cannot tell.
TEST_F(ReadStamp, ATableThatComesOrLivesInTheSession) {
    auto db = Database::open(dir.path(), QStringLiteral("DBASE IV"));
    const SqlText join(QStringLiteral("select * from comuni, regioni"));
    const QByteArray before = db->readStamp(join);
    table("regioni", {{"Piemonte", "4000000"}});
    EXPECT_NE(db->readStamp(join), before);

    db->execute(QStringLiteral("create temp table scelti (NOME text)"));
    EXPECT_TRUE(db->readStamp(SqlText(QStringLiteral("select * from scelti"))).isEmpty());
}

// In an SQLite file every table lives in the one file: a write through another connection
// moves the stamp of any statement.
TEST_F(ReadStamp, AnSqliteFileMovesWithAnyWrite) {
    const QString path = dir.filePath("dati.db");
    sqlite3* raw = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &raw), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(raw, "create table t (a integer)", nullptr, nullptr, nullptr),
              SQLITE_OK);
    sqlite3_close(raw);
    auto reader = Database::open(path);
    const SqlText select(QStringLiteral("select * from t"));
    const QByteArray before = reader->readStamp(select);
    EXPECT_EQ(reader->readStamp(select), before);
    auto writer = Database::open(path);
    writer->execute(QStringLiteral("insert into t values (1), (2), (3)"));
    writer->close();
    EXPECT_NE(reader->readStamp(select), before);
}

} // namespace
