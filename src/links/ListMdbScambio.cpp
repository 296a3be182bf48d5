
#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <algorithm>

#include "links/ListMdb.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "services/Comandi.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiPercorsi.h"
#include "services/TemaTolto.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "services/modVisData.h"
#include "tables/ComuniTabelle.h"
#include "tables/frmDbf.h"

// "Fine": the join of the outside table into the layer's table, with the layer and the
// table window taken away while the table is swapped.

namespace pdv {

using namespace links;

void ListMdb::RipristinaTema(const QString& tema, int indice, const QString& path, bool visibile) {
    if (FinestraPrincipale* w = PrincipaleSeEsiste())
        RimettiTema(w->MapMain(), tema, indice, path, visibile);
}

bool ListMdb::Execute_Join() {
    const win::HourglassPointer hourglass;
    ini& in = ini::get();
    const QString T = in.strTabella;
    FinestraPrincipale* w = PrincipaleSeEsiste();

    // The layer field by its caption.
    QString L;
    {
        auto db = DatabaseAppoggio::Apri();
        data::Recordset rs = db->openRecordset(
            QStringLiteral("Select LABEL from strutture where upper(TABELLA) = upper(?) And "
                           "ALIAS = ? And FIELDJOIN <> 0"),
            {T, cboJoin->currentText()});
        L = rs.eof() ? cboJoin->currentText() : rs.text(QStringLiteral("LABEL"));
        db->close();
    }

    ParametriCollegamento p;
    p.tipoFonte = tipoFonte_;
    p.fileFonte = tipoFonte_ == kAccess ? strAccessFile : cartellaFonte_ + '/' + fileFonte_;
    p.tabellaAccess = cmb_ListMdb->currentText();
    p.solaLettura = solaLettura_;
    p.cartellaTema = in.strPathDbf;
    p.tema = T;
    p.campoInterno = L;
    p.campoEsterno = Combo_Ext->currentText();
    const QString sourceFolder =
        tipoFonte_ == kAccess ? QFileInfo(strAccessFile).path() : cartellaFonte_;
    p.PATHDB = QDir::toNativeSeparators(PercorsoDaSalvare(sourceFolder));
    p.NOMEDB = tipoFonte_ == kAccess ? QFileInfo(strAccessFile).fileName() : strNomeDbFonte;
    p.NOMETABELLA = tipoFonte_ == kAccess ? cmb_ListMdb->currentText() : strNomeDbFonte;

    // A key that meets no row would add only empty columns: the user decides.
    p.nessunaCorrispondenza = [&](long righe) {
        win::SetDefaultPointer();
        const bool avanti =
            win::MsgBox(QStringLiteral("Nessuna delle %1 righe del tema ha trovato una riga "
                                       "della tabella esterna con %2 uguale a %3: i campi "
                                       "collegati resterebbero vuoti.\r\nEseguire comunque il "
                                       "collegamento?")
                            .arg(righe)
                            .arg(p.campoEsterno, cboJoin->currentText()),
                        win::mb::YesNo | win::mb::Question | win::mb::DefaultButton2,
                        QStringLiteral("Pendova")) == win::MsgBoxResult::Yes;
        win::SetHourglass();
        return avanti;
    };

    // Where the layer lies on the map, and whether it shows.
    int position = -1;
    bool visible = true;
    if (w) {
        map::MapControl& map = w->MapMain();
        for (int i = 0; i < map.Layers().Count(); ++i)
            if (map.Layers(i).Name().toUpper() == T.toUpper()) {
                position = i;
                visible = w->MapLegend1().EntryVisible(i);
                break;
            }
    }
    p.indiceTema = std::max(position, 0);
    in.intIndiceTema = p.indiceTema;
    // The layer and the table window go while the table is swapped, and come back whatever
    // happened.
    TemaTolto tolto(w ? &w->MapMain() : nullptr, w ? &w->MapLegend1() : nullptr, position);
    bool tabellaChiusa = false;
    p.primaDelloScambio = [&] {
        tolto.Togli();
        if (frmDbfLoaded()) {
            Unload_frmDbf();
            tabellaChiusa = true;
        }
    };
    auto rimetti = [&](bool joined) {
        tolto.Rimetti(joined, T, in.strPathDbf, visible);
        if (tabellaChiusa)
            frmDbf().show();
    };

    EsitoCollegamento esito;
    try {
        esito = CollegaFonteEsterna(p);
    } catch (const AppError& e) {
        modVisData::get().wsPrincipale.databases.clear();
        modVisData::get().wsEsterno.databases.clear();
        rimetti(false);
        // Nothing of the layer changed; the message says what stopped the join.
        switch (e.number()) {
        case 3166:
            win::MsgBox(kIlleggibile, win::mb::Information, QStringLiteral("Pendova"));
            break;
        case 3063:
            win::MsgBox(QStringLiteral("Campo di destinazione esistente\r\n") + e.description(),
                        win::mb::OkOnly, QStringLiteral("Pendova"));
            break;
        case 3382:
            // The swap has already put the layer table back: the message only says so.
            win::MsgBox(QStringLiteral("Si è verificato un errore nel collegamento tra le "
                                       "tabelle. Il programma ripristinerà il Database di "
                                       "partenza."),
                        win::mb::OkOnly | win::mb::Critical, QStringLiteral("Pendova"));
            break;
        case 3016:
            win::MsgBox(e.description(), win::mb::OkOnly, QStringLiteral("Pendova"));
            break;
        default:
            win::MsgBox(QStringLiteral("Collegamento con tabella esterna fallito.\r\n") +
                            e.description(),
                        win::mb::Information, QStringLiteral("Pendova"));
        }
        return false;
    } catch (const std::exception& e) {
        modVisData::get().wsPrincipale.databases.clear();
        modVisData::get().wsEsterno.databases.clear();
        rimetti(false);
        // A failure of the system rather than of the engine is still a failed join.
        win::MsgBox(QStringLiteral("Collegamento con tabella esterna fallito.\r\n") +
                        QString::fromUtf8(e.what()),
                    win::mb::Information, QStringLiteral("Pendova"));
        return false;
    } catch (...) {
        modVisData::get().wsPrincipale.databases.clear();
        modVisData::get().wsEsterno.databases.clear();
        rimetti(false);
        throw;
    }
    modVisData::get().wsPrincipale.databases.clear();
    modVisData::get().wsEsterno.databases.clear();
    rimetti(esito.fatto);
    if (!esito.fatto)
        return false;
    if (!esito.avviso.isEmpty())
        win::MsgBox(esito.avviso, win::mb::Information, QStringLiteral("Pendova"));

    if (w)
        w->AbilitaComando(QStringLiteral("mnuElimJoin"), true);
    if (class frmDbf* table = frmDbfIfLoaded())
        table->ToolbarDbf->Buttons(QStringLiteral("join")).setEnabled(false);
    LeggiStructJoin(T);
    if (w && tolto.Tolto())
        SalvaJoinIniTema(T, GestionePrj::get().colStructJoin);
    else
        SalvaJoinIni(T, GestionePrj::get().colStructJoin);
    Utility::get().bolProgettoModificato = true;
    return true;
}

void ListMdb::Command4_Click() {
    win::SetHourglass();
    QApplication::processEvents();
    bool fatto = false;
    win::EseguiEvento([&] { fatto = Execute_Join(); });
    Unload();
    if (fatto) {
        const QString tema = Legenda::get().TemaAttivo;
        if (FinestraPrincipale* w = PrincipaleSeEsiste()) {
            // The layer came back without labels: the commands say so. The join has
            // already reset the settings file's label key, which the drop leaves alone.
            Utility& u = Utility::get();
            u.bolJoinInCorso = true;
            win::EseguiEvento([&] {
                try {
                    EliminaEtichette(tema);
                } catch (...) {
                    u.bolJoinInCorso = false;
                    throw;
                }
            });
            u.bolJoinInCorso = false;
            w->AbilitaPulsante(QStringLiteral("label"), true);
            w->AbilitaPulsante(QStringLiteral("nolabel"), false);
            w->AbilitaComando(QStringLiteral("mnuElimEtichette"), false);
            w->AbilitaComando(QStringLiteral("mnuInsEtichette"), true);
        }
    }
    win::SetDefaultPointer();
}

} // namespace pdv
