#include "platform/legend/LegendSettings.h"

#include <QFileInfo>

#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/ProfileFile.h"

namespace pdv::legend {

QHash<QString, QString> LegendSettings::readAliases(const QString& databasePath) {
    QHash<QString, QString> aliases;
    if (databasePath.isEmpty())
        return aliases;
    QString path = ResolvePathNoCase(QString(databasePath).replace('\\', '/'));
    if (!QFileInfo(path).isFile() && path.endsWith(QLatin1String(".mdb"), Qt::CaseInsensitive))
        path = ResolvePathNoCase(path.left(path.size() - 4) + QStringLiteral(".db"));
    if (!QFileInfo(path).isFile())
        return aliases;
    try {
        auto db = data::Database::open(path, QString(), true);
        data::Recordset rs =
            db->openRecordset(QStringLiteral("SELECT ALIAS, NOMETEMAORIGINALE FROM ALIASTEMI"));
        for (const QVariantList& row : rs.rows()) {
            const QString name = row.value(1).toString().trimmed().toUpper();
            if (!name.isEmpty() && !aliases.contains(name))
                aliases.insert(name, row.value(0).toString().trimmed());
        }
        db->close();
    } catch (const AppError&) {
        // A legend without aliases still shows every layer, by its name.
    }
    return aliases;
}

QString LegendSettings::readLayerKey(const QString& programFolder, const QString& layer,
                                     const QString& key) {
    const QString path =
        ResolvePathNoCase(QString(programFolder).replace('\\', '/') + QStringLiteral("/Supporto/") +
                          layer + QStringLiteral(".ini"));
    return base::GetProfileString(layer, key, QString(), path);
}

QStringList LegendSettings::split(const QString& text, QChar separator) {
    QStringList items;
    qsizetype previous = 0;
    for (qsizetype pos = text.indexOf(separator); pos >= 0;
         pos = text.indexOf(separator, previous)) {
        items.append(text.mid(previous, pos - previous));
        previous = pos + 1;
    }
    return items;
}

} // namespace pdv::legend
