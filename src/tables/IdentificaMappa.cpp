#include "tables/IdentificaMappa.h"

#include <QApplication>
#include <QTreeWidget>

#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "services/Comandi.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ListaInfo.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/Utility.h"
#include "tables/frmInfor.h"

namespace pdv {
namespace {

// The row title: the active legend caption without its bracketed note.
QString titoloRiga(const legend::LegendControl& legend) {
    const QString caption = legend.EntryCaption(legend.ActiveEntry());
    const qsizetype k = caption.indexOf(QLatin1Char('(')) + 1; // position from 1
    return k > 4 ? caption.left(k - 2) : caption;
}

// The category list follows the current classification, for a new feature and for one
// listed again alike, so the right-hand list always matches the selected row.
void mostraCategoria(class frmInfor& window, const QString& progMont) {
    Utility::get().strProgMont = progMont;
    window.SelezionaCategoria(window.PosizioneCategoria(ModPendova::get().strCodiceCategoria));
}

// The window stays above the main window, whose map the user goes on clicking, and opens
// beside the map rather than over the menus.
void mostraFinestra(class frmInfor& window) {
    if (window.isVisible()) {
        window.raise();
        window.activateWindow();
        return;
    }
    const map::MapControl& mappa = Principale().MapMain();
    win::SetOwner(window, mappa.window());
    window.AccantoAllaMappa(mappa);
    window.show();
}

} // namespace

bool EsisteIdentificato(const QString& valore) {
    ModPendova& m = ModPendova::get();
    Utility& u = Utility::get();
    class frmInfor& window = frmInfor();
    u.intRigaInfor = window.RigaCorrente();
    const QString tema = Legenda::get().TemaAttivo;
    for (long k = 0; k < m.lngNumIdentificati && size_t(k) < m.arrRsIdentificati.size(); ++k) {
        if (m.arrRsIdentificati[size_t(k)].ItemAt(1).compare(valore, Qt::CaseInsensitive) != 0)
            continue;
        RiempiListaInfo(tema, int(k + 1));
        window.EvidenziaRiga(u.intRigaInfor, kColoreRigaNormale);
        window.EvidenziaRiga(int(k + 1), kColoreRigaEvidenziata);
        u.intRigaInfor = window.RigaCorrente();
        return true;
    }
    return false;
}

void IdentificaPunto(double X, double Y) {
    ModPendova& m = ModPendova::get();
    Utility& u = Utility::get();
    FinestraPrincipale& w = Principale();
    const QString tema = Legenda::get().TemaAttivo;
    const bool wasOpen = m.bolInforAperto;
    win::HourglassPointer hourglass;

    m.lngNumIdentificati = long(m.colTemiIdentificati.size());
    const long n = m.lngNumIdentificati;
    try {
        map::MapControl& mappa = w.MapMain();
        const map::MapPointObj p = mappa.ToMapPoint(X, Y);
        const QString titolo = titoloRiga(w.MapLegend1());
        map::LayerObj& layer = mappa.Layers(tema);
        const map::StringList fields = layer.Fields();
        const map::StringList result = layer.Identify(p, mappa.ToMapDistance(200));
        if (result.Count() == 0)
            throw AppError(err::InvalidProcedureCall,
                           QStringLiteral("Nessun elemento del tema attivo in quel punto."));
        // Every field must be listable before anything is recorded.
        const auto righe = RigheListaInfo(fields, result, tema);

        if (wasOpen && EsisteIdentificato(result.ItemAt(1))) {
            class frmInfor& window = frmInfor();
            if (TemaComunitaMontana(tema))
                mostraCategoria(window, u.strProgMont);
            mostraFinestra(window);
            return;
        }

        class frmInfor& window = frmInfor(); // the first reference loads it
        // The record, the row and the collection grow together.
        m.arrRsIdentificati.resize(size_t(n));
        m.arrRsIdentificati.push_back(result);
        m.colTemiIdentificati.append(tema);
        const int row = window.AggiungiRiga(titolo + QStringLiteral(" - ") + result.ItemAt(2));
        window.AdattaColonnaGriglia();

        if (!wasOpen) {
            AbilitaToolbar(2);
            AbilitaMenu(2);
            w.MapLegend1().setInputEnabled(false);
            w.AbilitaComando(QStringLiteral("cboRegioni"), false);
        } else if (u.intRigaInfor != row) {
            window.EvidenziaRiga(u.intRigaInfor, kColoreRigaNormale);
        }
        u.intRigaInfor = row;

        window.ListView1->clear();
        m.varItemInfo = nullptr;
        for (const auto& [caption, value] : righe) {
            auto* item = new QTreeWidgetItem(window.ListView1); // owned by the list
            m.varItemInfo = item;
            item->setText(1, value);
            item->setText(0, caption);
        }
        window.EvidenziaRiga(row, kColoreRigaEvidenziata);
        AdattaColonnaLista(0);

        if (TemaComunitaMontana(tema))
            mostraCategoria(window, result.ItemAt(5));
        mostraFinestra(window);
    } catch (const AppError&) {
        QApplication::beep();
        if (!m.bolInforAperto) {
            // Nothing is listed: a window loaded for this click goes again.
            Unload_frmInfor();
            m.arrRsIdentificati.resize(size_t(m.colTemiIdentificati.size()));
            if (FinestraPrincipale* main = PrincipaleSeEsiste())
                main->MapLegend1().setInputEnabled(true);
        } else {
            frmInfor().raise();
        }
    }
}

} // namespace pdv
