#include "services/FileProgetto.h"

#include <QFileInfo>
#include <algorithm>
#include <optional>

#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/FileDialog.h"
#include "platform/base/LineWriter.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/CaricaTemaProgetto.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/NomiPercorsi.h"
#include "services/NumeriLocali.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "services/ini.h"

namespace pdv {
namespace {

const QString kFiltro = QStringLiteral("Progetto Pendova (*.pdv)|*.pdv");
const QString kEstensioneErrata =
    QStringLiteral("L'estensione del file di progetto non è corretta.");
const QString kNonApribile = QStringLiteral("Il progetto non può essere aperto.\r\nSarà "
                                            "ripristinato il progetto iniziale.");
// A file refused before anything is loaded leaves the map as it was, and says so.
const QString kRifiutato = QStringLiteral("Il progetto non può essere aperto.\r\nResta aperto "
                                          "il progetto corrente.");

void critico(const QString& text) {
    win::MsgBox(text, win::mb::OkOnly | win::mb::Critical, win::ProductTitle());
}

bool estensionePdv(const QString& fileName) {
    return QFileInfo(fileName).suffix().compare(QLatin1String("pdv"), Qt::CaseInsensitive) == 0;
}

// Collects the failed replays of saved links for as long as it lives.
class RaccoltaCollegamenti {
public:
    explicit RaccoltaCollegamenti(QList<CollegamentoMancato>& list) {
        GestionePrj::get().colCollegamentiMancati = &list;
    }
    ~RaccoltaCollegamenti() { GestionePrj::get().colCollegamentiMancati = nullptr; }
    RaccoltaCollegamenti(const RaccoltaCollegamenti&) = delete;
    RaccoltaCollegamenti& operator=(const RaccoltaCollegamenti&) = delete;
};

void svuotaMappa(map::MapControl& map) {
    while (map.Layers().Count() > 0)
        map.Layers().Remove(0);
}

void ricostruisciLegenda(legend::LegendControl& legend) {
    legend.RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(), AppPath());
}

// The main section of a project, read once.
struct SezionePdv {
    QString tabella; // DBFCOMMONT item 0
    std::optional<map::MapRectObj> extent;
};

SezionePdv leggiSezionePdv(const base::ProfileFile& project) {
    SezionePdv s;
    s.tabella =
        DividiCaret(project.value(QStringLiteral("PDV"), QStringLiteral("DBFCOMMONT"))).ItemAt(0);
    s.extent = LeggiExtent(project.value(QStringLiteral("PDV"), QStringLiteral("EXTENT")));
    return s;
}

bool haSezionePdv(const base::ProfileFile& project) {
    const QStringList names = project.sections();
    return std::any_of(names.begin(), names.end(), [](const QString& n) {
        return n.compare(QLatin1String("PDV"), Qt::CaseInsensitive) == 0;
    });
}

// A project holds one section per map layer: the program ships some fifty layers, and a map
// of more than two hundred is no map a person draws, and each layer holds its shapes in
// memory. A project of more layers is refused, and a file too large for any project before it
// is read, so that a wrong or damaged file cannot fill the memory or keep the program busy.
constexpr int kMassimoTemi = 200;
constexpr qint64 kMassimoByte = 32 * 1024 * 1024;

QStringList sezioniTemi(const base::ProfileFile& project) {
    QStringList names = project.sections();
    names.removeIf([](const QString& n) { return n.compare("PDV", Qt::CaseInsensitive) == 0; });
    return names;
}

// Why a file cannot be opened as a project, or empty when it can: a file that is no project
// (no [PDV] section), is too large, holds too many layers or names files outside their
// folders is refused before anything changes. A file that cannot be found is left to the
// open. The file accepted is kept in `letto`: the open uses the very text the limits were
// checked on, read once.
QString motivoRifiuto(const QString& fileName, std::optional<base::ProfileFile>& letto) {
    const QString path = ResolvePathNoCase(fileName);
    const QFileInfo info(path);
    if (!info.isFile())
        return QString();
    const QString resta = QStringLiteral("\r\nResta aperto il progetto corrente.");
    if (info.size() > kMassimoByte)
        return QStringLiteral("Il file è troppo grande per essere un progetto: %1 MB, al "
                              "massimo %2 MB.")
                   .arg(info.size() / (1024 * 1024))
                   .arg(kMassimoByte / (1024 * 1024)) +
               resta;
    base::ProfileFile project = base::ProfileFile::load(path);
    if (!haSezionePdv(project) || !NomeNonSempliceProgetto(project).isNull())
        return kRifiutato;
    const qsizetype temi = sezioniTemi(project).size();
    if (temi > kMassimoTemi)
        return QStringLiteral("Il progetto contiene %1 temi: un progetto ne può contenere al "
                              "massimo %2.")
                   .arg(temi)
                   .arg(kMassimoTemi) +
               resta;
    letto = std::move(project);
    return QString();
}

// The region list shows the whole country until a regional section shows its own region;
// it is only set, never acted on.
void mostraTuttaItalia(FinestraPrincipale& w) {
    GestionePrj& g = GestionePrj::get();
    g.strCodiceRegione = QStringLiteral("00");
    g.bolCaricamentoProgetto = true;
    try {
        w.SelezionaRegione(0);
    } catch (...) {
        g.bolCaricamentoProgetto = false;
        throw;
    }
    g.bolCaricamentoProgetto = false;
}

// Puts the statistics table of DBFCOMMONT back under its layer and records it as the table
// the next save writes.
void ripristinaTabellaProgetto(const QString& table, const QString& layer) {
    GestionePrj& g = GestionePrj::get();
    g.strDbfCommont.clear();
    if (table.isEmpty())
        return;
    if (RipristinaTabellaTema(table, layer))
        g.strDbfCommont = table;
    else
        critico(QStringLiteral("Non è stato possibile ripristinare la tabella delle comunità "
                               "montane"));
}

// `letto` is the text of `fileName` as it was checked; none when the file was not found.
void caricaProgetto(const QString& fileName, const std::optional<base::ProfileFile>& letto) {
    FinestraPrincipale& w = Principale();
    map::MapControl& map = w.MapMain();
    legend::LegendControl& legend = w.MapLegend1();
    GestionePrj& g = GestionePrj::get();

    svuotaMappa(map);
    SvuotaTabelleJoin();
    RipristinaOriginali();
    g.bolErroreProgetto = false; // a failed section of an earlier default load counts no more
    mostraTuttaItalia(w);

    if (!letto)
        throw AppError(err::FileNotFound, QStringLiteral("File non trovato: %1").arg(fileName));
    const base::ProfileFile& project = *letto;
    const QStringList sections = sezioniTemi(project);
    const SezionePdv pdv = leggiSezionePdv(project);
    const QString table = pdv.tabella;
    // A national table ends in S, a regional one in its region code.
    const QString layer = table.endsWith('S', Qt::CaseInsensitive)
                              ? QStringLiteral("COMMONT")
                              : QStringLiteral("CMONT_") + table.right(2);
    ripristinaTabellaProgetto(table, layer);

    g.strCodiceRegione = QStringLiteral("00");
    legend.AttachMap(&map);
    Utility::get().colTemiLabel.Clear();

    // The links that cannot be made again are told together once the project is open.
    QList<CollegamentoMancato> mancati;
    {
        RaccoltaCollegamenti raccolta(mancati);
        for (const QString& section : sections) {
            CaricaTemaProgetto(section, fileName, project);
            if (g.bolErroreProgetto)
                throw AppError(err::UserCancel,
                               QStringLiteral("Sezione %1 non valida.").arg(section));
        }
    }
    if (pdv.extent)
        map.setExtent(*pdv.extent);

    w.ImpostaTitolo(QStringLiteral("Pendova - ") + QFileInfo(fileName).completeBaseName());
    Utility::get().bolProgettoModificato = false;

    map.hide();
    ricostruisciLegenda(legend);
    for (int i = 0; i < map.Layers().Count(); ++i)
        legend.setEntryVisible(i, map.Layers(i).Visible());

    const int top = map.Layers().Count() - 1;
    if (top >= 0) {
        const QString field = map.Layers(top).LabelField();
        if (!field.isEmpty() && field.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) != 0) {
            w.AbilitaPulsante(QStringLiteral("label"), true);
            w.AbilitaPulsante(QStringLiteral("nolabel"), true);
            w.AbilitaComando(QStringLiteral("mnuInsEtichette"), true);
            w.AbilitaComando(QStringLiteral("mnuElimEtichette"), true);
        }
    }
    map.show();
    legend.setEntryActive(top, true);
    Legenda::get().TemaAttivo =
        NomeTemaOriginale(legend.EntryCaption(top), DatabaseAppoggio::Percorso());
    w.ProgettoCaricato();
    w.AvviaTimerScala();
    if (!mancati.isEmpty()) {
        win::SetDefaultPointer();
        win::MsgBox(MessaggioCollegamentiMancati(mancati), win::mb::OkOnly | win::mb::Exclamation,
                    win::ProductTitle());
    }
}

// After a failed open: the pristine state again, and the default project on the map.
// The caption, the modified flag, the region list and the commands then tell of the default
// project.
void ripristinaProgettoIniziale() {
    try {
        FinestraPrincipale& w = Principale();
        svuotaMappa(w.MapMain());
        SvuotaTabelleJoin();
        RipristinaOriginali();
        GestionePrj::get().bolErroreProgetto = false;
        mostraTuttaItalia(w);
        const QList<TemaEscluso> esclusi = CaricaProgettoDefault();
        GestionePrj::get().bolErroreProgetto = false;
        w.ImpostaTitolo(win::ProductTitle());
        Utility::get().bolProgettoModificato = false;
        const int top = w.MapMain().Layers().Count() - 1;
        Legenda::get().TemaAttivo = top < 0 ? QString()
                                            : NomeTemaOriginale(w.MapLegend1().EntryCaption(top),
                                                                DatabaseAppoggio::Percorso());
        w.ProgettoCaricato();
        w.AvviaTimerScala();
        if (!esclusi.isEmpty())
            critico(MessaggioTemiEsclusi(esclusi));
    } catch (const AppError& e) {
        critico(e.description());
    } catch (const std::exception& e) {
        critico(QString::fromLocal8Bit(e.what()));
    }
}

} // namespace

QString TestoExtent(const map::MapRectObj& rect) {
    return TestoNumero(rect.Edge2()) + '^' + TestoNumero(rect.Edge3()) + '^' +
           TestoNumero(rect.Edge1()) + '^' + TestoNumero(rect.Edge4()) + '^';
}

std::optional<map::MapRectObj> LeggiExtent(const QString& value) {
    if (value.isEmpty())
        return std::nullopt;
    const map::StringList items = DividiCaret(value);
    map::MapRectObj rect;
    rect.setEdge2(LeggiNumero(items.ItemAt(0)));
    rect.setEdge3(LeggiNumero(items.ItemAt(1)));
    rect.setEdge1(LeggiNumero(items.ItemAt(2)));
    rect.setEdge4(LeggiNumero(items.ItemAt(3)));
    return rect;
}

void ScriviProgetto(const QString& fileName) {
    map::MapControl& map = Principale().MapMain();
    GestionePrj& g = GestionePrj::get();
    QStringList lines{QStringLiteral("[PDV]"),
                      QStringLiteral("DBFCOMMONT=") + g.strDbfCommont + '^'};
    const QString extent = TestoExtent(map.Extent());
    lines.append(QStringLiteral("EXTENT=") + extent);
    for (int i = map.Layers().Count() - 1; i >= 0; --i)
        lines.append(base::ReadTextLines(PercorsoIniTema(TogliParentesi(map.Layers(i).Name()))));
    base::WriteTextLines(fileName, lines);
    g.strExtent = extent;
}

namespace {

// The main window's project dialog, which keeps the name chosen last.
win::FileDialogOptions& dialogoProgetto() {
    static win::FileDialogOptions own;
    FinestraPrincipale* w = PrincipaleSeEsiste();
    win::FileDialogOptions* dialog = w ? w->DialogoProgetto() : nullptr;
    return dialog ? *dialog : own;
}

} // namespace

bool SalvaProgetto() {
    win::FileDialogOptions& options = dialogoProgetto();
    options.title = QStringLiteral("Salva progetto");
    options.filter = kFiltro;
    options.defaultExt = QStringLiteral("pdv");
    options.flags = win::FileDialogOptions::OverwritePrompt | win::FileDialogOptions::HideReadOnly;
    options.cancelError = true;
    try {
        const win::FileDialogResult chosen = win::ShowSaveDialog(options);
        options.fileName = chosen.fileName;
        if (!estensionePdv(chosen.fileName)) {
            critico(kEstensioneErrata);
            return false;
        }
        win::HourglassPointer hourglass;
        ScriviProgetto(chosen.fileName);
        Utility::get().bolProgettoModificato = false;
        // The caption names the project the map now belongs to, as an open does.
        if (FinestraPrincipale* w = PrincipaleSeEsiste())
            w->ImpostaTitolo(QStringLiteral("Pendova - ") +
                             QFileInfo(chosen.fileName).completeBaseName());
        return true;
    } catch (const AppError& e) {
        if (e.number() == err::DialogCancel)
            return false;
        critico(QStringLiteral("Il progetto non è stato salvato.\r\n") + e.description());
        return false;
    }
}

void ApriProgetto() {
    win::FileDialogOptions& options = dialogoProgetto();
    options.title = QStringLiteral("Apri progetto");
    options.filter = kFiltro;
    options.defaultExt = QStringLiteral("pdv");
    options.flags = win::FileDialogOptions::FileMustExist;
    options.cancelError = true;
    win::FileDialogResult chosen;
    try {
        chosen = win::ShowOpenDialog(options);
        options.fileName = chosen.fileName;
    } catch (const AppError& e) {
        if (e.number() == err::DialogCancel)
            return;
        throw;
    }
    if (chosen.fileName.isEmpty())
        return;
    if (!estensionePdv(chosen.fileName)) {
        critico(kEstensioneErrata);
        return;
    }
    QString motivo;
    std::optional<base::ProfileFile> progetto;
    {
        // Reading a large file takes a moment: the user sees the program at work.
        win::HourglassPointer attesa;
        motivo = motivoRifiuto(chosen.fileName, progetto);
    }
    if (!motivo.isEmpty()) {
        critico(motivo);
        return;
    }
    win::HourglassPointer hourglass;
    try {
        caricaProgetto(chosen.fileName, progetto);
    } catch (const std::exception&) {
        critico(kNonApribile);
        ripristinaProgettoIniziale();
    }
}

QList<TemaEscluso> CaricaProgettoDefault() {
    QList<TemaEscluso> esclusi;
    ini& in = ini::get();
    in.strShpCommont = QStringLiteral("commont.shp");
    in.strShpComuni = QStringLiteral("comuni.shp");
    const QString fileName = ResolveAppPath(QStringLiteral("Supporto/default.pdv"));
    const base::ProfileFile project = base::ProfileFile::load(fileName);
    if (!QFileInfo(fileName).isFile())
        esclusi.append({QStringLiteral("progetto iniziale"),
                        QStringLiteral("il file %1 non esiste").arg(fileName)});
    else if (!haSezionePdv(project))
        esclusi.append({QStringLiteral("progetto iniziale"),
                        QStringLiteral("il file %1 non è un progetto").arg(fileName)});
    const QStringList sections = sezioniTemi(project);
    GestionePrj& g = GestionePrj::get();
    g.strCodiceRegione = QStringLiteral("00");
    const SezionePdv pdv = leggiSezionePdv(project);
    if (pdv.tabella.isEmpty() || NomeSemplice(pdv.tabella))
        ripristinaTabellaProgetto(pdv.tabella, QStringLiteral("commont"));
    else
        esclusi.append(
            {QStringLiteral("tabella ") + pdv.tabella, QStringLiteral("non è un nome di tabella")});

    // A section that fails leaves its layer out; the others load.
    bool failed = false;
    for (const QString& section : sections) {
        const int before = Principale().MapMain().Layers().Count();
        QString motivo;
        g.bolErroreProgetto = false;
        CaricaTemaProgetto(section, fileName, project, &motivo);
        if (g.bolErroreProgetto) {
            // A layer added before its drawing failed is not shown half made.
            map::MapControl& map = Principale().MapMain();
            if (map.Layers().Count() > before)
                map.Layers().Remove(0);
            esclusi.append({section, motivo});
            failed = true;
        }
    }
    g.bolErroreProgetto = failed;

    FinestraPrincipale& w = Principale();
    map::MapControl& map = w.MapMain();
    legend::LegendControl& legend = w.MapLegend1();
    legend.AttachMap(&map);
    if (pdv.extent)
        map.setExtent(*pdv.extent);
    legend.AttachMap(&map);
    ricostruisciLegenda(legend);
    legend.setEntryActive(map.Layers().Count() - 1, true);
    return esclusi;
}

QString MessaggioTemiEsclusi(const QList<TemaEscluso>& esclusi) {
    QString text = QStringLiteral("Alcuni temi del progetto iniziale non sono stati caricati e "
                                  "mancano dalla mappa:");
    for (const TemaEscluso& e : esclusi)
        text += QStringLiteral("\r\n- ") + e.tema + QStringLiteral(": ") + e.motivo;
    return text;
}

} // namespace pdv
