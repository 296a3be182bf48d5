#include <QVariant>
#include <cmath>
#include <gtest/gtest.h>
#include <optional>

#include "platform/data/Database.h"
#include "platform/data/SqlRewrite.h"
#include "support/DbfFixtures.h"
#include "support/SqliteFixture.h"
#include "support/TempProgramFolder.h"

using pdv::data::Database;
using pdv::data::RewriteDivisions;

namespace {

// One row of whole numbers, a decimal, a Null and two texts, in an SQLite file and in a
// dBase folder, the two ways a user's condition reaches the engine.
class Division : public ::testing::Test {
protected:
    void SetUp() override {
        pdvtest::CreateSqliteDatabase(
            folder.file("t.db"),
            {"CREATE TABLE t (A INTEGER, B INTEGER, C INTEGER, D DOUBLE, Z INTEGER, N INTEGER, "
             "S TEXT, X TEXT)",
             "INSERT INTO t VALUES (1007, 10, 3, 2.5, 0, NULL, '12', 'abc')"});
        dbftest::MakeDbf(folder.file("t.dbf"),
                         {{"A", 'N', 10},
                          {"B", 'N', 10},
                          {"C", 'N', 10},
                          {"D", 'N', 10, 2},
                          {"Z", 'N', 10},
                          {"N", 'N', 10},
                          {"S", 'C', 10},
                          {"X", 'C', 10}},
                         {{"1007", "10", "3", "2.50", "0", "", "12", "abc"}});
    }
    std::vector<std::unique_ptr<Database>> databases() const {
        std::vector<std::unique_ptr<Database>> all;
        all.push_back(Database::open(folder.file("t.db")));
        all.push_back(Database::open(folder.path(), "dBase IV"));
        return all;
    }

    pdvtest::TempProgramFolder folder;
};

TEST_F(Division, SlashIsARealDivisionAndBackslashAWholeNumberOne) {
    const struct {
        const char* expression;
        std::optional<double> value; // empty: Null
    } cases[] = {
        // "/" gives the fraction of two whole numbers.
        {"A / B", 100.7},
        {"7 / 2", 3.5},
        {"-A / B", -100.7},
        {"A / B / C", 1007.0 / 10 / 3},
        {"A / (B / 4)", 402.8},
        {"A * B / C", 10070.0 / 3},
        {"A % 4 / 2", 1.5},
        {"D / 2", 1.25},
        {"S / 8", 1.5},
        {"X / 2", 0.0},
        {"N / 2", std::nullopt},
        {"2 / N", std::nullopt},
        {"A / Z", std::nullopt},
        {"A /* / */ / B", 100.7},
        // "\" rounds its operands half to even, then truncates towards zero.
        {"7 \\ 2", 3},
        {"-7 \\ 2", -3},
        {"7 \\ -2", -3},
        {"2.5 \\ 1", 2},
        {"3.5 \\ 1", 4},
        {"-2.5 \\ 1", -2},
        {"7.5 \\ 2.5", 4},
        {"6.4 \\ 2.6", 2},
        {"S \\ 5", 2},
        {"X \\ 2", 0},
        {"N \\ 2", std::nullopt},
        {"2 \\ N", std::nullopt},
        {"A \\ Z", std::nullopt},
        {"A \\ 0.4", std::nullopt},
        // ... below "*", "/" and the signs, above "%", "+" and "-", left to right.
        {"A \\ B * C", 33},
        {"A * B \\ C", 3356},
        {"A \\ B \\ C", 33},
        {"A \\ B / 4", 503},
        {"A / 4 \\ B", 25},
        {"-A \\ B", -100},
        {"A \\ -B", -100},
        {"1 + A \\ B", 101},
        {"A \\ B - 1", 99},
        {"A \\ B % 7", 2},
        {"A % 7 \\ 2", 1007 % 3},
        {"(A + 3) \\ (B - 4) \\ 2", 84},
        {"abs(A \\ -B) * 2", 200},
        {"CASE WHEN A \\ B = 100 THEN A \\ C ELSE 0 END", 335},
        {"A \\ B COLLATE NOCASE", 100},
    };
    for (const auto& db : databases()) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.expression) +
                         (db->kind() == Database::Kind::DBase ? " (dBase)" : " (SQLite)"));
            const QVariant v =
                db->openRecordset(QStringLiteral("SELECT %1 FROM t").arg(c.expression))
                    .rows()
                    .front()
                    .value(0);
            if (!c.value) {
                EXPECT_TRUE(v.isNull()) << v.toString().toStdString();
                continue;
            }
            ASSERT_FALSE(v.isNull());
            EXPECT_NEAR(v.toDouble(), *c.value, 1e-9);
        }
        // In a condition too.
        EXPECT_EQ(db->openRecordset("SELECT A FROM t WHERE A / B > 100").recordCount(), 1);
        EXPECT_EQ(db->openRecordset("SELECT A FROM t WHERE A \\ B > 100").recordCount(), 0);
    }
}

TEST_F(Division, AComputedFieldOfANewTableIsARealQuotient) {
    auto db = Database::open(folder.path(), "dBase IV");
    db->execute("SELECT A / B AS Q, A \\ B AS W INTO r FROM t");
    const QVariantList row = db->openRecordset("SELECT Q, W FROM r").rows().front();
    EXPECT_NEAR(row.value(0).toDouble(), 100.7, 1e-9);
    EXPECT_EQ(row.value(1).toInt(), 100);
}

TEST(DivisionRewrite, LeavesStringsNamesCommentsAndPathsAsWritten) {
    const struct {
        const char* sql;
        const char* rewritten;
    } cases[] = {
        {"SELECT 'a/b', [c/d], \"e\\f\", `g\\h` FROM t -- i/j\\k",
         "SELECT 'a/b', [c/d], \"e\\f\", `g\\h` FROM t -- i/j\\k"},
        {"SELECT a/b, a / b FROM t", "SELECT a * 1.0 /b, a * 1.0 / b FROM t"},
        {"SELECT a\\b FROM t", "SELECT pdv_idiv(a,b) FROM t"},
        {"SELECT x.a \\ f(b, c) * 2 FROM t", "SELECT pdv_idiv(x.a , f(b, c) * 2) FROM t"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RewriteDivisions(QString::fromUtf8(c.sql)), QString::fromUtf8(c.rewritten))
            << c.sql;
    // A file named by INTO keeps its path.
    const auto into = pdv::data::AnalyseSql("SELECT A / B INTO /tmp/out\\x FROM t", true);
    EXPECT_EQ(into.intoPath, "/tmp/out\\x.dbf");
    EXPECT_EQ(into.sql, "SELECT A * 1.0 / B FROM t");
}

TEST(DivisionRewrite, ReadsAnyNestingWithoutRunningOutOfStack) {
    const int depth = 200000;
    const QString deep =
        "SELECT " + QString("(").repeated(depth) + "a \\ b" + QString(")").repeated(depth) + " / c";
    const QString rewritten = RewriteDivisions(deep);
    EXPECT_TRUE(rewritten.endsWith(") * 1.0 / c"));
    // Unclosed parentheses and CASEs are read to the end of the text.
    EXPECT_EQ(RewriteDivisions("SELECT (CASE WHEN a \\ b"), "SELECT (CASE WHEN pdv_idiv(a , b)");
}

} // namespace
