#include "platform/data/FieldNames.h"

namespace pdv::data {

QString UniqueFieldName(const QString& wanted, int position, QSet<QString>& taken) {
    QString name = wanted.trimmed();
    if (name.isEmpty() || taken.contains(name.toCaseFolded()))
        name = QStringLiteral("F%1").arg(position);
    const QString base = name;
    for (int k = 1; taken.contains(name.toCaseFolded()); ++k)
        name = base + '_' + QString::number(k);
    taken.insert(name.toCaseFolded());
    return name;
}

void MakeFieldNamesUnique(QList<FieldDef>& fields) {
    QSet<QString> taken;
    taken.reserve(fields.size());
    for (qsizetype i = 0; i < fields.size(); ++i)
        fields[i].name = UniqueFieldName(fields[i].name, int(i) + 1, taken);
}

} // namespace pdv::data
