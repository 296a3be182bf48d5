#include "services/NomiPercorsi.h"

#include <QDir>
#include <QFileInfo>
#include <QStringList>
#include <optional>

#include "platform/base/AppPath.h"

namespace pdv {
namespace {

QString conBarre(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    return p;
}

// "C:/..." and "//server/..." are absolute where such files were written.
bool assoluto(const QString& path) {
    const auto letter = [](QChar c) {
        return (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    };
    return path.startsWith('/') ||
           (path.size() >= 3 && letter(path[0]) && path[1] == u':' && path[2] == u'/');
}

// The part of `path` below `folder`, or nothing when it does not lie inside it.
std::optional<QString> dentro(const QString& path, const QString& folder) {
    const QString p = QDir::cleanPath(path);
    const QString f = QDir::cleanPath(folder);
    if (p == f)
        return QString();
    if (f.endsWith('/') ? p.startsWith(f) : p.startsWith(f + '/'))
        return p.mid(f.endsWith('/') ? f.size() : f.size() + 1);
    return std::nullopt;
}

bool cartellaProgramma(const QString& folder) {
    return QFileInfo(ResolvePathNoCase(folder + QStringLiteral("/Supporto"))).isDir() &&
           QFileInfo(ResolvePathNoCase(folder + QStringLiteral("/Italia"))).isDir();
}

} // namespace

bool NomeSemplice(const QString& name) {
    if (name.trimmed().isEmpty())
        return false;
    if (name.contains('/') || name.contains('\\') || name.contains(':') ||
        name.contains(QLatin1String("..")))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 32)
            return false;
    }
    return true;
}

QString PercorsoDaSalvare(const QString& path) {
    const QString p = conBarre(path);
    if (p.isEmpty())
        return p;
    const QString app = AppPath();
    std::optional<QString> below = dentro(p, app);
    if (!below) {
        // The same folder reached through a link.
        const QString canonicalApp = QFileInfo(app).canonicalFilePath();
        const QString canonical = QFileInfo(p).canonicalFilePath();
        if (!canonicalApp.isEmpty() && !canonical.isEmpty())
            below = dentro(canonical, canonicalApp);
    }
    if (!below)
        return p;
    return below->isEmpty() ? QStringLiteral(".") : *below;
}

QString PercorsoSalvato(const QString& stored) {
    const QString p = conBarre(stored.trimmed());
    if (p.isEmpty())
        return p;
    if (!assoluto(p))
        return ResolveAppPath(p);
    if (dentro(p, AppPath()))
        return ResolvePathNoCase(p);

    static const QStringList ownFolders = {QStringLiteral("italia"), QStringLiteral("supporto"),
                                           QStringLiteral("dati"), QStringLiteral("originali")};
    const QStringList parts = p.split('/', Qt::SkipEmptyParts);
    for (qsizetype i = parts.size() - 1; i >= 1; --i) {
        if (!ownFolders.contains(parts.at(i).toLower()))
            continue;
        QString prefix = parts.mid(0, i).join('/');
        if (p.startsWith('/'))
            prefix.prepend('/');
        const QString there = ResolvePathNoCase(prefix);
        if (QFileInfo(there).isDir() && !cartellaProgramma(there))
            break; // a folder of the user's own that happens to bear the name
        const QString here = ResolveAppPath(parts.mid(i).join('/'));
        if (QFileInfo::exists(here))
            return here;
        break;
    }
    return ResolvePathNoCase(p);
}

} // namespace pdv
