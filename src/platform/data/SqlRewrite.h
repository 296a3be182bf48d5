#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/data/FieldTypes.h"

namespace pdv::data {

struct SqlToken {
    enum class Kind { Word, QuotedName, String, Number, Parameter, Symbol };
    Kind kind = Kind::Symbol;
    qsizetype pos = 0;
    qsizetype len = 0;
    QString value;      // words as written; quoted names and strings without their quotes
    bool closed = true; // false for a quoted name or string that the text ends in

    bool isWord(const char* word) const;
    bool isName() const { return kind == Kind::Word || kind == Kind::QuotedName; }
    bool isSymbol(char c) const {
        return kind == Kind::Symbol && value.size() == 1 && value[0] == c;
    }
};

// Splits SQL into tokens, leaving out blanks and comments.
std::vector<SqlToken> TokenizeSql(const QString& sql);

enum class SqlVerb {
    Select,
    SelectInto,
    Insert,
    Update,
    Delete,
    CreateTable,
    DropTable,
    AlterTable,
    Other
};

// What a statement does, and the text to give SQLite for it.
struct SqlStatement {
    SqlVerb verb = SqlVerb::Other;
    QString sql;               // the statement as SQLite runs it (see AnalyseSql)
    QString target;            // the table written, created, altered or dropped
    QString intoPath;          // SELECT ... INTO a file: the .dbf to write, instead of `target`
    bool ifClause = false;     // IF EXISTS / IF NOT EXISTS
    bool temporary = false;    // CREATE TEMP TABLE
    bool renamesTable = false; // ALTER TABLE ... RENAME TO
    QStringList names;         // every name the statement mentions: the tables to have at hand
};

// Reads a statement the way the program writes it and rewrites the few forms that SQLite
// lacks: "DELETE * FROM t" loses its "*"; True and False become -1 and 0 (yes/no values);
// "SELECT ... INTO t FROM ..." loses its INTO clause (the caller creates t from the rows);
// with `dbfNames` set (folder databases), a table written as "name.dbf" or [name.dbf]
// becomes "name"; with `textNames` set (text folders), a table written as "name.txt" or
// "name#txt" (also .csv, .tab, .asc), bare or quoted, becomes "name#txt".
// Every statement also has its divisions rewritten (RewriteDivisions).
// The statement is read once: the rewrite, the divisions and the names work on its tokens.
SqlStatement AnalyseSql(const SqlText& sql, bool dbfNames = false, bool textNames = false);
SqlStatement AnalyseSql(const QString& sql, bool dbfNames = false, bool textNames = false);

// Divisions as the user reads them. "/" gives the real quotient also of two whole numbers:
// "a / b" runs as "a * 1.0 / b", which keeps SQLite's precedence and left-to-right order.
// "\" is the whole-number division: "a \ b" runs as "pdv_idiv(a, b)" (see
// RegisterSqlFunctions), its operands read at its own precedence, below "*", "/" and the
// signs and above "%", "+", "-" and the comparisons: "a * b \ c" is "(a * b) \ c",
// "a \ b * c" is "a \ (b * c)" and "a \ b \ c" is "(a \ b) \ c". A "/" or "\" inside
// a string, a quoted name or a comment stays as it is.
QString RewriteDivisions(const QString& sql);

// A SELECT of the rows of one table as they stand: "select a, b as c, * from t [where ...]
// [order by ...]", without DISTINCT, a join or grouping.
struct SqlTableSelect {
    QString table; // empty when the statement is no such select
    // Per item of the select list: the column it names, "*" for every column of the table,
    // empty for anything computed (and for a column quoted as "*", which would read as all).
    QStringList columns;
    // Nothing follows the table but a ";": every row, in the table's order.
    bool everyRow = false;
    // The select list is "count(*)" alone: that item as written, the name of its column.
    QString count;
};
SqlTableSelect ReadTableSelect(const SqlText& sql);
SqlTableSelect ReadTableSelect(const QString& sql);

// A statement that reads one whole table as it stands ("select * from t") or counts its
// records ("select count(*) from t"), nothing after the table but a ";": the table it names,
// empty for any other statement, and for a count the column's name as written.
struct SqlWholeTable {
    QString table;
    QString count;
};
SqlWholeTable ReadWholeTable(const SqlText& sql);
SqlWholeTable ReadWholeTable(const QString& sql);

} // namespace pdv::data
