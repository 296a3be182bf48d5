#pragma once

#include <QByteArray>
#include <QList>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <deque>
#include <vector>

#include "platform/data/Recordset.h"
#include "platform/data/SchemaIni.h"
#include "platform/data/TextValues.h"

namespace pdv::data {

// The longest cell of a text table, in characters: far beyond any value of these tables, far
// below the engine's kMaxValueBytes even in UTF-8. A file with a longer cell is refused.
inline constexpr qsizetype kMaxTextCellChars = 1000000;

// A text table read whole: its fields and its rows of typed values (Null for empty fields).
struct TextTable {
    QList<FieldDef> fields;
    std::vector<QVariantList> rows;
};

// The text of a file's bytes in `charset` (see TextFileFormat::charset); a byte-order mark
// is dropped.
QString DecodeTextBytes(const QByteArray& bytes, const QString& charset);

// Splits delimited text into records of fields. A field may be quoted with `quote`; a
// quoted field holds delimiters, line breaks and doubled quotes. Unquoted fields lose the
// blanks around them. Blank lines are no records.
std::vector<QStringList> SplitDelimited(const QString& text, QChar delimiter, QChar quote);

// Delimited text cut into records as SplitDelimited cuts it, the fields as views: of the
// text itself, or of `owned` for a field that is no piece of it (doubled quotes).
struct TextRecords {
    std::vector<QStringView> fields; // every record's fields, one record after the other
    std::vector<size_t> ends;        // where each record's fields end
    std::deque<QString> owned;
};
TextRecords SplitDelimitedViews(const QString& text, QChar delimiter, QChar quote);

// Splits fixed-length text into records, one a line, cutting each at the widths.
std::vector<QStringList> SplitFixed(const QString& text, const QList<int>& widths);

// A text table read into its fields, each value still the piece of text it is written as:
// a caller that takes the values one by one reads them here, without rows of variants.
struct TextCells {
    TextCells() = default;
    // The views stay with the text and the strings they point into: moved, never copied.
    TextCells(TextCells&&) = default;
    TextCells& operator=(TextCells&&) = default;
    TextCells(const TextCells&) = delete;
    TextCells& operator=(const TextCells&) = delete;

    QList<FieldDef> fields;
    QList<NumberConvention> conventions; // how the numbers of each column are written
    // Per column whose type came from its values as Long or Double: the number of each row,
    // NaN for a Null; empty for the other columns.
    std::vector<std::vector<double>> numbers;
    DateReader dates{QLocale::c(), QString()};
    QString text; // the decoded file, of which most values are views
    TextRecords records;
    size_t first = 0; // the record of the first row (1 after a header)

    size_t rowCount() const { return records.ends.size() - first; }
    // The text of column `column` of row `row`; false for a row that ends before it.
    bool cell(size_t row, qsizetype column, QStringView* value) const {
        const size_t r = first + row;
        const size_t from = r == 0 ? 0 : records.ends[r - 1];
        if (size_t(column) >= records.ends[r] - from)
            return false;
        *value = records.fields[from + size_t(column)];
        return true;
    }
    // The value of a cell as ReadTextTable's row holds it.
    QVariant value(size_t row, qsizetype column) const;
};

// Reads the text file `path` as ReadTextTable does, its values left as text.
TextCells ReadTextCells(const QString& path, const TextFileFormat& format, const QLocale& locale);

// Reads the text file `path` as `format` describes it: the first record names the fields
// when it has a header (an empty or repeated name becomes F<n>, n the column's position),
// records with more fields than the header add fields F<n>, shorter ones end in Nulls.
// Types come from schema.ini where it gives them, else from the values (see
// GuessTextColumn). Throws 3024 when the file is missing, 3051 when it cannot be read, 3161
// for a header name with a NUL character and for a cell longer than kMaxTextCellChars.
TextTable ReadTextTable(const QString& path, const TextFileFormat& format, const QLocale& locale);

} // namespace pdv::data
