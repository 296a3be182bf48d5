#include <gtest/gtest.h>

#include "platform/data/SqlRewrite.h"

using pdv::data::AnalyseSql;
using pdv::data::ReadTableSelect;
using pdv::data::ReadWholeTable;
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
        {"select [*], A from T", "T", {"", "A"}},
        {"select distinct A from T", "", {}},
        {"select A from [T", "", {}},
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

// The statements a table window runs to show a whole table or count its records, which the
// engine answers from the file; any other statement goes to SQL.
TEST(SqlRewrite, ReadsAWholeTableOrItsCount) {
    struct Case {
        const char* sql;
        const char* table; // empty: no whole table
        const char* count; // empty: the rows, not their count
    } cases[] = {
        {"select * from comuni", "comuni", ""},
        {"SELECT * FROM Comuni", "Comuni", ""},
        {"  select   *   from   comuni  ", "comuni", ""},
        {"select\t*\r\nfrom\ncomuni;", "comuni", ""},
        {"select * from comuni ; ", "comuni", ""},
        {"select * from _t1", "_t1", ""},
        {"select * from [comuni.dbf]", "comuni.dbf", ""},
        {"select * from [Copia#txt]", "Copia#txt", ""},
        {"select * from [a b]", "a b", ""},
        {"select * from \"a \"\"b\"\"\"", "a \"b\"", ""},
        {"select count(*) from comuni", "comuni", "count(*)"},
        {"SELECT COUNT ( * ) FROM [x y];", "x y", "COUNT ( * )"},
        // Read as SQLite reads them: blanks only where words would run together, comments,
        // any quotes of a name, letters beyond ASCII.
        {"select*from comuni", "comuni", ""},
        {"select * from comuni -- tutti", "comuni", ""},
        {"/* tutti */ select * from `comuni`", "comuni", ""},
        {"select * from Città", "Città", ""},
        {"select [*] from comuni", "", ""}, // a field named "*"
        {"select * from comuni where POP > 0", "", ""},
        {"select * from comuni where", "", ""},
        {"select * from comuni order by NOME", "", ""},
        {"select * from comuni limit 5", "", ""},
        {"select NOME from comuni", "", ""},
        {"select *, NOME from comuni", "", ""},
        {"select t.* from comuni t", "", ""},
        {"select distinct * from comuni", "", ""},
        {"select count(NOME) from comuni", "", ""},
        {"select count(*) as n from comuni", "", ""},
        {"select counter(*) from comuni", "", ""},
        {"select * from comuni, strade", "", ""},
        {"select * from comuni c", "", ""},
        {"select * from comuni join strade on 1", "", ""},
        {"select * from comuni; select * from strade", "", ""},
        {"select * from comuni;;", "", ""},
        {"select * from comuni.dbf", "", ""},
        {"select * from main.comuni", "", ""},
        {"select * from (select * from comuni)", "", ""},
        {"select * from 'comuni'", "", ""},
        {"select * from 01", "", ""},
        {"select * from []", "", ""},
        {"select * from \"\"", "", ""},
        // A quote never closed names no table.
        {"select * from [comuni", "", ""},
        {"select * from \"comuni", "", ""},
        {"select * from \"comuni\"\"", "", ""},
        {"select * from", "", ""},
        {"select *", "", ""},
        {"update comuni set POP = 1", "", ""},
        {"", "", ""},
    };
    for (const Case& c : cases) {
        const auto w = ReadWholeTable(QString::fromUtf8(c.sql));
        EXPECT_EQ(w.table, QString::fromUtf8(c.table)) << c.sql;
        EXPECT_EQ(w.count, QString::fromUtf8(c.count)) << c.sql;
    }
}

} // namespace
