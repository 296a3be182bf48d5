#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include "platform/data/Recordset.h"

namespace pdv::data {

// A column that schema.ini describes ("Col2=Nome Text Width 40").
struct TextColumnSpec {
    QString name;
    FieldType type = FieldType::Text;
    bool typed = false; // false: the type is guessed from the values
    int width = 0;      // characters of the column in a fixed-length file; size of a text
};

// How a text table is written: what schema.ini says for its file, or the defaults.
struct TextFileFormat {
    enum class Layout { Delimited, FixedLength };
    Layout layout = Layout::Delimited;
    QChar delimiter = u',';
    bool delimiterGiven = false; // false: a header without commas may name another delimiter
    QChar quote = u'"';          // null: fields are never quoted
    bool header = true;
    // Code page of the bytes ("CP1252", "CP850", "UTF-8", "UTF-16LE", "CP<n>"); empty:
    // Windows-1252 unless the bytes are plainly Unicode (a byte-order mark, or valid UTF-8
    // with characters beyond ASCII).
    QString charset;
    QChar decimalSymbol;           // null: settled from the values, then from the user's locale
    QString dateFormat;            // a DateTimeFormat as written ("dd/mm/yyyy hh:nn"), or empty
    QList<TextColumnSpec> columns; // Col1, Col2, ... in order
};

// The format of `fileName` as the schema.ini of `folder` describes it: a section named like
// the file (without regard to case) with keys Format (CSVDelimited, TabDelimited,
// Delimited(x), FixedLength), ColNameHeader, CharacterSet (ANSI, OEM, UTF-8, Unicode or a
// code-page number), DecimalSymbol, DateTimeFormat, TextDelimiter and ColN. Keys absent, or
// no schema.ini, leave the defaults.
TextFileFormat ReadTextFileFormat(const QString& folder, const QString& fileName);

// The schema.ini of `folder`, or an empty text when there is none.
QString SchemaIniPath(const QString& folder);

// After a text file was copied under another name into another folder, makes the schema.ini
// of `toFolder` describe `toFile` as the schema.ini of `fromFolder` describes `fromFile`: the
// section is copied, or a section left for `toFile` by an earlier copy is removed when
// `fromFile` has none. Other sections stay as they are; nothing is written when nothing
// changes. Throws the errors of writing the file.
void CopyTextFileFormat(const QString& fromFolder, const QString& fromFile, const QString& toFolder,
                        const QString& toFile);

} // namespace pdv::data
