#include <QFile>
#include <QVariant>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/data/Database.h"
#include "platform/data/SqlFunctions.h"
#include "support/TempProgramFolder.h"

using pdv::data::Database;

namespace {

// An in-memory SQLite connection, with the engine's functions or with SQLite's own alone.
class Connection {
public:
    explicit Connection(bool engineFunctions) {
        sqlite3_open(":memory:", &db_);
        if (engineFunctions)
            pdv::data::RegisterSqlFunctions(db_);
    }
    ~Connection() { sqlite3_close(db_); }
    Connection(const Connection&) = delete;
    Connection& operator=(const Connection&) = delete;

    void exec(const char* sql) { ASSERT_EQ(sqlite3_exec(db_, sql, nullptr, nullptr, nullptr), 0); }

    // The value of a statement's first column on its first row (Null as an invalid QVariant),
    // or SQLite's message when it fails.
    QVariant first(const QString& sql, const QVariantList& texts) {
        sqlite3_stmt* stmt = nullptr;
        if (sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr) != SQLITE_OK)
            return QString::fromUtf8(sqlite3_errmsg(db_));
        for (int i = 0; i < texts.size(); ++i) {
            if (texts[i].isNull())
                sqlite3_bind_null(stmt, i + 1);
            else
                sqlite3_bind_text(stmt, i + 1, texts[i].toString().toUtf8().constData(), -1,
                                  SQLITE_TRANSIENT);
        }
        QVariant v;
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_ROW && sqlite3_column_type(stmt, 0) != SQLITE_NULL)
            v = sqlite3_column_int(stmt, 0);
        else if (rc != SQLITE_ROW && rc != SQLITE_DONE)
            v = QString::fromUtf8(sqlite3_errmsg(db_));
        sqlite3_finalize(stmt);
        return v;
    }

    // The rowids of the rows of `names` whose label is like the pattern, in order.
    std::vector<sqlite3_int64> matches(const QString& pattern, const QString& escape) {
        const QString sql = escape.isEmpty()
                                ? QStringLiteral("SELECT rowid FROM names WHERE label LIKE ?1")
                                : QStringLiteral("SELECT rowid FROM names WHERE label LIKE ?1 "
                                                 "ESCAPE ?2");
        sqlite3_stmt* stmt = nullptr;
        EXPECT_EQ(sqlite3_prepare_v2(db_, sql.toUtf8().constData(), -1, &stmt, nullptr), SQLITE_OK);
        const QByteArray p = pattern.toUtf8();
        const QByteArray e = escape.toUtf8();
        sqlite3_bind_text(stmt, 1, p.constData(), int(p.size()), SQLITE_STATIC);
        if (!escape.isEmpty())
            sqlite3_bind_text(stmt, 2, e.constData(), int(e.size()), SQLITE_STATIC);
        std::vector<sqlite3_int64> rows;
        while (sqlite3_step(stmt) == SQLITE_ROW)
            rows.push_back(sqlite3_column_int64(stmt, 0));
        sqlite3_finalize(stmt);
        return rows;
    }

    void insertNames(const QStringList& names) {
        exec("CREATE TABLE names (label TEXT)");
        exec("BEGIN");
        sqlite3_stmt* stmt = nullptr;
        sqlite3_prepare_v2(db_, "INSERT INTO names VALUES (?1)", -1, &stmt, nullptr);
        for (const QString& name : names) {
            const QByteArray utf8 = name.toUtf8();
            sqlite3_bind_text(stmt, 1, utf8.constData(), int(utf8.size()), SQLITE_STATIC);
            sqlite3_step(stmt);
            sqlite3_reset(stmt);
        }
        sqlite3_finalize(stmt);
        exec("COMMIT");
    }

private:
    sqlite3* db_ = nullptr;
};

// The names of every municipality, as the program ships them.
QStringList shippedNames() {
    pdvtest::TempProgramFolder folder;
    for (const char* file : {"comuni.dbf", "comuni.cpg"})
        QFile::copy(QStringLiteral(PENDOVA_SOURCE_DIR "/data/Italia/") + file, folder.file(file));
    auto db = Database::open(folder.path(), "DBASE IV", true);
    QStringList names;
    const pdv::data::Recordset rs = db->openRecordset("SELECT LABEL FROM comuni");
    for (const QVariantList& row : rs.rows())
        names << row.value(0).toString();
    return names;
}

TEST(Like, MatchesTheShippedNamesAsSqlitesOwnLikeDoes) {
    const QStringList names = shippedNames();
    ASSERT_GT(names.size(), 7000);
    Connection own(false);
    Connection engine(true);
    own.insertNames(names);
    engine.insertNames(names);

    // ASCII patterns, where SQLite's own LIKE folds case as the engine's does. Patterns of
    // many "%" took the engine's LIKE a time that doubled with every one.
    const struct {
        QString pattern;
        QString escape;
    } cases[] = {
        {"%_%_%_%_%_%_%_%_%_%_%x", ""},
        {"%" + QString("_%").repeated(16) + "x", ""},
        {QString("%_").repeated(30) + "%", ""},
        {"%a%e%i%o%u%", ""},
        {"%e%e%e%", ""},
        {"%e%e%e%e%e%e%e%", ""},
        {"%a%a%a%a%a%a%a%a%b", ""},
        {"san %", ""},
        {"SAN_%", ""},
        {"%O", ""},
        {"%di_%", ""},
        {"b_r%", ""},
        {"a%a", ""},
        {"%-%", ""},
        {"%'%", ""},
        {"____", ""},
        {"%%%", ""},
        {"%", ""},
        {"", ""},
        {"%!_%", "!"},
        {"%!%%", "!"},
        {"san!%", "!"},
        {"%an#o", "#"},
        {"%a\\", "\\"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.pattern.toStdString() + " escape " + c.escape.toStdString());
        const std::vector<sqlite3_int64> expected = own.matches(c.pattern, c.escape);
        EXPECT_EQ(engine.matches(c.pattern, c.escape), expected);
    }
    // The patterns say something: some match many names, some none.
    EXPECT_GT(own.matches("%_%_%_%_%_%_%_%_%_%_%x", "").size(), 0u);
    EXPECT_GT(own.matches("%e%e%e%", "").size(), 100u);
}

TEST(Like, KeepsItsRulesForCaseAccentsAndEscapes) {
    Connection engine(true);
    const struct {
        const char* text;
        const char* pattern;
        const char* escape; // null: no ESCAPE clause
        QVariant expected;  // 1, 0, invalid for Null, or SQLite's message
    } cases[] = {
        {"Città", "CITTÀ", nullptr, 1}, // case folds for every letter
        {"ÀOSTA", "àosta", nullptr, 1},
        {"ÉCOLE", "é%", nullptr, 1},
        {"Forlì-Cesena", "%Ì-c%", nullptr, 1},
        {"Città", "citta", nullptr, 0}, // an accent is no other letter
        {"Città", "Citt_", nullptr, 1}, // a letter with its accent is one character
        {"Città", "Citt__", nullptr, 0},
        {"mississippi", "%iss%ipp%", nullptr, 1},
        {"mississippi", "%iss%ipx%", nullptr, 0},
        {"mississippi", "m%s%s%s%s%i", nullptr, 1},
        {"ab", "a%%b", nullptr, 1},
        {"", "%", nullptr, 1},
        {"", "_", nullptr, 0},
        {"abc", "", nullptr, 0},
        {"100%", "100!%", "!", 1}, // an escaped wildcard is itself
        {"1000", "100!%", "!", 0},
        {"a_b", "a!_b", "!", 1},
        {"axb", "a!_b", "!", 0},
        {"x!y", "x!!y", "!", 1},
        {"a!", "a!", "!", 0}, // an escape at the end quotes nothing
        {"a!", "%!", "!", 0},
        {"a%", "a%%", "%", 1}, // the escape is read before the wildcard
        {"ab", "a%%", "%", 0},
        {"aX", "A%x", "%", 1}, // an escaped letter still folds
        {nullptr, "a%", nullptr, QVariant()},
        {"a", nullptr, nullptr, QVariant()},
        {"a", "a", "!!", "ESCAPE expression must be a single character"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.text ? c.text : "Null") + " LIKE " +
                     (c.pattern ? c.pattern : "Null") + " ESCAPE " + (c.escape ? c.escape : "-"));
        QVariantList args{c.text ? QVariant(QString::fromUtf8(c.text)) : QVariant(),
                          c.pattern ? QVariant(QString::fromUtf8(c.pattern)) : QVariant()};
        QString sql = QStringLiteral("SELECT ?1 LIKE ?2");
        if (c.escape) {
            sql += QStringLiteral(" ESCAPE ?3");
            args << QString::fromUtf8(c.escape);
        }
        EXPECT_EQ(engine.first(sql, args), c.expected);
    }
}

} // namespace
