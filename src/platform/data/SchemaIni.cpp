#include "platform/data/SchemaIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include "platform/base/LineWriter.h"
#include "platform/base/ProfileFile.h"

namespace pdv::data {
namespace {

struct TypeName {
    const char* word;
    FieldType type;
};

// The type words of a ColN entry, with the ODBC names beside the engine's own.
constexpr TypeName kTypeNames[] = {
    {"bit", FieldType::Boolean},       {"boolean", FieldType::Boolean},
    {"byte", FieldType::Byte},         {"short", FieldType::Integer},
    {"integer", FieldType::Integer},   {"long", FieldType::Long},
    {"currency", FieldType::Currency}, {"single", FieldType::Single},
    {"double", FieldType::Double},     {"float", FieldType::Double},
    {"decimal", FieldType::Double},    {"datetime", FieldType::Date},
    {"date", FieldType::Date},         {"text", FieldType::Text},
    {"char", FieldType::Text},         {"memo", FieldType::Memo},
    {"longchar", FieldType::Memo},
};

bool isTrue(const QString& value) {
    const QString v = value.trimmed().toLower();
    return v == QLatin1String("true") || v == QLatin1String("yes") || v == QLatin1String("1") ||
           v == QLatin1String("-1");
}

QString charsetOf(const QString& value) {
    const QString v = value.trimmed().toUpper();
    if (v == QLatin1String("ANSI"))
        return QStringLiteral("CP1252");
    if (v == QLatin1String("OEM"))
        return QStringLiteral("CP850");
    if (v == QLatin1String("UNICODE") || v == QLatin1String("1200"))
        return QStringLiteral("UTF-16LE");
    if (v == QLatin1String("UTF-8") || v == QLatin1String("UTF8") || v == QLatin1String("65001"))
        return QStringLiteral("UTF-8");
    bool number = false;
    const int page = v.toInt(&number);
    if (number && page > 0)
        return QStringLiteral("CP%1").arg(page);
    return {};
}

// Splits a ColN value into its name and the words after it; the name may be quoted.
QStringList columnWords(const QString& value, QString& name) {
    const QString v = value.trimmed();
    QString rest;
    if (v.startsWith('"') || v.startsWith('[')) {
        const QChar close = v.startsWith('"') ? QChar('"') : QChar(']');
        const qsizetype end = v.indexOf(close, 1);
        name = v.mid(1, end < 0 ? -1 : end - 1);
        rest = end < 0 ? QString() : v.mid(end + 1);
    } else {
        const qsizetype space = v.indexOf(' ');
        name = space < 0 ? v : v.left(space);
        rest = space < 0 ? QString() : v.mid(space + 1);
    }
    return rest.split(' ', Qt::SkipEmptyParts);
}

TextColumnSpec columnSpec(const QString& value) {
    TextColumnSpec c;
    const QStringList words = columnWords(value, c.name);
    for (int i = 0; i < words.size(); ++i) {
        const QString w = words[i].toLower();
        if (w == QLatin1String("width") && i + 1 < words.size()) {
            c.width = qMax(0, words[i + 1].toInt());
            ++i;
            continue;
        }
        if (c.typed)
            continue;
        c.typed = true;
        c.type = FieldType::Text; // a type the engine does not know keeps the text as written
        for (const TypeName& t : kTypeNames) {
            if (w == QLatin1String(t.word))
                c.type = t.type;
        }
    }
    return c;
}

void readFormat(const QString& value, TextFileFormat& f) {
    const QString v = value.trimmed();
    const QString lower = v.toLower();
    if (lower == QLatin1String("csvdelimited")) {
        f.delimiter = u',';
        f.delimiterGiven = true;
    } else if (lower == QLatin1String("tabdelimited")) {
        f.delimiter = u'\t';
        f.delimiterGiven = true;
    } else if (lower == QLatin1String("fixedlength")) {
        f.layout = TextFileFormat::Layout::FixedLength;
        f.delimiterGiven = true;
    } else if (lower.startsWith(QLatin1String("delimited(")) && v.endsWith(')') && v.size() == 12) {
        f.delimiter = v.at(10);
        f.delimiterGiven = true;
    }
}

// The name of the section that `line` opens, or a null text when it opens none.
QString sectionOf(const QString& line) {
    const QString t = line.trimmed();
    if (!t.startsWith('['))
        return {};
    const qsizetype close = t.lastIndexOf(']');
    return (close > 0 ? t.mid(1, close - 1) : t.mid(1)).trimmed();
}

} // namespace

QString SchemaIniPath(const QString& folder) {
    const QDir dir(folder);
    const QStringList found =
        dir.entryList({QStringLiteral("schema.ini")}, QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString& name : found) {
        if (name.compare(QLatin1String("schema.ini"), Qt::CaseInsensitive) == 0)
            return dir.filePath(name);
    }
    return {};
}

TextFileFormat ReadTextFileFormat(const QString& folder, const QString& fileName) {
    TextFileFormat f;
    const QString path = SchemaIniPath(folder);
    if (path.isEmpty())
        return f;
    const base::ProfileFile ini = base::ProfileFile::load(path);
    QString section;
    for (const QString& s : ini.sections()) {
        if (s.compare(fileName, Qt::CaseInsensitive) == 0) {
            section = s;
            break;
        }
    }
    if (section.isEmpty())
        return f;

    readFormat(ini.value(section, QStringLiteral("Format")), f);
    const QString header = ini.value(section, QStringLiteral("ColNameHeader"));
    if (!header.isEmpty())
        f.header = isTrue(header);
    f.charset = charsetOf(ini.value(section, QStringLiteral("CharacterSet")));
    const QString decimal = ini.value(section, QStringLiteral("DecimalSymbol")).trimmed();
    if (decimal.size() == 1)
        f.decimalSymbol = decimal.at(0);
    f.dateFormat = ini.value(section, QStringLiteral("DateTimeFormat")).trimmed();
    const QString quote = ini.value(section, QStringLiteral("TextDelimiter")).trimmed();
    if (quote.compare(QLatin1String("none"), Qt::CaseInsensitive) == 0)
        f.quote = QChar();
    else if (quote.size() == 1)
        f.quote = quote.at(0);
    for (int i = 1;; ++i) {
        const QString col = ini.value(section, QStringLiteral("Col%1").arg(i));
        if (col.trimmed().isEmpty())
            break;
        f.columns << columnSpec(col);
    }
    return f;
}

void CopyTextFileFormat(const QString& fromFolder, const QString& fromFile, const QString& toFolder,
                        const QString& toFile) {
    const QString fromPath = SchemaIniPath(fromFolder);
    const QString existing = SchemaIniPath(toFolder);
    if (!fromPath.isEmpty() && fromPath == existing &&
        fromFile.compare(toFile, Qt::CaseInsensitive) == 0)
        return;

    // The lines of the first section for the source file, as the reader takes only that one.
    QStringList copied;
    bool found = false;
    if (!fromPath.isEmpty()) {
        bool inside = false;
        for (const QString& line : base::ReadTextLines(fromPath)) {
            const QString section = sectionOf(line);
            if (!section.isNull()) {
                if (inside)
                    break;
                inside = section.compare(fromFile, Qt::CaseInsensitive) == 0;
                found |= inside;
                continue;
            }
            if (inside && !line.trimmed().isEmpty())
                copied << line;
        }
    }

    // The target's lines without any section of the copy's name.
    QStringList lines;
    bool removed = false;
    if (!existing.isEmpty()) {
        bool skipping = false;
        for (const QString& line : base::ReadTextLines(existing)) {
            const QString section = sectionOf(line);
            if (!section.isNull())
                skipping = section.compare(toFile, Qt::CaseInsensitive) == 0;
            if (skipping)
                removed = true;
            else
                lines << line;
        }
    }
    if (!found && !removed)
        return;
    if (found)
        lines << '[' + toFile + ']' << copied;

    const QString target =
        existing.isEmpty() ? QDir(toFolder).filePath(QStringLiteral("schema.ini")) : existing;
    base::WriteTextLines(target, lines);
}

} // namespace pdv::data
