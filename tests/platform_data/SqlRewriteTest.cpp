#include <gtest/gtest.h>

#include "platform/data/SqlRewrite.h"

using pdv::data::AnalyseSql;
using pdv::data::ReadTableSelect;
using pdv::data::SqlVerb;

namespace {

TEST(SqlRewrite, ReadsWhatAStatementDoesAndRewritesWhatSqliteLacks) {
    struct Case {
        const char* sql;
        bool dbf;
        SqlVerb verb;
        const char* target;
        const char* rewritten;
        const char* intoPath = "";
    } cases[] = {
        {"DELETE * FROM CAMPIJOIN WHERE DBF='X'", false, SqlVerb::Delete, "CAMPIJOIN",
         "DELETE  FROM CAMPIJOIN WHERE DBF='X'"},
        {"Select ALIAS from strutture where FIELDJOIN = True and X = false", false, SqlVerb::Select,
         "", "Select ALIAS from strutture where FIELDJOIN = -1 and X = 0"},
        {"SELECT 'True', [True] FROM t", false, SqlVerb::Select, "",
         "SELECT 'True', [True] FROM t"},
        {"Select distinct Label from comuni.dbf", true, SqlVerb::Select, "",
         "Select distinct Label from \"comuni\""},
        {"SELECT * FROM [Comuni.DBF] c WHERE c.x = 1", true, SqlVerb::Select, "",
         "SELECT * FROM \"Comuni\" c WHERE c.x = 1"},
        {"SELECT a, (SELECT 1 INTO x) INTO temp FROM b LEFT JOIN j ON b.k = j.k", true,
         SqlVerb::SelectInto, "temp",
         "SELECT a, (SELECT 1 INTO x) FROM b LEFT JOIN j ON b.k = j.k"},
        {"SELECT A,B INTO /tmp/my dir/out FROM t WHERE A > 1", true, SqlVerb::SelectInto, "",
         "SELECT A,B FROM t WHERE A > 1", "/tmp/my dir/out.dbf"},
        {"SELECT * INTO [dBase III;DATABASE=/data/it].[joinmdb] FROM [tab]", false,
         SqlVerb::SelectInto, "", "SELECT * FROM [tab]", "/data/it/joinmdb.dbf"},
        {"SELECT * INTO copia.dbf FROM t", true, SqlVerb::SelectInto, "copia", "SELECT * FROM t"},
        {"INSERT INTO JoinMdb (A) Values ('it''s')", true, SqlVerb::Insert, "JoinMdb",
         "INSERT INTO JoinMdb (A) Values ('it''s')"},
        {"update OR replace comuni set A = 1", true, SqlVerb::Update, "comuni",
         "update OR replace comuni set A = 1"},
        {"CREATE TABLE IF NOT EXISTS \"n t\" (A TEXT)", true, SqlVerb::CreateTable, "n t",
         "CREATE TABLE IF NOT EXISTS \"n t\" (A TEXT)"},
        {"DROP TABLE TEMP;", true, SqlVerb::DropTable, "TEMP", "DROP TABLE TEMP;"},
        {"ALTER TABLE comuni ADD COLUMN NOTE TEXT(20) -- note", true, SqlVerb::AlterTable, "comuni",
         "ALTER TABLE comuni ADD COLUMN NOTE TEXT(20) -- note"},
    };
    for (const Case& c : cases) {
        const auto s = AnalyseSql(QString::fromUtf8(c.sql), c.dbf);
        EXPECT_EQ(s.verb, c.verb) << c.sql;
        EXPECT_EQ(s.target, QString::fromUtf8(c.target)) << c.sql;
        EXPECT_EQ(s.sql, QString::fromUtf8(c.rewritten)) << c.sql;
        EXPECT_EQ(s.intoPath, QString::fromUtf8(c.intoPath)) << c.sql;
    }
    EXPECT_TRUE(AnalyseSql("CREATE TEMP TABLE x (a)").temporary);
    EXPECT_TRUE(AnalyseSql("ALTER TABLE a RENAME TO b").renamesTable);
    EXPECT_TRUE(AnalyseSql("SELECT * FROM a JOIN [b] ON a.x = b.y").names.contains("b"));
}

TEST(SqlRewrite, ReadsTheColumnsOfASelectOfOneTable) {
    struct Case {
        const char* sql;
        const char* table; // empty: no select of one table's rows
        QStringList columns;
    } cases[] = {
        {"select INCLUSO as Includere, NOME Campo, [ALIAS], rowid from CAMPI order by rowid",
         "CAMPI",
         {"INCLUSO", "NOME", "ALIAS", "rowid"}},
        {"SELECT *, rowid FROM [Tab 1] WHERE A = 'x from y';", "Tab 1", {"*", "rowid"}},
        {"select 'a, b from c' as s, upper(A), 1, t.B, [x,y] from T", "T", {"", "", "", "", "x,y"}},
        {"select (select max(A) from U) as m, rowid from T", "T", {"", "rowid"}},
        {"select distinct A from T", "", {}},
        {"select A from T a, T b", "", {}},
        {"select A from T group by A", "", {}},
        {"select A from comuni.dbf", "", {}},
        {"select A from", "", {}},
        {"update T set A = 1", "", {}},
    };
    for (const Case& c : cases) {
        const auto s = ReadTableSelect(QString::fromUtf8(c.sql));
        EXPECT_EQ(s.table, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(s.columns, c.table[0] ? c.columns : QStringList()) << c.sql;
    }
}

} // namespace
