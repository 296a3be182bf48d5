#pragma once

#include <QList>
#include <QPair>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <memory>
#include <vector>

#include "platform/data/Recordset.h"

class QLocale;

namespace pdv::data {

struct SqlToken; // the engine's own

// A statement, or a part of one, read once: its text and the engine's reading of it into
// tokens, which every step that looks into the statement shares (the checks of a typed
// condition, the rewrite for SQLite, the tables it names, the shortcuts for whole tables),
// so that no step reads the text again. Parts joined with `+` keep their readings; only
// where two parts would read otherwise together is the whole read again.
class SqlText {
public:
    SqlText();
    explicit SqlText(const QString& text);               // reads the text
    SqlText(QString text, std::vector<SqlToken> tokens); // a reading the engine made

    const QString& text() const { return text_; }
    const std::vector<SqlToken>& tokens() const { return *tokens_; }
    bool isEmpty() const { return text_.isEmpty(); }

    friend SqlText operator+(const SqlText& a, const SqlText& b);
    friend SqlText operator+(const SqlText& a, const QString& b) { return a + SqlText(b); }
    friend SqlText operator+(const QString& a, const SqlText& b) { return SqlText(a) + b; }

private:
    QString text_;
    std::shared_ptr<const std::vector<SqlToken>> tokens_;
};

// The condition typed by the user with its decimal commas made points, where `locale`
// writes numbers with a decimal comma (elsewhere the condition as typed). A comma is a
// decimal comma only between the digits of a number literal that stands alone as an
// operand: "POP2011 > 12,5" runs as 12.5, while the commas between the arguments of a
// function ("substr(LABEL,1,2)"), between the items of an IN list ("IN (2297,5232)"),
// inside strings, quoted names and comments, and after the digits of a name ("POP2011,5")
// stay commas.
SqlText DecimalPoints(const QString& condition, const QLocale& locale);

// The declared type of an SQLite column as the field definition it stands for
// ("TEXT(50)" -> Text 50, "DOUBLE" -> Double, "BOOLEAN" -> Boolean, ...). An empty
// declaration gives an invalid FieldType (0), for the caller to settle from the values.
FieldDef fieldFromDeclType(const QString& name, const QString& declType);

// The declaration for a column of a table the engine creates; text columns compare
// without regard to case.
QString declTypeFor(const FieldDef& field);

// `name` quoted as an SQLite identifier.
QString quoteIdentifier(const QString& name);

// "SELECT [a], [b] AS [c]" as a link's field list reads, for (name, name in the list) pairs:
// the source's name always in brackets, so that names with blanks work, and the list's name
// where it differs.
QString SelectFieldList(const QList<QPair<QString, QString>>& fields);

bool isNumericType(FieldType type);

// The name by which SQL reaches the record number (SQLite's row number) of a table with
// `fields`: "rowid", or "_rowid_" or "oid" when fields of the table take the names before
// (a declared column hides the row number under its name); empty when they take all three.
QString RecordNumberName(const QList<FieldDef>& fields);
QString RecordNumberName(const QStringList& columns);

// The type a result column takes from its values when nothing declares it: integers give
// Long, any real gives Double, any text gives Text, blobs give LongBinary, only nulls Text.
FieldType typeFromStorage(const QList<int>& sqliteTypes);

// A condition typed by the user is the one free piece of SQL the program runs: it goes after
// a WHERE that the program wrote, often with more of the program's statement after it. It is
// taken only as one expression. Refused, with the syntax error (3134): an empty text; a ")"
// that closes more than was opened or a "(" left open; a string or quoted name left open;
// at the outer level a word that ends the expression or adds a part to the statement (SELECT,
// FROM, WHERE, GROUP, HAVING, WINDOW, ORDER, LIMIT, OFFSET, UNION, INTERSECT, EXCEPT,
// VALUES, INTO, RETURNING); a ";" anywhere outside strings; a parameter, which would run as
// Null; and any name of the engine's own (sqlite_..., pragma_..., pdv_..., a schema named
// main or temp). Subqueries in parentheses are conditions like any other.
// Returns the text to put after WHERE: the condition as written, each comment made a blank
// so that nothing the program writes after it can be commented out. The condition is read
// once: the result carries its reading on into the statement it goes into.
SqlText CheckUserCondition(const SqlText& condition);
QString CheckUserCondition(const QString& condition);

// True when code page `encoding` holds every character of `text`, so that the engine writes
// it there without a "?".
bool CanEncode(const QString& text, const QString& encoding);
// True when code page `encoding` holds every character there is (UTF-8).
bool HoldsEveryCharacter(const QString& encoding);

// How the engine orders texts (UTF-8, `lenA` and `lenB` bytes) in its text columns: without
// regard to case, an accented letter beside its base letter. Negative, 0 or positive.
int CompareText(const char* a, int lenA, const char* b, int lenB);

// A date stored as text ("2020-03-17", "2020-03-17 10:30:00") as the program sees it: QDate
// or QDateTime; a text that is no date stays text.
QVariant dateFromStorage(const QString& text);

// How a date or time value is stored in SQLite text.
QString dateToStorage(const QDate& date);
QString dateTimeToStorage(const QDateTime& dateTime);

} // namespace pdv::data
