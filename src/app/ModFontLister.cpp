#include "app/ModFontLister.h"

#include <QFontDatabase>
#include <QListWidget>
#include <QSet>

namespace pdv {

ModFontLister& ModFontLister::get() {
    static ModFontLister state;
    return state;
}

void ElencaFont(QListWidget& list) {
    list.clear();
    // Families installed by more than one foundry come back once per foundry, with the
    // foundry in brackets; a face name is what the labels need, so each is listed once.
    QSet<QString> seen;
    for (const QString& family : QFontDatabase::families()) {
        if (QFontDatabase::isPrivateFamily(family))
            continue;
        QString face = family;
        const qsizetype bracket = face.indexOf(QLatin1String(" ["));
        if (bracket > 0)
            face.truncate(bracket);
        if (face.isEmpty() || seen.contains(face.toCaseFolded()))
            continue;
        seen.insert(face.toCaseFolded());
        list.addItem(face);
    }
}

} // namespace pdv
