#include <gtest/gtest.h>

#include "platform/data/FieldTypes.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "support/DbfFixtures.h"
#include "support/ErrorOf.h"
#include "support/TempProgramFolder.h"

using pdv::data::Database;
using pdvtest::errorOf;

namespace {

TEST(UserCondition, RefusesWhatWouldCloseTheConditionOrAddToTheStatement) {
    const char* refused[] = {
        "",
        "   ",
        "-- solo un commento",
        "1=1 UNION ALL SELECT * FROM comuni",
        "1=1) UNION SELECT name FROM sqlite_master WHERE (1=1",
        "1=1 union select * from comuni",
        "1=1 INTERSECT SELECT * FROM comuni",
        "1=1 EXCEPT SELECT * FROM comuni",
        "1=1 ORDER BY LABEL",
        "1=1 GROUP BY LABEL",
        "1=1 GROUP BY LABEL HAVING count(*) > 1",
        "1=1 LIMIT 1",
        "1=1 LIMIT 1 OFFSET 2",
        "1=1 WINDOW w AS (ORDER BY LABEL)",
        "1=1 FROM comuni",
        "1=1 WHERE 1=1",
        "1=1)",
        "(1=1",
        "((POP2011 > 1) OR (POP2011 < 5)",
        "POP2011 > 1) OR (POP2011 < 5",
        "1=1; DROP TABLE comuni",
        "1=1;",
        "LABEL = 'abc",
        "LABEL = 'it''",
        "[LABEL = 1",
        "\"LABEL = 1",
        "`LABEL = 1",
        "LABEL IN (SELECT name FROM sqlite_master)",
        "LABEL IN (SELECT name FROM SQLITE_SCHEMA)",
        "LABEL IN (SELECT name FROM [sqlite_temp_master])",
        "sqlite_version() = '3'",
        "EXISTS (SELECT * FROM pragma_table_info('comuni'))",
        "LABEL IN (SELECT * FROM pdv_into)",
        "LABEL IN (SELECT LABEL FROM main.comuni)",
        "LABEL IN (SELECT LABEL FROM \"temp\".comuni)",
        "POP2011 > ?",
        "POP2011 > :soglia",
        "POP2011 > @soglia",
        "POP2011 > $soglia",
    };
    for (const char* text : refused) {
        EXPECT_EQ(errorOf([&] { pdv::data::CheckUserCondition(QString::fromUtf8(text)); }),
                  pdv::err::DbSqlSyntax)
            << text;
    }
    EXPECT_EQ(errorOf([] { pdv::data::CheckUserCondition(QString("1=1") + QChar(0) + "x"); }),
              pdv::err::DbSqlSyntax);
}

TEST(UserCondition, TakesAnyOneExpressionAndBlanksItsComments) {
    const struct {
        const char* typed;
        const char* condition; // as it goes after WHERE
    } cases[] = {
        {"POP2011 > 100", "POP2011 > 100"},
        {"  (POP2011 > 100 OR (ALTITUD < 5)) AND NOT LABEL IS NULL",
         "  (POP2011 > 100 OR (ALTITUD < 5)) AND NOT LABEL IS NULL"},
        {"PRO_COM IN (SELECT PRO_COM FROM comuni WHERE POP2011 > 1000 ORDER BY 1 LIMIT 5)",
         "PRO_COM IN (SELECT PRO_COM FROM comuni WHERE POP2011 > 1000 ORDER BY 1 LIMIT 5)"},
        {"LABEL IN (SELECT LABEL FROM a UNION SELECT LABEL FROM b)",
         "LABEL IN (SELECT LABEL FROM a UNION SELECT LABEL FROM b)"},
        {"EXISTS (SELECT 1 FROM comuni c WHERE c.PRO_COM = comuni.PRO_COM)",
         "EXISTS (SELECT 1 FROM comuni c WHERE c.PRO_COM = comuni.PRO_COM)"},
        {"LABEL = 'union; select * from sqlite_master )'",
         "LABEL = 'union; select * from sqlite_master )'"},
        {"LABEL = 'dell''Adda' OR LABEL LIKE '%;%'", "LABEL = 'dell''Adda' OR LABEL LIKE '%;%'"},
        {"[ORDER] = 1 AND \"group\" = 2 AND [_1001] > 0",
         "[ORDER] = 1 AND \"group\" = 2 AND [_1001] > 0"},
        {"[la tabella].[il campo)] = 1", "[la tabella].[il campo)] = 1"},
        {"LABEL = 'a' -- nota", "LABEL = 'a'"},
        {"LABEL = 'a' /* nota */AND POP2011 > 1", "LABEL = 'a' AND POP2011 > 1"},
        {"/* prima */ POP2011 > 1", "POP2011 > 1"},
        {"POP2011 > 1 /* aperto", "POP2011 > 1"},
        {"CASE WHEN POP2011 > 1 THEN 1 ELSE 0 END = 1",
         "CASE WHEN POP2011 > 1 THEN 1 ELSE 0 END = 1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pdv::data::CheckUserCondition(QString::fromUtf8(c.typed)),
                  QString::fromUtf8(c.condition))
            << c.typed;
}

// What the program writes after the condition stays in force: a comment cannot hide it.
TEST(UserCondition, KeepsWhatTheStatementSaysAfterIt) {
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("t.dbf"), {{"A", 'N', 5}}, {{"1"}, {"2"}, {"3"}});
    auto db = Database::open(folder.path(), "dBase IV", true);
    const QString where = pdv::data::CheckUserCondition("A > 1 -- le maggiori");
    const auto rs = db->openRecordset("SELECT A FROM t WHERE " + where + " ORDER BY A DESC");
    ASSERT_EQ(rs.recordCount(), 2);
    EXPECT_EQ(rs.rows()[0].value(0).toInt(), 3);
    EXPECT_EQ(rs.rows()[1].value(0).toInt(), 2);
}

} // namespace
