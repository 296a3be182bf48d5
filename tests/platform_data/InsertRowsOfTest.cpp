#include <QDir>
#include <QFile>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/base/AppError.h"
#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

// The rows of a query copied into a table of an SQLite file in one call must be stored exactly
// as a copy made through the query's recordset stores them: the same fields, the same values
// with the same storage, Nulls as Nulls, in the same order.
using pdv::data::Database;
using pdv::data::FieldDef;
using pdv::data::quoteIdentifier;

namespace {

void rawExec(const QString& path, const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(path.toUtf8().constData(), &db), SQLITE_OK);
    char* msg = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &msg), SQLITE_OK) << (msg ? msg : "");
    sqlite3_free(msg);
    sqlite3_close(db);
}

class InsertRowsOf : public ::testing::Test {
protected:
    void SetUp() override {
        // Values of every kind and what reads as Null, a deleted record between.
        ASSERT_TRUE(QDir(folder.path()).mkdir("dbf"));
        dbftest::WriteMixedValuesDbf(folder.file("dbf/t.dbf"));
        // A file whose columns hold values of other storage than their declared types.
        rawExec(folder.file("source.db"), R"(
            CREATE TABLE s (B BOOLEAN, L INTEGER, D DOUBLE, T TEXT(20), G DATETIME);
            INSERT INTO s VALUES (1, 7, 2, 'uno', '2011-10-09'), (0, 2.5, 3.25, 12, NULL),
                                 (5, '8', 'x', 1.5, '2011-10-09 10:30:00'),
                                 (NULL, NULL, NULL, NULL, NULL);
        )");
        rawExec(folder.file("target.db"), "CREATE TABLE x (a)");
        // A text table whose column of numbers has a word in it, and one of decimals.
        ASSERT_TRUE(QDir(folder.path()).mkdir("txt"));
        QFile text(folder.file("txt/c.txt"));
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write("NOME,POP,QUOTA\r\nForli,117550,34.5\r\nCesena,nd,44\r\n,7,\r\n");
        text.close();
    }

    // The rows of `select` as a table of the target: `insertRowsOf` copies them in one call,
    // otherwise they go through the recordset as executeEach stores it. Returns the fields.
    QList<FieldDef> copy(Database& source, const QString& select, const QString& table,
                         bool oneCall, long* inserted) {
        auto target = Database::open(folder.file("target.db"));
        const auto insertFor = [&](const QList<FieldDef>& fields) {
            QList<FieldDef> columns;
            QStringList names, marks;
            for (const FieldDef& f : fields) {
                columns.append({f.name, f.type, 0, 0});
                names << quoteIdentifier(f.name);
                marks << "?";
            }
            target->createTable(table, columns);
            return QStringLiteral("INSERT INTO %1 (%2) VALUES (%3)")
                .arg(table, names.join(','), marks.join(','));
        };
        QList<FieldDef> fields;
        if (oneCall) {
            *inserted = target->insertRowsOf(source, select, [&](const QList<FieldDef>& f) {
                fields = f;
                return insertFor(f);
            });
        } else {
            const pdv::data::Recordset rs = source.openRecordset(select);
            fields = rs.fields();
            *inserted = target->executeEach(insertFor(fields), rs.rows());
        }
        target->close();
        return fields;
    }

    // Each value of `table` with its storage, a line a row.
    std::string stored(const QString& table, const QList<FieldDef>& fields) {
        QStringList columns;
        for (const FieldDef& f : fields)
            columns << "typeof(" + quoteIdentifier(f.name) + ") || ':' || quote(" +
                           quoteIdentifier(f.name) + ")";
        auto target = Database::open(folder.file("target.db"));
        QStringList out;
        const QString sql = "SELECT " + (columns.isEmpty() ? "1" : columns.join(',')) + " FROM " +
                            table + " ORDER BY rowid";
        const pdv::data::Recordset rs = target->openRecordset(sql);
        for (const QVariantList& row : rs.rows()) {
            QStringList cells;
            for (const QVariant& v : row)
                cells << v.toString();
            out << cells.join('|');
        }
        return out.join('\n').toStdString();
    }

    pdvtest::TempProgramFolder folder;
};

// Queries of a dBase folder and of an SQLite file, with values of every kind.
const struct {
    const char* folder;
    const char* connect;
    const char* select;
} kCopies[] = {
    {"dbf", "dBase IV", "SELECT * FROM t"},
    {"dbf", "dBase IV", "SELECT NOME, POP, QUOTA, DATA, CAPO FROM [t] "},
    {"dbf", "dBase IV", "SELECT CAPO, NOME FROM t WHERE POP > 200000 OR POP IS NULL"},
    {"dbf", "dBase IV", "SELECT NOME, POP * 2 AS DOPPIO, QUOTA || 'm' AS Q FROM t"},
    {"dbf", "dBase IV", "SELECT NOME FROM t WHERE POP < 0"},
    {"dbf", "dBase IV", "SELECT NOME, POP, QUOTA FROM t ORDER BY QUOTA DESC"},
    {"dbf", "dBase IV", "SELECT QUOTA, NOME AS N FROM t WHERE POP IS NOT NULL;"},
    {"txt", "Text;", "SELECT * FROM c#txt"},
    {"txt", "Text;", "SELECT QUOTA, NOME FROM c#txt ORDER BY NOME"},
    {"source.db", "", "SELECT * FROM s"},
    {"source.db", "", "SELECT T, B FROM s WHERE L IS NOT NULL ORDER BY T"},
    {"source.db", "", "SELECT L + 1 AS M, D FROM s"},
};

TEST_F(InsertRowsOf, StoresTheRowsAsTheQuerysRecordsetWould) {
    int n = 0;
    for (const auto& c : kCopies) {
        SCOPED_TRACE(c.select);
        auto source = Database::open(folder.file(c.folder), c.connect);
        const QString viaRows = QStringLiteral("via_righe_%1").arg(n);
        const QString oneCall = QStringLiteral("una_chiamata_%1").arg(n++);
        long expectedCount = -1, count = -2;
        const QList<FieldDef> expected = copy(*source, c.select, viaRows, false, &expectedCount);
        const QList<FieldDef> fields = copy(*source, c.select, oneCall, true, &count);
        ASSERT_EQ(fields.size(), expected.size());
        for (int i = 0; i < fields.size(); ++i) {
            EXPECT_EQ(fields[i].name, expected[i].name);
            EXPECT_EQ(fields[i].type, expected[i].type) << fields[i].name.toStdString();
        }
        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(stored(oneCall, fields), stored(viaRows, expected));
    }
}

TEST_F(InsertRowsOf, AQueryThatFailsInsertsNothing) {
    auto source = Database::open(folder.file("dbf"), "dBase IV");
    auto target = Database::open(folder.file("target.db"));
    bool asked = false;
    const auto insertFor = [&](const QList<FieldDef>&) {
        asked = true;
        return QStringLiteral("INSERT INTO x VALUES (?)");
    };
    EXPECT_THROW(target->insertRowsOf(*source, "SELECT MANCA FROM t", insertFor), pdv::AppError);
    EXPECT_THROW(target->insertRowsOf(*source, "SELECT NOME FROM t WHERE POP > ?", insertFor),
                 pdv::AppError);
    EXPECT_FALSE(asked);
    // A statement whose parameters are not one for each field stores nothing.
    EXPECT_THROW(target->insertRowsOf(*source, "SELECT NOME, POP FROM t", insertFor),
                 pdv::AppError);
    EXPECT_EQ(target->openRecordset("SELECT count(*) FROM x").rows().at(0).at(0).toInt(), 0);
}

// A table replaced in one call holds the rows insertRowsOf stores, under the table's name,
// with nothing else left in the file; the connection's settings are as they were.
TEST_F(InsertRowsOf, ReplacingATableStoresTheRowsAsInsertRowsOfDoes) {
    int n = 0;
    for (const auto& c : kCopies) {
        SCOPED_TRACE(c.select);
        auto source = Database::open(folder.file(c.folder), c.connect);
        const QString viaRows = QStringLiteral("via_righe_%1").arg(n++);
        long expectedCount = -1;
        const QList<FieldDef> expected = copy(*source, c.select, viaRows, true, &expectedCount);
        auto target = Database::open(folder.file("target.db"));
        const auto settings = [&] {
            return target
                ->openRecordset(
                    "SELECT (SELECT legacy_alter_table FROM pragma_legacy_alter_table), "
                    "(SELECT secure_delete FROM pragma_secure_delete)")
                .rows()
                .at(0);
        };
        const QVariantList settingsBefore = settings();
        const long count = target->replaceTable("Sostituita", *source, c.select,
                                                [](const QList<FieldDef>& fields) {
                                                    QList<FieldDef> columns;
                                                    for (const FieldDef& f : fields)
                                                        columns.append({f.name, f.type, 0, 0});
                                                    return columns;
                                                });
        EXPECT_EQ(count, expectedCount);
        EXPECT_EQ(target->tableDef("Sostituita").size(), expected.size());
        EXPECT_FALSE(target->hasTable("pdv_nuova_Sostituita"));
        EXPECT_EQ(settings(), settingsBefore);
        EXPECT_EQ(settingsBefore.at(0).toInt(), 0);
        target->close();
        // The source reads on as before.
        EXPECT_EQ(long(source->openRecordset(c.select).recordCount()), count);
        EXPECT_EQ(stored("Sostituita", expected), stored(viaRows, expected));
    }
}

// A table of the user's whose name is the replaced one's with a suffix is the user's: it stays.
TEST_F(InsertRowsOf, AReplacementLeavesTheUsersOtherTables) {
    rawExec(folder.file("target.db"), "CREATE TABLE Sostituita_nuova (a); INSERT INTO "
                                      "Sostituita_nuova VALUES (7)");
    auto source = Database::open(folder.file("dbf"), "dBase IV");
    auto target = Database::open(folder.file("target.db"));
    target->replaceTable("Sostituita", *source, "SELECT * FROM t",
                         [](const QList<FieldDef>& f) { return f; });
    EXPECT_TRUE(target->hasTable("Sostituita"));
    EXPECT_EQ(target->openRecordset("SELECT a FROM Sostituita_nuova").rows().at(0).at(0).toInt(),
              7);
}

// A query that cannot run, or columns that do not fit it, leave the old table whole.
TEST_F(InsertRowsOf, AReplacementThatFailsLeavesTheOldTable) {
    auto source = Database::open(folder.file("dbf"), "dBase IV");
    auto target = Database::open(folder.file("target.db"));
    const auto sameColumns = [](const QList<FieldDef>& fields) { return fields; };
    const auto tooFew = [](const QList<FieldDef>& fields) { return fields.mid(1); };
    const struct {
        const char* select;
        Database::ColumnsFor columns;
    } cases[] = {
        {"SELECT MANCA FROM t", sameColumns},
        {"SELECT NOME FROM t WHERE POP > ?", sameColumns},
        {"SELECT NOME, POP FROM t", tooFew},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.select);
        EXPECT_THROW(target->replaceTable("x", *source, c.select, c.columns), pdv::AppError);
        EXPECT_EQ(target->tableNames(), QStringList({"x"}));
        EXPECT_EQ(target->tableDef("x").at(0).name, "a");
    }
    // A file another program writes is reported as locked, from either kind of source.
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(folder.file("target.db").toUtf8().constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    auto file = Database::open(folder.file("source.db"));
    for (Database* from : {source.get(), file.get()}) {
        const char* select = from == file.get() ? "SELECT T FROM s" : "SELECT NOME FROM t";
        SCOPED_TRACE(select);
        try {
            target->replaceTable("x", *from, select, sameColumns);
            ADD_FAILURE() << "no error";
        } catch (const pdv::AppError& e) {
            EXPECT_EQ(e.number(), pdv::err::DbTableLocked);
        }
    }
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(target->tableNames(), QStringList({"x"}));
    // and then replaces the table.
    EXPECT_EQ(target->replaceTable("x", *source, "SELECT NOME FROM t", sameColumns), 4);
    EXPECT_EQ(target->tableDef("x").at(0).name, "NOME");
}

} // namespace
