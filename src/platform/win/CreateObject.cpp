#include "platform/win/CreateObject.h"

#include <QFileInfo>
#include <QLibrary>
#include <QWidget>

#include "fennic/ControlLibrary.h"
#include "fennic/ControlRegistry.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"

namespace pdv::win {
namespace {

[[noreturn]] void fail(const QString& identifier, const QString& reason) {
    throw AppError(
        CannotCreateObject,
        QStringLiteral("Impossibile creare il controllo \"%1\": %2").arg(identifier, reason));
}

} // namespace

QWidget* CreateObject(const QString& identifier, QWidget* parent) {
    const QString registryFile = ResolveAppPath(QLatin1String(fennic::registry::FileName));
    if (!QFileInfo::exists(registryFile))
        fail(identifier, QStringLiteral("nessun controllo è registrato nella cartella del "
                                        "programma (manca il file \"%1\").")
                             .arg(QLatin1String(fennic::registry::FileName)));
    const QList<fennic::registry::Entry> entries = fennic::registry::Read(registryFile);
    const fennic::registry::Entry* entry = fennic::registry::Find(entries, identifier);
    if (!entry)
        fail(identifier, QStringLiteral("il controllo non è registrato."));

    const QString libraryFile = fennic::registry::LibraryPath(*entry, AppPath());
    if (libraryFile.isEmpty() || !QFileInfo::exists(libraryFile))
        fail(identifier, QStringLiteral("la libreria \"%1\" non esiste.").arg(libraryFile));
    // The library stays loaded for the life of the program: its controls may outlive any
    // one caller.
    QLibrary library(libraryFile);
    if (!library.load())
        fail(identifier, QStringLiteral("la libreria \"%1\" non può essere caricata (%2).")
                             .arg(libraryFile, library.errorString()));
    const auto create = reinterpret_cast<fennic::CreateControlObjectFn>(
        library.resolve(fennic::CreateControlObjectSymbol));
    if (!create)
        fail(
            identifier,
            QStringLiteral("la libreria \"%1\" non è una libreria di controlli.").arg(libraryFile));
    QWidget* control = create(identifier.toUtf8().constData(), parent);
    if (!control)
        fail(identifier,
             QStringLiteral("la libreria \"%1\" non fornisce questo controllo.").arg(libraryFile));
    return control;
}

} // namespace pdv::win
