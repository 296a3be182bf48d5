#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

namespace pdv::legend {

// What the legend reads besides the map: layer captions from the support database's
// ALIASTEMI and class labels from the layers' settings files.
class LegendSettings {
public:
    // The aliases by layer name (upper-cased). `databasePath` may name the database as
    // "\dati\pendova.mdb": the support database is the SQLite file beside it, "pendova.db".
    // An unreadable database gives no aliases.
    static QHash<QString, QString> readAliases(const QString& databasePath);

    // A key of the layer's settings file <programFolder>/Supporto/<layer>.ini, read as the
    // program reads profile strings. Empty when the file, the section or the key is missing.
    static QString readLayerKey(const QString& programFolder, const QString& layer,
                                const QString& key);

    // Items of a value list whose items each end with `separator`.
    static QStringList split(const QString& text, QChar separator);
};

} // namespace pdv::legend
