// The library's entry points: the factory and the registration of its one control.

#include <QDir>
#include <QFileInfo>
#include <QWidget>
#include <dlfcn.h>

#include "UserControl1.h"
#include "fennic/ControlLibrary.h"
#include "fennic/ControlRegistry.h"

using namespace fennic;

extern "C" Q_DECL_EXPORT QWidget* CreateControlObject(const char* identifier, QWidget* parent);
extern "C" Q_DECL_EXPORT int RegisterServer(const char* programFolder);
extern "C" Q_DECL_EXPORT int UnregisterServer(const char* programFolder);

namespace {

bool isUserControl1(const QString& identifier) {
    const QString id = identifier.trimmed();
    return id.compare(QLatin1String(UserControl1ProgId), Qt::CaseInsensitive) == 0 ||
           registry::NormalizeClassId(id) ==
               registry::NormalizeClassId(QLatin1String(UserControl1ClassId));
}

// The file this library was loaded from.
QString libraryFile() {
    Dl_info info{};
    if (dladdr(reinterpret_cast<void*>(&CreateControlObject), &info) == 0 || !info.dli_fname)
        return {};
    return QFileInfo(QString::fromLocal8Bit(info.dli_fname)).absoluteFilePath();
}

// The registry file of a folder, whatever the case of its name on disk.
QString registryFile(const QDir& folder) {
    const QStringList found =
        folder.entryList({QLatin1String(registry::FileName)}, QDir::Files | QDir::CaseSensitive);
    if (!found.isEmpty())
        return folder.filePath(found.first());
    for (const QString& name : folder.entryList(QDir::Files)) {
        if (name.compare(QLatin1String(registry::FileName), Qt::CaseInsensitive) == 0)
            return folder.filePath(name);
    }
    return folder.filePath(QLatin1String(registry::FileName));
}

QList<registry::Entry> othersThanUserControl1(const QList<registry::Entry>& entries) {
    QList<registry::Entry> kept;
    for (const registry::Entry& e : entries) {
        if (!isUserControl1(e.progId) && !isUserControl1(e.classId))
            kept.append(e);
    }
    return kept;
}

} // namespace

QWidget* CreateControlObject(const char* identifier, QWidget* parent) {
    if (identifier && isUserControl1(QString::fromUtf8(identifier)))
        return new UserControl1(parent);
    return nullptr;
}

int RegisterServer(const char* programFolder) {
    const QDir folder(QString::fromLocal8Bit(programFolder ? programFolder : ""));
    if (!programFolder || !folder.exists())
        return RegistrationNoFolder;
    const QString library = libraryFile();
    if (library.isEmpty())
        return RegistrationNoLibraryPath;
    const QString file = registryFile(folder);
    QList<registry::Entry> entries = othersThanUserControl1(registry::Read(file));
    entries.append({QLatin1String(UserControl1ProgId), QLatin1String(UserControl1ClassId),
                    QLatin1String(UserControl1Version),
                    registry::PathToRecord(library, folder.absolutePath())});
    return registry::Write(file, entries) ? RegistrationOk : RegistrationWriteFailed;
}

int UnregisterServer(const char* programFolder) {
    const QDir folder(QString::fromLocal8Bit(programFolder ? programFolder : ""));
    if (!programFolder || !folder.exists())
        return RegistrationNoFolder;
    const QString file = registryFile(folder);
    if (!QFileInfo::exists(file))
        return RegistrationOk;
    const QList<registry::Entry> entries = registry::Read(file);
    const QList<registry::Entry> kept = othersThanUserControl1(entries);
    if (kept.size() == entries.size())
        return RegistrationOk;
    return registry::Write(file, kept) ? RegistrationOk : RegistrationWriteFailed;
}
