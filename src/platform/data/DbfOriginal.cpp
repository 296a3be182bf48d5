#include "platform/data/DbfOriginal.h"

#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <mutex>
#include <sqlite3.h>
#include <string_view>

#include "platform/data/DbfFile.h"
#include "platform/data/StampedFiles.h"
#include "platform/data/TableSource.h"

namespace pdv::data {

QList<int> DbfFieldsByName(const QList<FieldDef>& fields, const DbfHeader& header) {
    // The names as the engine reads the file (a name met twice is told apart).
    const QList<FieldDef> defined = DbfFieldDefs(header);
    const qsizetype n = fields.size();
    QList<int> found(n, -1);
    for (qsizetype i = 0; i < n; ++i) {
        for (qsizetype j = 0; j < defined.size() && found[i] < 0; ++j) {
            if (defined[j].name.compare(fields[i].name, Qt::CaseInsensitive) == 0)
                found[i] = int(j);
        }
    }
    // A field renamed keeps its place: the file's field in that place is named by none.
    if (n == defined.size()) {
        for (qsizetype i = 0; i < n; ++i) {
            if (found[i] >= 0 || found.contains(int(i)))
                continue;
            bool named = false;
            for (const FieldDef& f : fields)
                named |= defined[i].name.compare(f.name, Qt::CaseInsensitive) == 0;
            if (!named)
                found[i] = int(i);
        }
    }
    return found;
}

QList<int> DbfCarriedFields(const QList<FieldDef>& fields, const DbfHeader& header,
                            const QList<int>& proposed, bool texts) {
    const QList<FieldDef> defined = DbfFieldDefs(header);
    QList<int> carried(fields.size(), -1);
    for (qsizetype i = 0; i < fields.size() && i < proposed.size(); ++i) {
        const int j = proposed[i];
        if (j < 0 || j >= defined.size())
            continue;
        const FieldDef& f = fields[i];
        const FieldDef& d = defined[j];
        if (f.type != d.type || f.size != d.size || f.decimals != d.decimals ||
            f.type == FieldType::Memo || (!texts && f.type == FieldType::Text))
            continue;
        carried[i] = j;
    }
    return carried;
}

void DbfCarryDefinitions(QList<DbfField>& described, const QList<int>& carried,
                         const DbfHeader& header) {
    for (qsizetype i = 0; i < described.size() && i < carried.size(); ++i) {
        if (carried[i] < 0)
            continue;
        const DbfField& from = header.fields[carried[i]];
        described[i].type = from.type;
        described[i].width = from.width;
        described[i].decimals = from.decimals;
    }
}

const char* DbfOriginalRecord(const DbfFile& file, qint64 row) {
    if (row < 1 || row > qint64(file.records()))
        return nullptr;
    const char* record = file.record(quint32(row - 1));
    return DbfFile::deleted(record) ? nullptr : record;
}

bool DbfSameValue(const DbfCell& cell, const DbfFile& file, const char* record, int field,
                  std::string& scratch) {
    const DbfValue stored = file.value(record, field, scratch);
    const bool number = cell.storage == SQLITE_INTEGER || cell.storage == SQLITE_FLOAT;
    switch (stored.kind) {
    case DbfValue::Kind::Null:
        return cell.storage == SQLITE_NULL;
    case DbfValue::Kind::Integer:
        if (file.fields()[field].type == FieldType::Boolean)
            return number &&
                   ((cell.storage == SQLITE_INTEGER ? cell.integer != 0 : cell.real != 0) ==
                    (stored.integer != 0));
        if (cell.storage == SQLITE_INTEGER)
            return cell.integer == stored.integer;
        return cell.storage == SQLITE_FLOAT && cell.real == double(stored.integer);
    case DbfValue::Kind::Real:
        if (cell.storage == SQLITE_FLOAT)
            return cell.real == stored.real;
        return cell.storage == SQLITE_INTEGER && double(cell.integer) == stored.real;
    case DbfValue::Kind::Text:
    case DbfValue::Kind::Date:
        return cell.storage == SQLITE_TEXT &&
               std::string_view(cell.text, size_t(cell.bytes)) == stored.text;
    }
    return false;
}

namespace {

QString shownValue(const DbfCell& cell) {
    switch (cell.storage) {
    case SQLITE_INTEGER:
        return QString::number(cell.integer);
    case SQLITE_FLOAT: {
        QLocale locale;
        locale.setNumberOptions(QLocale::OmitGroupSeparator);
        return locale.toString(cell.real, 'g', QLocale::FloatingPointShortest);
    }
    case SQLITE_TEXT: {
        constexpr qsizetype kShown = 60;
        QString text = QString::fromUtf8(cell.text, cell.bytes);
        if (text.size() > kShown)
            text = text.left(kShown) + QChar(0x2026);
        return QLatin1Char('\'') + text + QLatin1Char('\'');
    }
    default:
        return QStringLiteral("Null");
    }
}

StampedFiles<QList<DbfCutTexts>>& cutFiles() {
    static StampedFiles<QList<DbfCutTexts>> files;
    return files;
}

StampedFiles<QList<DbfRoundedNumbers>>& roundedFiles() {
    static StampedFiles<QList<DbfRoundedNumbers>> files;
    return files;
}

} // namespace

AppError DbfRefusal(const AppError& error, qint64 record, const DbfCell& cell) {
    QString text = error.description();
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return AppError(
        error.number(),
        text + QStringLiteral(" (record %1, valore %2).").arg(record).arg(shownValue(cell)));
}

void RememberCutTexts(const QString& path, QList<DbfCutTexts> cut) {
    if (cut.isEmpty())
        cutFiles().forget(path);
    else
        cutFiles().remember(path, FileStamp(path), std::move(cut));
}

QList<DbfCutTexts> TextsCutInLastWrite(const QString& path) {
    return cutFiles().recall(path).value_or(QList<DbfCutTexts>());
}

QString CutTextsNotice(const QList<DbfCutTexts>& cut) {
    if (cut.isEmpty())
        return {};
    QStringList fields;
    for (const DbfCutTexts& c : cut)
        fields << QStringLiteral("%1 (%2 %3)")
                      .arg(c.field)
                      .arg(c.count)
                      .arg(c.count == 1 ? QStringLiteral("valore") : QStringLiteral("valori"));
    return QStringLiteral("Alcuni testi dei campi memo erano più lunghi dei 254 caratteri di un "
                          "campo di testo dBase e sono stati troncati: ") +
           fields.join(QStringLiteral(", ")) + QLatin1Char('.');
}

void RememberRoundedNumbers(const QString& path, QList<DbfRoundedNumbers> rounded) {
    if (rounded.isEmpty())
        roundedFiles().forget(path);
    else
        roundedFiles().remember(path, FileStamp(path), std::move(rounded));
}

QString NumbersRoundedNotice(const QString& dbfPath) {
    const QList<DbfRoundedNumbers> rounded =
        roundedFiles().recall(dbfPath).value_or(QList<DbfRoundedNumbers>());
    if (rounded.isEmpty())
        return {};
    QLocale locale;
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    const auto shown = [&](double v) {
        return locale.toString(v, 'g', QLocale::FloatingPointShortest);
    };
    QStringList fields;
    for (const DbfRoundedNumbers& r : rounded)
        fields << QStringLiteral("%1 (%2 %3, per esempio %4 scritto come %5)")
                      .arg(r.field)
                      .arg(r.count)
                      .arg(r.count == 1 ? QStringLiteral("valore") : QStringLiteral("valori"),
                           shown(r.example), shown(r.written));
    return QStringLiteral("Alcuni numeri hanno più decimali di quanti ne tiene il loro campo e "
                          "sono stati scritti arrotondati: ") +
           fields.join(QStringLiteral(", ")) + QLatin1Char('.');
}

} // namespace pdv::data
