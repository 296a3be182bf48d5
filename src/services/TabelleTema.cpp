#include "services/TabelleTema.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <memory>

#include "platform/data/TableFiles.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/AtomicFile.h"
#include "platform/win/MsgBox.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"

namespace pdv {
namespace {

bool inizia(const QString& text, const char* head) {
    return text.startsWith(QLatin1String(head), Qt::CaseInsensitive);
}

bool finisceConDueCifre(const QString& text) {
    return text.size() >= 2 && text.at(text.size() - 1).isDigit() &&
           text.at(text.size() - 2).isDigit();
}

QString percorso(const QString& relative) {
    return ResolveAppPath(relative);
}

void messaggioTabellaMancante() {
    win::MsgBox(QStringLiteral("Impossibile collegare tabella.\r\nRipristinare i dati."),
                win::mb::OkOnly | win::mb::Critical, win::ProductTitle());
}

// The target's own spelling when it exists, so that a copy never leaves two files whose
// names differ only in case.
QString destinazione(const QString& target) {
    return ResolvePathNoCase(target);
}

bool uguali(const QString& from, const QString& to, QFileDevice::Permissions permissions);

// Pairs found equal, by their paths, with the stamps both files had then: while neither has
// changed (a write or a change of permissions moves the stamp), they are equal still, and a
// project open does not read every pristine table and its copy again.
QHash<QString, QByteArray>& confermati() {
    static QHash<QString, QByteArray> pairs;
    return pairs;
}

QString chiaveCoppia(const QString& from, const QString& to) {
    return from + QLatin1Char('\n') + to;
}

// True when the files at these very paths were found equal and neither has changed since;
// `stamps` (when asked) gets the stamps they have now, empty when either is missing.
bool confermataUguale(const QString& from, const QString& to, QByteArray* stamps = nullptr) {
    const QByteArray stampFrom = data::FileStamp(from), stampTo = data::FileStamp(to);
    if (stampFrom.isEmpty() || stampTo.isEmpty())
        return false;
    const QByteArray now = stampFrom + '|' + stampTo;
    if (stamps)
        *stamps = now;
    return confermati().value(chiaveCoppia(from, to)) == now;
}

// True when `to` already holds the bytes of `from` with the permissions a copy gives it:
// the copy would change nothing, and is not written (start-up and every project open put
// all pristine tables back, nearly always over identical files).
bool giaUguale(const QString& from, const QString& to, QFileDevice::Permissions permissions) {
    // Stamped before the bytes are compared: a file changed meanwhile is compared again.
    QByteArray stamps;
    if (confermataUguale(from, to, &stamps))
        return true;
    if (!uguali(from, to, permissions))
        return false;
    confermati().insert(chiaveCoppia(from, to), stamps);
    return true;
}

bool uguali(const QString& from, const QString& to, QFileDevice::Permissions permissions) {
    const QFileInfo a(from);
    const QFileInfo b(to);
    if (!b.isFile() || a.size() != b.size() || b.permissions() != permissions)
        return false;
    QFile in(from);
    QFile out(to);
    if (!in.open(QIODevice::ReadOnly) || !out.open(QIODevice::ReadOnly))
        return false;
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() || out.read(chunk.size()) != chunk)
            return false;
    }
    return out.atEnd();
}

} // namespace

void CopiaFile(const QString& source, const QString& target, bool copiaDiLavoro) {
    // What a project open asks of every pristine table, nearly always: a pair found equal
    // before, spelt as the files stand on disk, neither changed since. Two looks at the disk
    // instead of the eight that resolving both names and checking the copy take.
    if (confermataUguale(source, target))
        return;
    const QString from = ResolvePathNoCase(source);
    if (!QFileInfo(from).isFile())
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(source));
    const QString to = destinazione(target);
    const QFileInfo toInfo(to);
    if (!toInfo.absoluteDir().exists())
        throw AppError(err::PathNotFound, QStringLiteral("Percorso non trovato: %1").arg(target));
    const QFileDevice::Permissions permissions =
        QFileInfo(from).permissions() | QFileDevice::WriteOwner;
    if (giaUguale(from, to, permissions))
        return;
    // The copy reaches the disk whole before it takes the target's place: a full disk or a
    // crash leaves the old table.
    base::AtomicFile out(to);
    out.setWorkFile(copiaDiLavoro);
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly) || !out.open())
        throw AppError(err::PermissionDenied,
                       QStringLiteral("Impossibile copiare %1 in %2.").arg(source, target));
    while (!in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            break;
        if (!out.write(chunk))
            break;
    }
    if (in.error() != QFileDevice::NoError)
        throw AppError(err::DeviceIo,
                       QStringLiteral("Impossibile copiare %1 in %2.").arg(source, target));
    out.setPermissions(permissions);
    if (!out.commit())
        throw AppError(
            err::DeviceIo,
            QStringLiteral("Errore durante la scrittura di %1: %2").arg(target, out.errorString()));
}

QString CartellaTema(const QString& layer, bool regionale) {
    return regionale ? QStringLiteral("Italia/") + layer.right(2) + '/' : QStringLiteral("Italia/");
}

bool CollegaTabellaTema(QString& table, const QString& layer) {
    const QString name = TogliParentesi(layer);
    const bool regionale = inizia(name, "cmon");
    const QString folder = CartellaTema(name, regionale);
    if (regionale && !finisceConDueCifre(table))
        table += name.right(2);
    const QString tablePath = percorso(folder + table + QStringLiteral(".dbf"));
    if (!QFileInfo(tablePath).isFile()) {
        messaggioTabellaMancante();
        return false;
    }

    // The table first: a copy that fails leaves the layer on the map as it was.
    CopiaFile(tablePath, percorso(folder + name + QStringLiteral(".dbf")));

    FinestraPrincipale* w = PrincipaleSeEsiste();
    map::MapControl* map = w ? &w->MapMain() : nullptr;
    const int index = map ? map->Layers().indexOf(name) : -1;
    long colour = 0;
    bool checked = true;
    if (index >= 0) {
        colour = map->Layers(index).Symbol().Color;
        checked = w->MapLegend1().EntryVisible(index);
        map->Layers().Remove(index);
    }
    ModPendova::get().strCodiceCategoria = table.mid(1, 2);

    if (index >= 0) {
        auto layerObj = std::make_shared<map::LayerObj>();
        layerObj->setFile(percorso(folder + name + QStringLiteral(".shp")));
        map->Layers().Add(layerObj);
        layerObj->Symbol().Color = colour;
        map->Layers().MoveTo(0, index);
        layerObj->setVisible(checked);
    }
    GestionePrj::get().strDbfCommont = table;

    if (index >= 0) {
        legend::LegendControl& legend = w->MapLegend1();
        legend.RebuildEntries(Legenda::get().TemaAttivo, nullptr, DatabaseAppoggio::Percorso(),
                              QString(), AppPath());
        legend.setEntryActive(index, true);
    }
    return true;
}

bool RipristinaTabellaTema(const QString& table, const QString& layer) {
    const QString name = TogliParentesi(layer);
    const QString folder = CartellaTema(name, inizia(name, "cmon"));
    const QString tablePath = percorso(folder + table + QStringLiteral(".dbf"));
    if (!QFileInfo(tablePath).isFile()) {
        messaggioTabellaMancante();
        return false;
    }
    const QString layerDbf = percorso(folder + name + QStringLiteral(".dbf"));
    const QString layerBak =
        QFileInfo(layerDbf).path() + '/' + QFileInfo(layerDbf).completeBaseName() + ".bak";
    // The pristine table becomes the backup, the statistics table the layer's table.
    CopiaFile(percorso(QStringLiteral("originali/") + name + QStringLiteral(".dbf")), layerBak);
    CopiaFile(tablePath, layerDbf);
    ModPendova& m = ModPendova::get();
    m.strCodiceCategoria = table.mid(1, 2);
    m.intIndiceCategoria = m.strCodiceCategoria.toInt();
    return true;
}

void RipristinaCombase(const QString& layer) {
    const QString folder = CartellaTema(layer, inizia(layer, "CMONT"));
    CopiaFile(percorso(folder + QStringLiteral("combase.dbf")),
              percorso(folder + layer + QStringLiteral(".dbf")));
}

void RipristinaTabellaOriginale(const QString& name) {
    const QString source = percorso(QStringLiteral("originali/") + name + QStringLiteral(".dbf"));
    const QString upper = name.toUpper();
    if (upper.startsWith(QLatin1String("CMONT"))) {
        const QString folder = CartellaTema(name, true);
        CopiaFile(source, percorso(folder + name + QStringLiteral(".dbf")));
        CopiaFile(source, percorso(folder + QStringLiteral("combase.dbf")));
    } else if (upper.startsWith(QLatin1String("COMU_"))) {
        CopiaFile(source, percorso(CartellaTema(name, true) + name + QStringLiteral(".dbf")));
    } else if (upper == QLatin1String("COMMONT")) {
        CopiaFile(source, percorso(QStringLiteral("Italia/") + name + QStringLiteral(".dbf")));
        CopiaFile(source, percorso(QStringLiteral("Italia/combase.dbf")));
    } else {
        CopiaFile(source, percorso(QStringLiteral("Italia/") + name + QStringLiteral(".dbf")));
    }
}

QStringList NomiTabelleOriginali() {
    QStringList names;
    const QDir dir(percorso(QStringLiteral("originali")));
    const QFileInfoList files = dir.entryInfoList(QDir::Files, QDir::Name);
    for (const QFileInfo& f : files) {
        if (f.suffix().compare(QLatin1String("dbf"), Qt::CaseInsensitive) != 0)
            continue;
        const QString base = f.completeBaseName();
        if (!names.contains(base, Qt::CaseInsensitive))
            names.append(base);
    }
    return names;
}

void RipristinaOriginali() {
    for (const QString& name : NomiTabelleOriginali())
        RipristinaTabellaOriginale(name);
    const QDir dir(percorso(QStringLiteral("originali")));
    const QString supporto = percorso(QStringLiteral("Supporto"));
    for (const QFileInfo& f : dir.entryInfoList(QDir::Files, QDir::Name)) {
        if (f.suffix().compare(QLatin1String("ini"), Qt::CaseInsensitive) == 0)
            CopiaFile(f.filePath(), supporto + '/' + f.fileName());
    }
}

} // namespace pdv
