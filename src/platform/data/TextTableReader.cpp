#include "platform/data/TextTableReader.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSet>
#include <algorithm>
#include <cmath>
#include <cstring>
#include <span>
#include <iconv.h>

#include "platform/data/DataErrors.h"
#include "platform/data/FieldNames.h"
#include "platform/data/TextValues.h"
#include "platform/base/Cp1252.h"
#include "platform/base/ProfileFile.h"
#include "platform/base/SystemError.h"

namespace pdv::data {
namespace {

bool isValidUtf8(const QByteArray& bytes, bool* beyondAscii) {
    const auto* p = reinterpret_cast<const unsigned char*>(bytes.constData());
    const qsizetype n = bytes.size();
    *beyondAscii = false;
    for (qsizetype i = 0; i < n;) {
        // Text files are mostly ASCII: eight bytes at a time while they are.
        if (i + 8 <= n) {
            quint64 word = 0;
            std::memcpy(&word, p + i, sizeof word);
            if ((word & 0x8080808080808080ULL) == 0) {
                i += 8;
                continue;
            }
        }
        const unsigned char b = p[i];
        if (b < 0x80) {
            ++i;
            continue;
        }
        *beyondAscii = true;
        int extra = 0;
        if (b >= 0xC2 && b <= 0xDF)
            extra = 1;
        else if (b >= 0xE0 && b <= 0xEF)
            extra = 2;
        else if (b >= 0xF0 && b <= 0xF4)
            extra = 3;
        else
            return false;
        for (int k = 1; k <= extra; ++k) {
            if (i + k >= n || (p[i + k] & 0xC0) != 0x80)
                return false;
        }
        i += extra + 1;
    }
    return true;
}

// Converts through iconv the code pages that Qt does not know (the DOS pages of an "OEM"
// file and any number that schema.ini names); an unknown one reads as Windows-1252.
QString decodeWithIconv(const QByteArray& bytes, const QString& charset) {
    iconv_t cd = iconv_open("UTF-8", charset.toLatin1().constData());
    if (cd == iconv_t(-1))
        return base::DecodeCp1252(bytes);
    QByteArray out;
    out.resize(bytes.size() * 4 + 16);
    char* in = const_cast<char*>(bytes.constData());
    size_t inLeft = size_t(bytes.size());
    char* o = out.data();
    size_t outLeft = size_t(out.size());
    while (inLeft > 0) {
        if (iconv(cd, &in, &inLeft, &o, &outLeft) != size_t(-1))
            break;
        if (outLeft < 4)
            break;
        // A byte the code page lacks: keep going after a replacement character.
        ++in;
        --inLeft;
        *o++ = '?';
        --outLeft;
    }
    iconv_close(cd);
    out.truncate(out.size() - qsizetype(outLeft));
    return QString::fromUtf8(out);
}

// A header line that has no comma outside quotes but has semicolons or tabs names its own
// delimiter: the list separator of an Italian spreadsheet export.
QChar sniffDelimiter(const QString& text, QChar quote) {
    int commas = 0, semicolons = 0, tabs = 0;
    bool quoted = false;
    for (const QChar c : text) {
        if (!quote.isNull() && c == quote)
            quoted = !quoted;
        else if (!quoted && (c == u'\n' || c == u'\r'))
            break;
        else if (!quoted && c == u',')
            ++commas;
        else if (!quoted && c == u';')
            ++semicolons;
        else if (!quoted && c == u'\t')
            ++tabs;
    }
    if (commas > 0)
        return u',';
    if (semicolons > 0 && semicolons >= tabs)
        return u';';
    if (tabs > 0)
        return u'\t';
    return u',';
}

bool isLineBreak(QChar c) {
    return c == u'\n' || c == u'\r';
}

QStringView trimmedBlanks(QStringView s, QChar delimiter) {
    qsizetype b = 0, e = s.size();
    auto blank = [delimiter](QChar c) { return (c == u' ' || c == u'\t') && c != delimiter; };
    while (b < e && blank(s[b]))
        ++b;
    while (e > b && blank(s[e - 1]))
        --e;
    return s.sliced(b, e - b);
}

} // namespace

QString DecodeTextBytes(const QByteArray& bytes, const QString& charset) {
    const bool utf8Bom = bytes.startsWith("\xEF\xBB\xBF");
    const bool utf16LeBom = bytes.startsWith("\xFF\xFE");
    const bool utf16BeBom = bytes.startsWith("\xFE\xFF");
    QString cs = charset.toUpper();
    if (cs.isEmpty()) {
        bool beyondAscii = false;
        if (utf8Bom || (isValidUtf8(bytes, &beyondAscii) && beyondAscii))
            cs = QStringLiteral("UTF-8");
        else if (utf16LeBom)
            cs = QStringLiteral("UTF-16LE");
        else if (utf16BeBom)
            cs = QStringLiteral("UTF-16BE");
        else if (!beyondAscii)
            return QString::fromLatin1(bytes); // ASCII, which every code page reads alike
        else
            cs = QStringLiteral("CP1252");
    }
    if (cs == QLatin1String("UTF-8"))
        return QString::fromUtf8(utf8Bom ? bytes.mid(3) : bytes);
    if (cs == QLatin1String("UTF-16LE") || cs == QLatin1String("UTF-16BE")) {
        const bool le = cs == QLatin1String("UTF-16LE");
        const QByteArray body = (le ? utf16LeBom : utf16BeBom) ? bytes.mid(2) : bytes;
        QString out(body.size() / 2, Qt::Uninitialized);
        for (qsizetype i = 0; i + 1 < body.size(); i += 2) {
            const auto lo = static_cast<unsigned char>(body[le ? i : i + 1]);
            const auto hi = static_cast<unsigned char>(body[le ? i + 1 : i]);
            out[i / 2] = QChar(char16_t(lo | (hi << 8)));
        }
        return out;
    }
    if (cs == QLatin1String("CP1252"))
        return base::DecodeCp1252(bytes);
    return decodeWithIconv(bytes, cs);
}

TextRecords SplitDelimitedViews(const QString& text, QChar delimiter, QChar quote) {
    // Text tables hold thousands of records: fields are views of the text, and only a quoted
    // field with doubled quotes or text after its closing quote becomes a string of its own.
    TextRecords out;
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype i = 0;
    size_t recordFrom = 0; // the first field of the record being cut
    bool recordHasText = false;
    auto endRecord = [&] {
        if (recordHasText || out.fields.size() - recordFrom > 1) {
            out.ends.push_back(out.fields.size());
            recordFrom = out.fields.size();
        } else {
            out.fields.resize(recordFrom);
        }
        recordHasText = false;
    };
    auto view = [s](qsizetype from, qsizetype to) { return QStringView(s + from, to - from); };
    while (i < n) {
        // One field, starting at i.
        qsizetype j = i;
        while (j < n && (s[j] == u' ' || s[j] == u'\t') && s[j] != delimiter)
            ++j;
        QStringView value;
        if (!quote.isNull() && j < n && s[j] == quote) {
            recordHasText = true;
            QString pieces;
            qsizetype run = ++j;
            while (j < n) {
                if (s[j] == quote) {
                    if (j + 1 < n && s[j + 1] == quote) {
                        pieces.append(s + run, j + 1 - run); // one quote of the two
                        j += 2;
                        run = j;
                        continue;
                    }
                    break;
                }
                ++j;
            }
            const qsizetype runEnd = j;
            if (j < n)
                ++j; // the closing quote
            // Text between the closing quote and the delimiter is kept as written.
            const qsizetype rest = j;
            while (j < n && s[j] != delimiter && !isLineBreak(s[j]))
                ++j;
            const QStringView after = trimmedBlanks(view(rest, j), delimiter);
            if (pieces.isEmpty() && after.isEmpty()) {
                value = view(run, runEnd);
            } else {
                pieces.append(s + run, runEnd - run);
                pieces.append(after);
                out.owned.push_back(std::move(pieces));
                value = out.owned.back();
            }
        } else {
            const qsizetype start = i;
            while (j < n && s[j] != delimiter && !isLineBreak(s[j]))
                ++j;
            value = trimmedBlanks(view(start, j), delimiter);
            recordHasText |= !value.isEmpty();
        }
        out.fields.push_back(value);
        if (j >= n) {
            i = n;
            break;
        }
        if (s[j] == delimiter) {
            i = j + 1;
            if (i >= n)
                out.fields.emplace_back(); // a delimiter that ends the text leaves an empty field
            continue;
        }
        i = j + ((s[j] == u'\r' && j + 1 < n && s[j + 1] == u'\n') ? 2 : 1);
        endRecord();
    }
    if (out.fields.size() > recordFrom)
        endRecord();
    return out;
}

std::vector<QStringList> SplitDelimited(const QString& text, QChar delimiter, QChar quote) {
    const TextRecords cut = SplitDelimitedViews(text, delimiter, quote);
    std::vector<QStringList> records;
    records.reserve(cut.ends.size());
    for (size_t r = 0; r < cut.ends.size(); ++r) {
        QStringList record;
        for (size_t f = r == 0 ? 0 : cut.ends[r - 1]; f < cut.ends[r]; ++f)
            record << cut.fields[f].toString();
        records.push_back(std::move(record));
    }
    return records;
}

std::vector<QStringList> SplitFixed(const QString& text, const QList<int>& widths) {
    std::vector<QStringList> records;
    const QStringList lines = base::SplitLines(text);
    for (const QString& line : lines) {
        if (line.trimmed().isEmpty())
            continue;
        QStringList record;
        qsizetype at = 0;
        for (int w : widths) {
            record << line.mid(at, w).trimmed();
            at += w;
        }
        records.push_back(record);
    }
    return records;
}

TextCells ReadTextCells(const QString& path, const TextFileFormat& format, const QLocale& locale) {
    QFile file(path);
    if (!file.exists())
        throw errors::fileNotFound(path);
    if (!file.open(QIODevice::ReadOnly))
        throw errors::cannotOpen(path, base::FileErrorText(file));
    TextCells cells;
    cells.text = DecodeTextBytes(file.readAll(), format.charset);
    const QString& text = cells.text;
    TextRecords& records = cells.records;
    if (format.layout == TextFileFormat::Layout::FixedLength) {
        QList<int> widths;
        for (const TextColumnSpec& c : format.columns) {
            if (c.width <= 0)
                throw AppError(err::DbExternalTableBadFormat,
                               QStringLiteral("La tabella esterna '%1' non è nel formato previsto: "
                                              "schema.ini non dà la larghezza (Width) della "
                                              "colonna '%2' del file a lunghezza fissa.")
                                   .arg(QDir::toNativeSeparators(path), c.name));
            widths << c.width;
        }
        if (widths.isEmpty())
            throw AppError(err::DbExternalTableBadFormat,
                           QStringLiteral("La tabella esterna '%1' non è nel formato previsto: "
                                          "schema.ini non descrive le colonne del file a "
                                          "lunghezza fissa.")
                               .arg(QDir::toNativeSeparators(path)));
        for (QStringList& record : SplitFixed(text, widths)) {
            for (QString& field : record) {
                records.owned.push_back(std::move(field));
                records.fields.push_back(records.owned.back());
            }
            records.ends.push_back(records.fields.size());
        }
    } else {
        const QChar delimiter =
            format.delimiterGiven ? format.delimiter : sniffDelimiter(text, format.quote);
        records = SplitDelimitedViews(text, delimiter, format.quote);
    }
    const size_t recordCount = records.ends.size();
    auto fieldsOf = [&records](size_t r) {
        const size_t from = r == 0 ? 0 : records.ends[r - 1];
        return std::span<const QStringView>(records.fields.data() + from, records.ends[r] - from);
    };

    QStringList header;
    size_t first = 0;
    if (format.header && recordCount > 0) {
        for (const QStringView name : fieldsOf(0)) {
            if (name.contains(QChar(u'\0')))
                throw errors::damagedTextHeader(path, header.size() + 1);
            header << name.toString();
        }
        first = 1;
    }
    // A cell past the limit would only fail later, in the engine, with no word of the file.
    for (size_t i = 0; i < records.fields.size(); ++i) {
        if (records.fields[i].size() <= kMaxTextCellChars)
            continue;
        const auto end = std::upper_bound(records.ends.begin(), records.ends.end(), i);
        const size_t r = size_t(end - records.ends.begin());
        const size_t from = r == 0 ? 0 : records.ends[r - 1];
        throw errors::textCellTooLong(path, qsizetype(r + 1 - first), qsizetype(i - from + 1),
                                      records.fields[i].size(), kMaxTextCellChars);
    }
    qsizetype columns = qMax(header.size(), format.columns.size());
    for (size_t r = first; r < recordCount; ++r)
        columns = qMax(columns, qsizetype(fieldsOf(r).size()));
    columns = qMax<qsizetype>(columns, 1); // an empty file is a table of one field, F1
    // Every way of reading the table fails alike on a table the engine cannot hold.
    if (columns > errors::kMaxFields)
        throw errors::tooManyFields(QFileInfo(path).fileName(), columns);

    cells.first = first;
    QSet<QString> taken;
    cells.dates = DateReader(locale, format.dateFormat);
    const DateReader& dates = cells.dates;
    cells.numbers.resize(size_t(columns));
    for (qsizetype c = 0; c < columns; ++c) {
        QList<QStringView> values;
        values.reserve(qsizetype(recordCount - first));
        for (size_t r = first; r < recordCount; ++r) {
            const std::span<const QStringView> record = fieldsOf(r);
            values << (size_t(c) < record.size() ? record[size_t(c)] : QStringView());
        }
        const TextColumnSpec* column = c < format.columns.size() ? &format.columns[c] : nullptr;
        const QString wanted = column && !column->name.isEmpty() ? column->name : header.value(c);
        const QString name = UniqueFieldName(wanted, int(c) + 1, taken);
        NumberConvention convention;
        FieldDef f;
        if (column && column->typed) {
            f.name = name;
            f.type = column->type;
            if (f.type == FieldType::Text)
                f.size = column->width > 0 ? column->width : 255;
            const QList<NumberConvention> allowed =
                NumberConventions(values, format.decimalSymbol, locale);
            if (!allowed.isEmpty())
                convention = allowed.first();
            else if (!format.decimalSymbol.isNull())
                convention = {format.decimalSymbol,
                              format.decimalSymbol == u',' ? QChar(u'.') : QChar(u',')};
            else if (locale.decimalPoint() == QLatin1String(","))
                convention = {u',', u'.'};
        } else {
            f = GuessTextColumn(name, values, format.decimalSymbol, locale, dates, &convention,
                                &cells.numbers[size_t(c)]);
        }
        cells.fields << f;
        cells.conventions << convention;
    }
    return cells;
}

QVariant TextCells::value(size_t row, qsizetype column) const {
    QStringView text;
    if (!cell(row, column, &text))
        return {};
    const std::vector<double>& read = numbers[size_t(column)];
    if (read.empty())
        return TextValue(text, fields[column], conventions[column], dates);
    // The column's numbers were read when its type was guessed: every one fits the type.
    const double x = read[row];
    if (std::isnan(x))
        return {};
    return fields[column].type == FieldType::Long ? QVariant(int(x)) : QVariant(x);
}

TextTable ReadTextTable(const QString& path, const TextFileFormat& format, const QLocale& locale) {
    const TextCells cells = ReadTextCells(path, format, locale);
    TextTable table;
    table.fields = cells.fields;
    const qsizetype columns = cells.fields.size();
    const size_t rows = cells.rowCount();

    table.rows.reserve(rows);
    for (size_t r = 0; r < rows; ++r) {
        QVariantList row;
        row.reserve(columns);
        for (qsizetype c = 0; c < columns; ++c)
            row << cells.value(r, c);
        table.rows.push_back(std::move(row));
    }
    return table;
}

} // namespace pdv::data
