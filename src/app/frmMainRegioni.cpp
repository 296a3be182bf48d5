// The region list: the municipal and mountain-community layers of the chosen area take the
// places of the ones on the map, and the map zooms to the area.
#include <QComboBox>
#include <QCoreApplication>
#include <QFrame>
#include <QListWidget>
#include <QSignalBlocker>
#include <QTimer>
#include <memory>

#include "app/frmMain.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "services/Comandi.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Stack.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "services/ini.h"

namespace pdv {
namespace {

constexpr long kColoreComuni = 16776960;
constexpr long kColoreCommont = 56320;
constexpr long kContornoPredefinito = 33554432;

enum class Caso { Regionale, Sicilia, Nazionale, Nessuno };

std::shared_ptr<map::LayerObj> nuovoTema(const QString& cartella, const QString& nome) {
    auto layer = std::make_shared<map::LayerObj>();
    layer->setFile(ResolvePathNoCase(cartella + nome + QStringLiteral(".shp")));
    return layer;
}

// The base name of a shapefile name held in shared state ("comu_03.shp" -> "COMU_03").
QString nomeBase(const QString& shapefile) {
    return shapefile.left(std::max<qsizetype>(0, shapefile.size() - 4)).toUpper();
}

// The list shows the region whose municipalities are on the map (`shpComuni`, "comuni.shp"
// for the whole of Italy, "comu_NN.shp" for a region), as it was before a switch that could
// not be made; the list's own handler does not run for it.
void mostraRegioneDisegnata(QComboBox& regioni, const QListWidget& codici,
                            const QString& shpComuni) {
    const QString nome = nomeBase(shpComuni);
    const QString codice =
        nome.startsWith(QLatin1String("COMU_")) ? nome.mid(5, 2) : QStringLiteral("00");
    for (int i = 0; i < codici.count() && i < regioni.count(); ++i) {
        if (codici.item(i)->text() == codice) {
            const QSignalBlocker block(regioni);
            regioni.setCurrentIndex(i);
            return;
        }
    }
}

} // namespace

// A switch that cannot be completed (a settings file or the support database out of reach)
// says why; the layers already replaced stay, and the program goes on.
void frmMain::cboRegioni_Click() {
    win::EseguiEvento([this] { cambiaRegione(); });
}

void frmMain::cambiaRegione() {
    GestionePrj& prj = GestionePrj::get();
    if (prj.bolCaricamentoProgetto)
        return;
    win::SetHourglass();
    Utility& util = Utility::get();
    for (long i = 1; i <= util.colTemiLabel.Count(); ++i) {
        // A copy: removing the labels takes the entry, and its text, out of the collection.
        const QString tema = util.colTemiLabel.Item(i).NomeTemaLabel;
        const QString name = tema.toUpper();
        if (name.startsWith(QLatin1String("COMM")) || name.startsWith(QLatin1String("CMON"))) {
            EliminaEtichette(tema);
            break;
        }
    }
    win::SetDefaultPointer();
    bool commontVisibile = false, comuniVisibile = false;
    for (int i = 0; i < MapMain->Layers().Count(); ++i) {
        const map::LayerObj& layer = MapMain->Layers(i);
        const QString name = layer.Name();
        if ((name.contains(QLatin1String("cmon"), Qt::CaseInsensitive) ||
             name.contains(QLatin1String("comm"), Qt::CaseInsensitive)) &&
            layer.Visible())
            commontVisibile = true;
        if (name.contains(QLatin1String("comu"), Qt::CaseInsensitive) && layer.Visible())
            comuniVisibile = true;
    }
    if (bolInCaricamento)
        return;

    prj.strDbfCommont.clear();
    ini& in = ini::get();
    ModPendova& mod = ModPendova::get();

    QString codice;
    if (!prj.strCodiceRegione.isEmpty() && prj.strCodiceRegione != QLatin1String("00")) {
        codice = prj.strCodiceRegione;
        prj.strCodiceRegione = QStringLiteral("00");
    } else {
        const int k = cboRegioni->currentIndex();
        if (k < 0 || k >= lstCodiciRegione->count())
            return;
        codice = lstCodiciRegione->item(k)->text();
    }

    QString nomeComuni, nomeCommont;
    if (codice == QLatin1String("19")) {
        nomeComuni = QStringLiteral("comu_19");
    } else if (codice == QLatin1String("00")) {
        nomeComuni = QStringLiteral("comuni");
        nomeCommont = QStringLiteral("commont");
        codice.clear();
        mod.strCodiceCategoria = QStringLiteral("00");
        mod.CodiceIndicatore = QStringLiteral("I000");
    } else {
        nomeComuni = QStringLiteral("comu_") + codice;
        nomeCommont = QStringLiteral("cmont_") + codice;
    }
    const QString cartellaTemi = AppPath() + QStringLiteral("/Italia/");

    Caso caso = Caso::Nessuno;
    if (nomeComuni.startsWith(QLatin1String("comu_")) &&
        cboRegioni->currentText() != QLatin1String("SICILIA"))
        caso = Caso::Regionale;
    else if (nomeComuni == QLatin1String("comu_19"))
        caso = Caso::Sicilia;
    else if (nomeComuni.toUpper() == QLatin1String("COMUNI"))
        caso = Caso::Nazionale;

    // The old mountain-community position stays -1 until it is found; it is where the legend
    // entry to make active stands at the end.
    int posCommont = -1;
    map::LayerList& layers = MapMain->Layers();
    const QString dbPath = DatabaseAppoggio::Percorso();

    if (caso != Caso::Nessuno) {
        win::SetHourglass();
        const QString cartella = codice.isEmpty() ? cartellaTemi : cartellaTemi + codice + '/';
        // Every file is read before the map changes: a missing one leaves the map whole.
        std::shared_ptr<map::LayerObj> temaComuni, temaCommont;
        try {
            temaComuni = nuovoTema(cartella, nomeComuni);
            if (caso != Caso::Sicilia)
                temaCommont = nuovoTema(cartella, nomeCommont);
        } catch (const AppError& e) {
            win::SetDefaultPointer();
            mostraRegioneDisegnata(*cboRegioni, *lstCodiciRegione, in.strShpComuni);
            // The reason names a file: on a line of its own, a long path is not cut among
            // the other words.
            win::MsgBox(QStringLiteral("Impossibile caricare i temi della regione scelta.\r\n") +
                            e.description(),
                        win::mb::Critical, QStringLiteral("Pendova"));
            return;
        }

        int posComuni = -1;
        const QString vecchioComuni = nomeBase(in.strShpComuni);
        const QString vecchioCommont = nomeBase(in.strShpCommont);
        for (int i = 0; i < layers.Count(); ++i) {
            const QString name = layers(i).Name().toUpper();
            if (name == vecchioComuni)
                posComuni = i;
            if (name == vecchioCommont)
                posCommont = i;
        }

        // The municipal layer takes its predecessor's place; without one on the map it goes
        // on top and no other layer is taken off.
        if (posComuni >= 0) {
            layers.Remove(posComuni);
            layers.Add(temaComuni);
            layers.MoveTo(0, posComuni);
        } else {
            layers.Add(temaComuni);
            posComuni = 0;
            if (posCommont >= 0)
                ++posCommont;
        }
        {
            map::LayerObj& l = layers(posComuni);
            l.setVisible(false);
            l.Symbol().Color = kColoreComuni;
            l.Symbol().OutlineColor = kContornoPredefinito;
        }
        in.strShpComuni = nomeComuni + QStringLiteral(".shp");

        const bool commontSulMappa = posCommont != -1;
        if (commontSulMappa) {
            layers.Remove(posCommont);
            // The layers behind the removed one moved up by one.
            if (caso == Caso::Sicilia && posComuni > posCommont)
                --posComuni;
        }

        if (caso != Caso::Nazionale) {
            // The outgoing region's mountain-community table goes back to its pristine copy,
            // unless the region stays the same.
            const QString vecchio = in.strShpCommont;
            const bool nazionale = caso == Caso::Sicilia
                                       ? vecchio == QLatin1String("commont.shp")
                                       : vecchio.toUpper() == QLatin1String("COMMONT.SHP");
            const QString sottocartella =
                nazionale ? QString() : vecchio.mid(6, 2) + QLatin1Char('/');
            if (sottocartella.left(2) != codice && vecchio.size() > 4) {
                const QString tabella = vecchio.left(vecchio.size() - 4) + QStringLiteral(".dbf");
                try {
                    CopiaFile(ResolveAppPath(QStringLiteral("originali/") + tabella),
                              ResolvePathNoCase(cartellaTemi + sottocartella + tabella));
                } catch (const AppError&) {
                    // A table without a pristine copy stays as it is.
                }
            }
        }

        if (caso == Caso::Sicilia) {
            if (!commontSulMappa)
                posCommont = posComuni;
        } else {
            if (!commontSulMappa)
                posCommont = posComuni;
            layers.Add(temaCommont);
            layers.MoveTo(0, posCommont);
            map::LayerObj& l = layers(posCommont);
            l.setVisible(false);
            l.Symbol().Color = kColoreCommont;
            l.Symbol().OutlineColor = kContornoPredefinito;
            in.strShpCommont = nomeCommont + QStringLiteral(".shp");
        }

        if (caso == Caso::Nazionale) {
            MapMain->setExtent(MapMain->WholeExtent());
        } else {
            const int regioni = layers.indexOf(QStringLiteral("REGIONI"));
            std::optional<map::FoundShape> found;
            if (regioni >= 0)
                found = layers(regioni).Find(QStringLiteral("Label = '") +
                                             RaddoppiaApici(cboRegioni->currentText()) +
                                             QStringLiteral("'"));
            if (found) {
                SalvaExtent();
                map::MapRectObj r = found->ShapeExtent();
                r.ScaleBy(1.2);
                MapMain->setExtent(r);
            }
        }
        QCoreApplication::processEvents();

        if (const int k = layers.indexOf(nomeComuni); k >= 0)
            layers(k).setVisible(comuniVisibile);
        if (!nomeCommont.isEmpty() && caso != Caso::Sicilia) {
            if (const int k = layers.indexOf(nomeCommont); k >= 0)
                layers(k).setVisible(commontVisibile);
        }
        MapLegend1->RebuildEntries(QString(), {}, dbPath, QString(), AppPath());
        win::SetDefaultPointer();
    }

    tmrScala->start();
    SalvaExtent();
    // The entry where the mountain-community layer stood; after Sicily it may lie past the end.
    if (layers.Count() > 0) {
        const int attiva = std::clamp(posCommont < 0 ? 0 : posCommont, 0, layers.Count() - 1);
        MapLegend1->setEntryActive(attiva, true);
        Legenda::get().TemaAttivo = NomeTemaOriginale(MapLegend1->EntryCaption(attiva), dbPath);
        // The new active entry is the one later rebuilds select again, and the label
        // commands follow it as after a click on it (the rebuild above left none active).
        intVoceAttiva = attiva;
        strVoceAttiva = VoceSenzaNota(MapLegend1->EntryCaption(attiva));
        comandiEtichette(layers(attiva).Visible());
    }
    AbilitaToolbar(1);
    AbilitaMenu(1);
    if (caso != Caso::Nessuno) {
        RipristinaSimboloIni(nomeComuni);
        if (codice != QLatin1String("19"))
            RipristinaSimboloIni(nomeCommont);
    }
}

} // namespace pdv
