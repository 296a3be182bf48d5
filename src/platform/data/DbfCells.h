#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <cmath>
#include <sqlite3.h>
#include <string>
#include <string_view>
#include <vector>

#include "platform/data/CodePage.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DbfFile.h"
#include "platform/data/DbfOriginal.h"
#include "platform/data/DbfWriter.h"

// How a value of a row goes into its field of a record, for every writer of dBase tables
// from rows (a table written back, the rows of a query): the engine's own header.
namespace pdv::data::dbfcells {

// Fills field `f` of a record at `at` (already blank) from the value `v`; true when the
// value was a memo's text, cut to the field.
template <typename Value>
bool putValue(char* at, const Value& v, const FieldDef& f, CodePage page,
              const QByteArray& encoding, const QString& table, std::string& scratch,
              bool substitute) {
    const int storage = v.storage();
    if (storage == SQLITE_NULL) {
        PutDbfMissing(at, f);
        return false;
    }
    switch (f.type) {
    case FieldType::Text:
        PutDbfText(at, v.text(), v.bytes(), f, page, encoding, table, scratch, substitute);
        return false;
    case FieldType::Memo:
        return PutDbfTextCut(at, v.text(), v.bytes(), f, page, encoding, scratch, substitute);
    case FieldType::Boolean: {
        // A text takes its first letter as a yes/no field's byte does.
        bool value = false;
        const bool letter = storage == SQLITE_TEXT &&
                            ParseDbfLogical(std::string_view(v.text(), v.bytes() > 0 ? 1 : 0),
                                            value) == DbfParse::Read;
        if (!letter) {
            if (!v.isNumber())
                throw errors::typeMismatch(f.name);
            value = v.real() != 0;
        }
        PutDbfLogical(at, value);
        return false;
    }
    case FieldType::Date:
        if (storage != SQLITE_TEXT)
            throw errors::typeMismatch(f.name);
        PutDbfDate(at, v.text(), v.bytes(), f, table);
        return false;
    case FieldType::Byte:
    case FieldType::Integer:
    case FieldType::Long:
        if (!v.isNumber())
            throw errors::typeMismatch(f.name);
        PutDbfInteger(at, v.isInteger() ? v.integer() : std::llround(v.real()), f, table);
        return false;
    default:
        if (!v.isNumber())
            throw errors::typeMismatch(f.name);
        PutDbfReal(at, v.real(), f, table);
        return false;
    }
}

// The memos of `fields` cut by a write, by the counts per field.
inline QList<DbfCutTexts> cutTexts(const QList<FieldDef>& fields, const std::vector<long>& counts) {
    QList<DbfCutTexts> cut;
    for (qsizetype i = 0; i < fields.size(); ++i) {
        if (counts[size_t(i)] > 0)
            cut << DbfCutTexts{fields[i].name, counts[size_t(i)]};
    }
    return cut;
}

} // namespace pdv::data::dbfcells
