#include "services/CaricaTemaProgetto.h"

#include <QDir>
#include <QFileInfo>
#include <memory>

#include "platform/data/Database.h"
#include "platform/data/TableFiles.h"
#include "platform/map/MapControl.h"
#include "platform/map/ShapefileReader.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/DisegnoTema.h"
#include "services/FinestraPrincipale.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/ModPendova.h"
#include "services/NomiPercorsi.h"
#include "services/NomiTemi.h"
#include "services/NumeriLocali.h"
#include "services/ini.h"

namespace pdv {
namespace {

// Keeps bolCaricamentoProgetto true for one step, false again however the step ends.
class CaricamentoInCorso {
public:
    CaricamentoInCorso() { GestionePrj::get().bolCaricamentoProgetto = true; }
    ~CaricamentoInCorso() { GestionePrj::get().bolCaricamentoProgetto = false; }
    CaricamentoInCorso(const CaricamentoInCorso&) = delete;
    CaricamentoInCorso& operator=(const CaricamentoInCorso&) = delete;
};

QString canonico(const QString& path) {
    const QFileInfo info(ResolvePathNoCase(path));
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
}

// A JOIN value whose source folder lies in the program folder, kept relative to it.
QString joinDaSalvare(const QString& join) {
    QStringList items = DividiLista(join, '^');
    if (items.isEmpty() || items.at(0).isEmpty() || items.at(0) == QLatin1String("-1"))
        return join;
    const QString folder = PercorsoDaSalvare(PercorsoSalvato(items.at(0)));
    if (folder == QDir::fromNativeSeparators(items.at(0)))
        return join;
    return folder + join.mid(items.at(0).size());
}

// The item of a caret list, "" past its end.
QString voce(const QString& list, int index) {
    return DividiCaret(list).ItemAt(index);
}

// The region code of a layer, "" for a layer of no region.
QString codiceRegione(const QString& layer, const QString& shapefile) {
    ini& i = ini::get();
    if (layer.startsWith(QLatin1String("cmon"), Qt::CaseInsensitive)) {
        i.strShpCommont = shapefile;
        return layer.right(2);
    }
    if (layer.startsWith(QLatin1String("comu_"), Qt::CaseInsensitive)) {
        i.strShpComuni = shapefile;
        return layer.right(2);
    }
    return {};
}

void selezionaRegione(const QString& code) {
    GestionePrj& g = GestionePrj::get();
    g.strCodiceRegione = code;
    FinestraPrincipale& w = Principale();
    const QStringList codes = w.CodiciRegione();
    bool ok = false;
    const int wanted = code.toInt(&ok);
    int position = 0;
    for (int p = 1; ok && p <= 20 && p < codes.size(); ++p) {
        bool itemOk = false;
        if (codes.at(p).toInt(&itemOk) == wanted && itemOk) {
            position = p;
            break;
        }
    }
    CaricamentoInCorso guard;
    g.strCodiceRegione = QStringLiteral("00");
    w.SelezionaRegione(position);
}

void applicaSezione(const QString& section, const QString& projectFile,
                    const base::ProfileFile& project) {
    ini& in = ini::get();
    GestionePrj& g = GestionePrj::get();
    in.strFileIni = projectFile;
    in.strTabella = section;
    auto read = [&](const char* key) { return project.value(section, QLatin1String(key)); };
    // Every name that becomes part of a file the section writes is checked before anything is
    // written.
    const QString unsafe = NomeNonSempliceSezione(project, section);
    if (!unsafe.isNull())
        throw AppError(err::InvalidPropertyValue,
                       QStringLiteral("Il nome \"%1\" della sezione [%2] non è un nome di tema.")
                           .arg(unsafe, section));
    QStringList lines{'[' + section + ']'};

    // The link, replayed before the layer exists on the map.
    const QString join = read("join");
    const QStringList joinItems = [&] {
        QStringList items = DividiLista(join, '^');
        while (items.size() < 6)
            items.append(QString());
        return items;
    }();
    if (!join.isEmpty())
        lines.append(QStringLiteral("JOIN=") + joinDaSalvare(join));
    const QString structJoin = read("STRUCTJOIN");
    lines.append(QStringLiteral("STRUCTJOIN =") + structJoin);
    g.colStructJoin = DividiCaret(structJoin);
    // A section without a STRUCTJOIN item holds no link ("*^" is the usual way to say so).
    if (g.colStructJoin.Count() > 0 && g.colStructJoin.ItemAt(0) != QLatin1String("*") &&
        joinItems.at(0) != QLatin1String("-1"))
        EseguiJoinProgetto(joinItems.at(0), joinItems.at(1), joinItems.at(2), joinItems.at(3),
                           joinItems.at(4), joinItems.at(5));

    const QString workspace = read("workspace");
    // The default project's layers always lie in the program's own layer folder.
    const QString folder = EProgettoDefault(projectFile) ? ResolveAppPath(QStringLiteral("Italia"))
                           : workspace.isEmpty()         ? QString()
                                                         : PercorsoSalvato(workspace);
    // Kept relative to the program folder, so that the folder can move.
    if (!workspace.isEmpty())
        lines.append(QStringLiteral("WORKSPACE=") + PercorsoDaSalvare(folder));

    const QString base = read("base");
    const map::StringList baseItems = DividiCaret(base);
    const QString layerName = baseItems.ItemAt(1);
    if (!base.isEmpty()) {
        lines.append(QStringLiteral("BASE=") + base);
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(folder + '/' + layerName);
        // The shapes read without their table would show a layer that the legend, the labels
        // and the identify cannot use: a damaged table leaves the layer out as damaged shapes
        // do.
        data::DbfFields(
            data::CompanionFile(map::ShapefilePath(layer->File()), QStringLiteral("dbf")));
        Principale().MapMain().Layers().Add(layer);
        const QString code = codiceRegione(layerName, baseItems.ItemAt(0));
        if (!code.isEmpty() && code != QLatin1String("00"))
            selezionaRegione(code);
    }

    DisegnoTema d;
    d.nomeTema = layerName;
    const QString simbolo = read("simbolo");
    if (!simbolo.isEmpty()) {
        lines.append(QStringLiteral("SIMBOLO=") + simbolo);
        LeggiSimbolo(simbolo, d);
    }
    const QString label = read("label");
    if (label.size() == 1) {
        lines.append(QStringLiteral("LABEL=*"));
        d.etichette = map::StringList(QStringList{QStringLiteral("*")});
    } else {
        lines.append(QStringLiteral("LABEL=") + label);
        d.etichette = DividiCaret(label);
    }
    const QString tipo = read("tipoclassificazione");
    if (!tipo.isEmpty()) {
        lines.append(QStringLiteral("TIPOCLASSIFICAZIONE=") + tipo);
        d.tipoClassificazione = LeggiIntero16(tipo);
        in.intTipoClassificazione = d.tipoClassificazione;
    }
    const QString campo = read("campo");
    if (!campo.isEmpty()) {
        lines.append(QStringLiteral("CAMPO=") + campo);
        LeggiCampo(campo, d);
        if (TemaComunitaMontana(layerName)) {
            ModPendova::get().CodiceIndicatore =
                d.campo.startsWith('_') ? d.campo : QStringLiteral("I000");
            g.bolIndicatoreDaProgetto = true;
        }
    }
    const QString classificazione = read("classificazione");
    if (!classificazione.isEmpty()) {
        lines.append(QStringLiteral("CLASSIFICAZIONE=") + classificazione);
        d.classi = DividiPipe(classificazione);
    }
    const QString outline = read("outline");
    if (!outline.isEmpty()) {
        lines.append(QStringLiteral("OUTLINE=") + outline);
        d.contorno = LeggiIntero16(outline);
    }
    const QString visibile = read("visibile");
    if (!visibile.isEmpty()) {
        lines.append(QStringLiteral("VISIBILE=") + visibile);
        d.visibile = LeggiIntero16(visibile);
    }
    // Opening the same project again finds the layer's settings file as it would write it:
    // the file is left alone rather than written over and flushed to disk once more.
    const QString iniTema = PercorsoIniTema(section);
    if (!QFileInfo(iniTema).isFile() || base::ReadTextLines(iniTema) != lines)
        base::WriteTextLines(iniTema, lines);

    map::MapControl& map = Principale().MapMain();
    map.Layers(layerName).setVisible(d.visibile == 1);
    CaricamentoInCorso guard;
    if (LimitaLegendaSalvata(d))
        in.intTipoClassificazione = d.tipoClassificazione;
    ApplicaClassificazione(d);
}

} // namespace

bool EProgettoDefault(const QString& projectFile) {
    return canonico(projectFile) ==
           canonico(ResolveAppPath(QStringLiteral("Supporto/default.pdv")));
}

void CaricaTemaProgetto(const QString& section, const QString& projectFile) {
    CaricaTemaProgetto(section, projectFile, base::ProfileFile::load(projectFile));
}

void CaricaTemaProgetto(const QString& section, const QString& projectFile,
                        const base::ProfileFile& project, QString* motivo) {
    try {
        applicaSezione(section, projectFile, project);
    } catch (const std::exception& e) {
        GestionePrj::get().bolErroreProgetto = true;
        win::SetDefaultPointer();
        if (motivo) {
            const auto* appError = dynamic_cast<const AppError*>(&e);
            *motivo = appError ? appError->description() : QString::fromLocal8Bit(e.what());
        }
    }
}

QString NomeNonSempliceSezione(const base::ProfileFile& project, const QString& section) {
    if (!NomeSemplice(section))
        return section;
    const QString base = project.value(section, QStringLiteral("BASE"));
    const QString join = project.value(section, QStringLiteral("JOIN"));
    // The shapefile and the layer name of BASE, the linked layer of JOIN.
    for (const QString& name : {voce(base, 0), voce(base, 1), DividiLista(join, '^').value(5)}) {
        if (!name.isEmpty() && !NomeSemplice(name))
            return name;
    }
    return QString();
}

QString NomeNonSempliceProgetto(const base::ProfileFile& project) {
    const QString table =
        DividiCaret(project.value(QStringLiteral("PDV"), QStringLiteral("DBFCOMMONT"))).ItemAt(0);
    if (!table.isEmpty() && !NomeSemplice(table))
        return table;
    for (const QString& section : project.sections()) {
        if (section.compare(QLatin1String("PDV"), Qt::CaseInsensitive) == 0)
            continue;
        const QString name = NomeNonSempliceSezione(project, section);
        if (!name.isNull())
            return name;
    }
    return QString();
}

QString LeggiCampoIni(const QString& layer, bool captionWanted) {
    ini::get().strFileIni = PercorsoIniTema(layer);
    const map::StringList items =
        DividiCaret(LeggiChiaveIni(layer, QStringLiteral("CAMPO"), ini::get().strFileIni));
    if (captionWanted)
        return items.ItemAt(3);
    const QString field = items.ItemAt(0);
    return field.startsWith('_') ? field.mid(1, 2) : QStringLiteral("00");
}

} // namespace pdv
