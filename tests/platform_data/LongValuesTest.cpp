#include <QFile>
#include <QStringList>
#include <gtest/gtest.h>
#include <vector>

#include "platform/data/DataErrors.h"
#include "platform/data/Database.h"
#include "platform/data/EngineWait.h"
#include "platform/data/SqliteConnection.h"
#include "platform/data/TextTableReader.h"
#include "platform/data/FieldTypes.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"
#include "support/ThreeKindsOfTable.h"

// Values no table here holds: a statement that would build one fails at once with the
// engine's length message, whatever the database; a text table that holds one is refused
// with a message that names the file.
using pdv::AppError;
using pdv::data::Database;
namespace errors = pdv::data::errors;
namespace err = pdv::err;
using pdvtest::failureOf;

namespace {

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

class LongValues : public ::testing::Test {
protected:
    void TearDown() override {
        pdv::data::SetEngineWatcher({});
        pdv::data::SetStatementTimeLimitForTests(0);
    }

    auto databases() const { return tables.databases(); }

    // Forty rows: five of them crossed are a hundred million.
    pdvtest::ThreeKindsOfTable tables{40};
    pdvtest::TempProgramFolder& folder = tables.folder;
};

TEST_F(LongValues, AStatementThatBuildsAValueTooLongFailsAtOnceWithTheLengthMessage) {
    const char* const conditions[] = {
        // one character repeated a billion times, one or three bytes each
        "length(printf('%.*c', 1000000000, 'x')) > 0",
        "length(format('%.*c', 1000000000, 'è')) > 0",
        "length(printf('%1000000000d', 5)) > 0",
        // a text that grows tenfold at each replace
        "length(replace(replace(replace(replace(printf('%.*c', 100000, 'x'), 'x', "
        "'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx'), 'x', 'xxxxxxxxxx')) > 0",
        "length(zeroblob(1000000000)) > 0",
        "length(randomblob(100000000)) > 0",
        // a text that doubles at each step of a recursion
        "(WITH RECURSIVE c(s) AS (SELECT 'x' UNION ALL SELECT s || s FROM c) "
        "SELECT count(*) FROM c) > 0",
        // every label of a cross join of the table with itself, four times over
        "length((SELECT group_concat(printf('%.*c', 1000, a.LABEL)) FROM %T a, %T b, %T c)) > 0",
        // the same over a hundred million rows: stopped where the text passes the limit, not
        // after reading every row left (which would end on the time limit instead)
        "length((SELECT group_concat(printf('%.*c', 1000, a.LABEL), '') "
        "FROM %T a, %T b, %T c, %T d, %T e)) > 0",
        // values that add no text at all, a hundred million of them: what the function holds
        // for each counts, or it would grow without end
        "length((SELECT group_concat('', '') FROM %T a, %T b, %T c, %T d, %T e)) >= 0",
    };
    for (const auto& [table, db] : databases()) {
        for (const char* condition : conditions) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(condition, table).toStdString());
            const QString sql = QStringLiteral("SELECT LABEL FROM %1 WHERE (%2)")
                                    .arg(table, QString::fromUtf8(condition).replace("%T", table));
            const AppError e = failureOf([&db = *db, &sql] { db.openRecordset(sql); });
            EXPECT_EQ(e.number(), err::DbResourcesExceeded);
            EXPECT_TRUE(e.description().startsWith(
                "Risorse di sistema esaurite: il valore è troppo lungo. L'istruzione costruisce "
                "un testo o un valore binario di più di 16 MB"))
                << e.description().toStdString();
            EXPECT_FALSE(e.description().contains("string or blob"));
            EXPECT_TRUE(errors::NotTheStatementsFault(e.description()));
        }
        // The database goes on, and values within the limit are what SQLite makes of them.
        EXPECT_EQ(db->openRecordset(
                        QStringLiteral("SELECT length(printf('%.*c', 1000, 'x')), "
                                       "printf('%05.1f|%-3s|%c', 2.25, 'a', 'xyz'), "
                                       "format('%d%%', 7), printf(NULL) FROM %1 WHERE VAL = 1")
                            .arg(table))
                      .rows(),
                  (std::vector<QVariantList>{{1000, "002.3|a  |x", "7%", QVariant()}}));
        // group_concat as SQLite's own: Nulls left out, its separator, Null for no value, and
        // as a window function whose frame lets its oldest value go.
        EXPECT_EQ(db->openRecordset(
                        QStringLiteral("SELECT group_concat(VAL), group_concat(VAL, '; '), "
                                       "group_concat(CASE WHEN VAL = 2 THEN NULL ELSE VAL END, ''), "
                                       "group_concat(CASE WHEN VAL > 9 THEN VAL END), "
                                       "group_concat(VAL, NULL) FROM %1 WHERE VAL <= 3")
                            .arg(table))
                      .rows(),
                  (std::vector<QVariantList>{{"1,2,3", "1; 2; 3", "13", QVariant(), "123"}}));
        EXPECT_EQ(db->openRecordset(
                        QStringLiteral("SELECT group_concat(VAL, '-') OVER (ORDER BY VAL ROWS "
                                       "BETWEEN 1 PRECEDING AND CURRENT ROW) FROM %1 "
                                       "WHERE VAL <= 4 ORDER BY VAL")
                            .arg(table))
                      .rows(),
                  (std::vector<QVariantList>{{"1"}, {"1-2"}, {"2-3"}, {"3-4"}}));
    }
}

TEST_F(LongValues, AWaitOnSlowStepsIsReportedWithinAMoment) {
    // Each row builds a text of megabytes: few steps, each slow. The watcher hears of the
    // wait and stops it long before the rows are done, and long before the time limit, which
    // would end it if the wait went unreported until thousands of steps had passed.
    pdv::data::SetStatementTimeLimitForTests(5000);
    int reports = 0;
    pdv::data::SetEngineWatcher([&](qint64, bool) { return ++reports >= 2; });
    auto db = Database::open(folder.file("t.db"));
    const AppError e = failureOf([&] {
        db->openRecordset("SELECT a.LABEL FROM t a, t b, t c WHERE "
                          "length(replace(printf('%.*c', 2000000 + c.VAL, 'x'), 'x', 'yy')) = 0");
    });
    EXPECT_EQ(e.number(), err::DbQueryCancelled);
    EXPECT_EQ(reports, 2);
}

TEST_F(LongValues, ATextTableIsRefusedWhenACellIsTooLongOrTheHeaderHoldsANul) {
    const QByteArray longCell(pdv::data::kMaxTextCellChars + 1, 'x');
    const QByteArray longest(pdv::data::kMaxTextCellChars, 'x');
    const struct {
        const char* file;
        QByteArray bytes;
        const char* message; // empty: the table reads
    } cases[] = {
        {"lunga.csv", "LABEL,NOTE\nAosta," + longCell + "\n",
         "non è nel formato previsto: il valore della colonna 2 nel record 1 è lungo 1.000.001 "
         "caratteri, più dei 1.000.000 che una cella di un file di testo può avere."},
        {"lungaquotata.csv", "LABEL,NOTE\nAosta,x\nBari,\"" + longCell + "\"\n",
         "non è nel formato previsto: il valore della colonna 2 nel record 2 è lungo 1.000.001 "
         "caratteri"},
        {"intestazione.csv", "LABEL," + longCell + "\nAosta,1\n",
         "non è nel formato previsto: il valore della colonna 2 nella riga d'intestazione"},
        {"nul.csv", QByteArray("LABEL,VA\0L\nAosta,1\n", 19),
         "non è nel formato previsto: la riga d'intestazione del file è danneggiata, il nome del "
         "campo n. 2 contiene un carattere nullo (NUL) e non è un nome valido."},
        {"alllimite.csv", "LABEL,NOTE\nAosta," + longest + "\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        writeFile(folder.file(QStringLiteral("testo/") + c.file), c.bytes);
        auto db = Database::open(folder.file("testo"), "Text;");
        QString table = QString::fromUtf8(c.file).replace('.', '#');
        const std::function<void()> paths[] = {
            [&] { db->openRecordset(QStringLiteral("SELECT * FROM %1").arg(table)); },
            [&] { db->openRecordset(QStringLiteral("SELECT LABEL FROM %1 WHERE LABEL = 'x'").arg(table)); },
        };
        for (const auto& path : paths) {
            const AppError e = failureOf(path);
            if (!*c.message) {
                EXPECT_EQ(e.number(), 0) << e.description().toStdString();
                continue;
            }
            EXPECT_EQ(e.number(), err::DbExternalTableBadFormat);
            EXPECT_TRUE(e.description().startsWith("La tabella esterna '"));
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.file)));
            EXPECT_TRUE(e.description().contains(QString::fromUtf8(c.message)))
                << e.description().toStdString();
            EXPECT_TRUE(errors::NotTheStatementsFault(e.description()));
        }
    }
}

TEST_F(LongValues, AConditionNestedTooDeepSaysSo) {
    const struct {
        const char* what;
        QString condition;
    } cases[] = {
        {"20,000 NOT", QStringLiteral("NOT ").repeated(20000) + QStringLiteral("VAL > 0")},
        {"150 parentheses", QString(150, '(') + QStringLiteral("VAL > 0") + QString(150, ')')},
    };
    for (const auto& [table, db] : databases()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(QStringLiteral("%1 in %2").arg(c.what, table).toStdString());
            const QString sql =
                QStringLiteral("SELECT LABEL FROM %1 WHERE (%2)")
                    .arg(table, pdv::data::CheckUserCondition(c.condition));
            const AppError e = failureOf([&db = *db, &sql] { db.openRecordset(sql); });
            EXPECT_EQ(e.number(), errors::QueryTooComplex);
            EXPECT_TRUE(e.description().startsWith(
                "Query troppo complessa: l'espressione è annidata troppo in profondità. "
                "Parentesi, NOT e sottoquery"))
                << e.description().toStdString();
            EXPECT_FALSE(e.description().contains("parentesi annidate"));
        }
    }
}

} // namespace
