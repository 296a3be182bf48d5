#include <QFile>
#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <vector>

#include "platform/data/DataErrors.h"
#include "platform/data/Database.h"
#include "platform/data/EngineWait.h"
#include "platform/data/ReadOnlyTable.h"
#include "platform/data/SqliteConnection.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"
#include "support/ThreeKindsOfTable.h"

// Statements the engine cannot finish as written: it stops them with an Italian message and
// stays usable, whatever the kind of database.
using pdv::AppError;
using pdv::data::Database;
namespace errors = pdv::data::errors;
namespace err = pdv::err;
using pdvtest::failureOf;

namespace {

constexpr int kRows = 20;

// The same small table t (LABEL, VAL 1..kRows) in a dBase folder, a text folder and an
// SQLite file.
class EngineLimits : public ::testing::Test {
protected:
    void TearDown() override {
        pdv::data::SetStatementTimeLimitForTests(0);
        pdv::data::SetEngineWatcher({});
    }

    auto databases() const { return tables.databases(); }

    pdvtest::ThreeKindsOfTable tables{kRows};
    pdvtest::TempProgramFolder& folder = tables.folder;
};

TEST_F(EngineLimits, RunawayAndHeavyConditionsStopWithAnItalianMessageAndTheDatabaseGoesOn) {
    QString deep = QStringLiteral("VAL = 0");
    for (int i = 1; i < 1200; ++i)
        deep += QStringLiteral(" OR VAL = %1").arg(i);
    const QString nested = QString(150, '(') + QStringLiteral("VAL > 0") + QString(150, ')');
    const struct {
        const char* what;
        QString condition;
        qint64 limitMs; // the time limit the case runs under; 0: the program's own
        long number;
        const char* begins;
        const char* detail; // the engine's words the message keeps, if any
    } cases[] = {
        {"recursion without end",
         "1 IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)",
         300, err::DbQueryTimeout, "Tempo massimo superato", nullptr},
        {"a cross join of millions of rows",
         "(SELECT count(*) FROM %T a, %T b, %T c, %T d, %T e, %T f, %T g) > 0", 300,
         err::DbQueryTimeout, "Tempo massimo superato", nullptr},
        {"a value of a gigabyte", "length(randomblob(1000000000)) > 0", 0, err::DbResourcesExceeded,
         "Risorse di sistema esaurite", nullptr},
        {"a value that grows past the engine's memory",
         "(WITH RECURSIVE c(s) AS (SELECT 'x' UNION ALL SELECT s || s FROM c) "
         "SELECT count(*) FROM c) > 0",
         0, err::DbResourcesExceeded, "Risorse di sistema esaurite", nullptr},
        {"an expression 1200 operators deep", deep, 0, errors::QueryTooComplex,
         "Query troppo complessa", "Expression tree is too large"},
        {"150 nested parentheses", nested, 0, errors::QueryTooComplex, "Query troppo complessa",
         "parser stack overflow"},
    };
    for (const auto& [table, db] : databases()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(
                QStringLiteral("%1 in %2").arg(QString::fromUtf8(c.what), table).toStdString());
            pdv::data::SetStatementTimeLimitForTests(c.limitMs);
            sqlite3_memory_highwater(1);
            const QString sql = QStringLiteral("SELECT LABEL FROM %1 WHERE (%2)")
                                    .arg(table, QString(c.condition).replace("%T", table));
            const AppError e = failureOf([&db = *db, &sql] { db.openRecordset(sql); });
            EXPECT_EQ(e.number(), c.number);
            EXPECT_TRUE(e.description().startsWith(QString::fromUtf8(c.begins)))
                << e.description().toStdString();
            if (c.detail) {
                EXPECT_TRUE(e.description().contains(
                    QStringLiteral("(dettaglio: %1").arg(QString::fromUtf8(c.detail))))
                    << e.description().toStdString();
            }
            // Not the condition's wording: the windows show the engine's own message.
            EXPECT_TRUE(errors::NotTheStatementsFault(e.description()));
            EXPECT_LE(sqlite3_memory_highwater(0), pdv::data::kEngineHeapLimit);
            pdv::data::SetStatementTimeLimitForTests(0);
            EXPECT_EQ(db->openRecordset(
                            QStringLiteral("SELECT count(*) FROM %1 WHERE VAL > 10").arg(table))
                          .rows(),
                      std::vector<QVariantList>{{kRows - 10}});
        }
    }
}

TEST_F(EngineLimits, FaultsInWhatAConditionSaysAreToldApartFromTheEnginesStops) {
    const struct {
        const char* condition;
        long number;
    } cases[] = {
        {"VAL >", err::DbSyntaxError},
        {"NOCAMPO = 1", err::DbFieldCountMismatch},
        {"nofunzione(VAL) = 1", errors::UndefinedFunction},
    };
    auto db = Database::open(folder.path(), "dBase IV", true);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.condition);
        const AppError e = failureOf([&] {
            db->openRecordset(QStringLiteral("SELECT LABEL FROM t WHERE (%1)").arg(c.condition));
        });
        EXPECT_EQ(e.number(), c.number);
        EXPECT_FALSE(errors::NotTheStatementsFault(e.description()));
    }
}

// What the engine reported to the watcher.
struct Report {
    qint64 elapsed;
    bool cancellable;
};

TEST_F(EngineLimits, TheUserStopsAReadAndTheWaitIsReportedAsItGoes) {
    pdv::data::SetStatementTimeLimitForTests(10000);
    std::vector<Report> reports;
    pdv::data::SetEngineWatcher([&](qint64 elapsed, bool cancellable) {
        reports.push_back({elapsed, cancellable});
        return reports.size() >= 3;
    });
    const QString runaway = QStringLiteral(
        "1 IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)");
    for (const auto& [table, db] : databases()) {
        SCOPED_TRACE(table.toStdString());
        reports.clear();
        const QString sql = QStringLiteral("SELECT LABEL FROM %1 WHERE %2").arg(table, runaway);
        const AppError e = failureOf([&db = *db, &sql] { db.openRecordset(sql); });
        EXPECT_EQ(e.number(), err::DbQueryCancelled);
        EXPECT_TRUE(e.description().startsWith("Operazione annullata dall'utente"));
        ASSERT_EQ(reports.size(), 3u);
        for (size_t i = 0; i < reports.size(); ++i) {
            EXPECT_TRUE(reports[i].cancellable);
            if (i > 0) {
                EXPECT_GT(reports[i].elapsed, reports[i - 1].elapsed);
            }
        }
        EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT count(*) FROM %1").arg(table)).rows(),
                  std::vector<QVariantList>{{kRows}});
    }
}

TEST_F(EngineLimits, AChangeRunsToTheTimeLimitWhateverTheUserAsksAndWritesNothing) {
    pdv::data::SetStatementTimeLimitForTests(300);
    std::vector<Report> reports;
    pdv::data::SetEngineWatcher([&](qint64 elapsed, bool cancellable) {
        reports.push_back({elapsed, cancellable});
        return true;
    });
    const QString runaway = QStringLiteral(
        "1 IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)");
    const QByteArray before = dbftest::FileBytes(folder.file("t.dbf"));
    auto db = Database::open(folder.path(), "dBase IV");
    const QString statements[] = {
        QStringLiteral("UPDATE t SET VAL = 0 WHERE ") + runaway,
        QStringLiteral("DELETE FROM t WHERE ") + runaway,
        QStringLiteral("SELECT * INTO nuova FROM t WHERE ") + runaway,
    };
    for (const QString& sql : statements) {
        SCOPED_TRACE(sql.toStdString());
        reports.clear();
        EXPECT_EQ(failureOf([&] { db->execute(sql); }).number(), err::DbQueryTimeout);
        EXPECT_FALSE(reports.empty());
        for (const Report& r : reports)
            EXPECT_FALSE(r.cancellable);
        EXPECT_EQ(dbftest::FileBytes(folder.file("t.dbf")), before);
        EXPECT_FALSE(QFile::exists(folder.file("nuova.dbf")));
    }
    pdv::data::SetEngineWatcher({});
    EXPECT_EQ(db->execute("UPDATE t SET VAL = 0 WHERE VAL = 1"), 1);
}

TEST_F(EngineLimits, AFunctionThatLoopsInsideOneCallStopsWithItsStatement) {
    // A function of the engine's SQL that would loop for ever, asking as it goes.
    pdv::data::SqliteConnection connection(QString(), pdv::data::SqliteConnection::Mode::Memory);
    sqlite3_create_function(
        connection.handle(), "senza_fine", 0, SQLITE_UTF8, nullptr,
        [](sqlite3_context* context, int, sqlite3_value**) {
            while (!pdv::data::StatementMustStop()) {
            }
            sqlite3_result_error_code(context, SQLITE_INTERRUPT);
        },
        nullptr, nullptr);
    const struct {
        qint64 limitMs;
        bool userStops;
        long number;
    } cases[] = {
        {300, false, err::DbQueryTimeout},
        {10000, true, err::DbQueryCancelled},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.number);
        pdv::data::SetStatementTimeLimitForTests(c.limitMs);
        bool reported = false;
        pdv::data::SetEngineWatcher([&](qint64, bool cancellable) {
            reported = true;
            return c.userStops && cancellable;
        });
        EXPECT_EQ(failureOf([&] { connection.prepare("SELECT senza_fine()").step(); }).number(),
                  c.number);
        EXPECT_TRUE(reported);
        EXPECT_TRUE(connection.prepare("SELECT 1").step());
    }
}

TEST_F(EngineLimits, TheEnginesRawRefusalsAreItalianWithItsWordsAsDetail) {
    pdv::data::SqliteConnection connection(QString(), pdv::data::SqliteConnection::Mode::Memory);
    connection.exec("CREATE TABLE t (a)");

    // A connection that lets nothing be read.
    sqlite3_set_authorizer(
        connection.handle(),
        [](void*, int, const char*, const char*, const char*, const char*) { return SQLITE_DENY; },
        nullptr);
    AppError e = failureOf([&] { connection.prepare("SELECT a FROM t"); });
    EXPECT_EQ(e.number(), errors::NoPermission);
    EXPECT_TRUE(e.description().startsWith("Autorizzazioni insufficienti"));
    EXPECT_TRUE(e.description().contains("(dettaglio: not authorized)"));
    sqlite3_set_authorizer(connection.handle(), nullptr, nullptr);

    // A table read in place whose fields take one name twice.
    using pdv::data::FieldDef;
    using pdv::data::FieldType;
    e = failureOf([&] {
        pdv::data::CreateReadOnlyTable(
            connection, "doppia",
            {FieldDef{"NOME", FieldType::Text, 10, 0}, FieldDef{"nome", FieldType::Text, 10, 0}},
            {});
    });
    EXPECT_EQ(e.number(), errors::FieldDefinedTwice);
    EXPECT_FALSE(e.description().contains("vtable constructor failed"));
    EXPECT_EQ(connection.prepare("SELECT count(*) FROM t").step(), true);
}

TEST_F(EngineLimits, FieldsOfOneNameReadAlikeOnEveryPath) {
    // Two fields named alike, as another program may leave a dBase or a text table.
    dbftest::WriteBytes(
        folder.file("doppi.dbf"),
        dbftest::RawDbf({{"NOME", 'C', 10}, {"nome", 'C', 6}, {"VAL", 'N', 2}},
                        {QByteArray(" Aosta     Valle  1"), QByteArray(" Bari      Puglia 2")}));
    QFile text(folder.file("testo/doppi.csv"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("NOME,nome,VAL\nAosta,Valle,1\nBari,Puglia,2\n");
    text.close();

    const QStringList names = {"NOME", "F2", "VAL"};
    const std::vector<QVariantList> all = {{"Aosta", "Valle", 1}, {"Bari", "Puglia", 2}};
    const struct {
        const char* kind;
        QString folder;
        const char* connect;
        const char* table;
    } sources[] = {
        {"dBase", folder.path(), "dBase IV", "doppi"},
        {"text", folder.file("testo"), "Text;", "doppi#csv"},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.kind);
        auto db = Database::open(s.folder, s.connect, true);
        const QString t = QString::fromUtf8(s.table);
        // Straight from the file, read in place, and stored (a statement that names the
        // table twice).
        const QString statements[] = {
            QStringLiteral("SELECT * FROM %1").arg(t),
            QStringLiteral("SELECT * FROM %1 WHERE VAL > 0").arg(t),
            QStringLiteral("SELECT * FROM %1 WHERE VAL IN (SELECT VAL FROM %1)").arg(t),
        };
        for (const QString& sql : statements) {
            SCOPED_TRACE(sql.toStdString());
            const pdv::data::Recordset rs = db->openRecordset(sql);
            QStringList got;
            for (const pdv::data::FieldDef& f : rs.fields())
                got << f.name;
            EXPECT_EQ(got, names);
            EXPECT_EQ(rs.rows(), all);
        }
        EXPECT_EQ(db->openRecordset(QStringLiteral("SELECT F2 FROM %1 WHERE nome = 'Bari'").arg(t))
                      .rows(),
                  std::vector<QVariantList>{{"Puglia"}});
        QStringList defined;
        for (const pdv::data::FieldDef& f : db->tableDef(t))
            defined << f.name;
        EXPECT_EQ(defined, names);
    }
    // Written back after a change, the file keeps both fields under the names it had.
    const QByteArray before = dbftest::FileBytes(folder.file("doppi.dbf"));
    auto db = Database::open(folder.path(), "dBase IV");
    EXPECT_EQ(db->execute("UPDATE doppi SET VAL = 3 WHERE NOME = 'Bari'"), 1);
    const QByteArray after = dbftest::FileBytes(folder.file("doppi.dbf"));
    ASSERT_EQ(after.size(), before.size());
    const int header = 32 * 4 + 1;
    EXPECT_EQ(after.mid(32, header - 32), before.mid(32, header - 32)); // the field descriptors
    EXPECT_EQ(db->openRecordset("SELECT F2, VAL FROM doppi WHERE NOME = 'Bari'").rows(),
              (std::vector<QVariantList>{{"Puglia", 3}}));
}

TEST_F(EngineLimits, ATableWiderThanTheEngineFailsAlikeOnEveryPath) {
    // A text table of 5,000 columns and a dBase table of 2,001 fields.
    QByteArray header, row;
    for (int i = 1; i <= 5000; ++i) {
        header += (i > 1 ? "," : "") + QByteArray("C") + QByteArray::number(i);
        row += (i > 1 ? "," : "") + QByteArray::number(i);
    }
    QFile text(folder.file("testo/largo.csv"));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write(header + '\n' + row + '\n');
    text.close();
    QList<dbftest::Field> fields;
    for (int i = 1; i <= 2001; ++i)
        fields << dbftest::Field{QStringLiteral("C%1").arg(i), 'C', 1};
    dbftest::WriteBytes(folder.file("largo.dbf"),
                        dbftest::RawDbf(fields, {' ' + QByteArray(2001, 'x')}));

    const struct {
        const char* kind;
        QString folder;
        const char* connect;
        const char* table;
        const char* file;
        int count;
    } sources[] = {
        {"text", folder.file("testo"), "Text;", "largo#csv", "largo.csv", 5000},
        {"dBase", folder.path(), "dBase IV", "largo", "largo.dbf", 2001},
    };
    for (const auto& s : sources) {
        SCOPED_TRACE(s.kind);
        auto db = Database::open(s.folder, s.connect, true);
        const QString t = QString::fromUtf8(s.table);
        const std::function<void()> paths[] = {
            [&] { db->openRecordset(QStringLiteral("SELECT * FROM %1").arg(t)); },
            [&] { db->openRecordset(QStringLiteral("SELECT C1 FROM %1 WHERE C2 = 'x'").arg(t)); },
            [&] { db->openRecordset(QStringLiteral("SELECT count(*) FROM %1").arg(t)); },
            [&] { db->tableDef(t); },
        };
        for (const auto& path : paths) {
            const AppError e = failureOf(path);
            EXPECT_EQ(e.number(), err::DbTooManyFields);
            EXPECT_EQ(e.description(),
                      QStringLiteral("Troppi campi definiti: la tabella '%1' ha %2 campi, il "
                                     "motore di database ne legge al massimo 2000.")
                          .arg(QString::fromUtf8(s.file))
                          .arg(s.count));
        }
    }
}

} // namespace
