#include "platform/base/AppPath.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <optional>

namespace pdv {
namespace {

QString& appPathOverride() {
    static QString path;
    return path;
}

std::optional<QLocale>& userLocale() {
    static std::optional<QLocale> locale;
    return locale;
}

// Finds `name` in `dir` without regard to case; an exact match wins over a folded one.
QString matchEntry(const QString& dir, const QString& name) {
    if (QFileInfo::exists(dir + '/' + name))
        return name;
    const QStringList entries =
        QDir(dir).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot);
    for (const QString& e : entries) {
        if (e.compare(name, Qt::CaseInsensitive) == 0)
            return e;
    }
    return {};
}

QString resolveUnder(const QString& base, const QStringList& parts) {
    // A path that exists as spelt is its own match at every level: one look at the disk.
    QString exact = base == QLatin1String("/") ? QString() : base;
    for (const QString& part : parts)
        if (!part.isEmpty() && part != QLatin1String("."))
            exact += '/' + part;
    if (exact.isEmpty())
        exact = base;
    if (!parts.contains(QStringLiteral("..")) && QFileInfo::exists(exact))
        return exact;
    QString current = base;
    bool onDisk = QFileInfo(base).isDir();
    for (const QString& part : parts) {
        if (part.isEmpty() || part == QLatin1String("."))
            continue;
        if (onDisk) {
            const QString found = matchEntry(current, part);
            if (!found.isEmpty()) {
                current = (current == QLatin1String("/") ? QString() : current) + '/' + found;
                onDisk = QFileInfo(current).isDir();
                continue;
            }
            onDisk = false;
        }
        current = (current == QLatin1String("/") ? QString() : current) + '/' + part;
    }
    return current;
}

} // namespace

QString AppPath() {
    const QString& o = appPathOverride();
    if (!o.isEmpty())
        return o;
    return QCoreApplication::applicationDirPath();
}

void SetAppPathForTests(const QString& path) {
    QString p = QDir::fromNativeSeparators(path);
    while (p.size() > 1 && p.endsWith('/'))
        p.chop(1);
    appPathOverride() = p;
}

QString ResolveAppPath(const QString& relative) {
    QString rel = relative;
    rel.replace('\\', '/');
    return resolveUnder(AppPath(), rel.split('/', Qt::SkipEmptyParts));
}

QString ResolvePathNoCase(const QString& path) {
    QString p = path;
    p.replace('\\', '/');
    if (p.startsWith('/'))
        return resolveUnder(QStringLiteral("/"), p.split('/', Qt::SkipEmptyParts));
    return resolveUnder(QDir::currentPath(), p.split('/', Qt::SkipEmptyParts));
}

const QLocale& UserLocale() {
    auto& l = userLocale();
    if (!l)
        l = QLocale::system();
    return *l;
}

void SetUserLocale(const QLocale& locale) {
    userLocale() = locale;
}

} // namespace pdv
