// The legend editor's "Applica", its settings file and its closing.
#include <QFileInfo>
#include <QGroupBox>
#include <QPushButton>
#include <optional>

#include "classification/EditorSimboli.h"
#include "classification/IniLegenda.h"
#include "classification/ValoriUnici.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmTipoClassificazione.h"
#include "fennic/IUserControl1.h"
#include "platform/data/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/LineWriter.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/base/ProfileFile.h"
#include "services/CaricaTemaProgetto.h"
#include "services/Comandi.h"
#include "services/DatabaseAppoggio.h"
#include "services/DisegnoTema.h"
#include "services/FinestraPrincipale.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiPercorsi.h"
#include "services/NomiTemi.h"
#include "services/NumeriLocali.h"
#include "services/RipristinoLegenda.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "services/ini.h"

namespace pdv {
namespace {

QString programFolder() {
    return AppPath();
}

// After a failed write the settings file still holds the drawing it held: the map and the
// legend show that again, so that what the user sees is what a reopened project shows. The
// editor keeps its classes and the state it works with.
void mostraDisegnoSalvato(const QString& nome) {
    ModPendova& m = ModPendova::get();
    ini& in = ini::get();
    GestionePrj& g = GestionePrj::get();
    const int numClassi = m.NumClassi;
    const int tipo = in.intTipoClassificazione;
    const QString fileIni = in.strFileIni;
    const map::StringList label = g.colLabel, structJoin = g.colStructJoin;
    try {
        ApplicaTemaIniSenzaMessaggi(nome);
    } catch (const std::exception&) {
        // the failure already on its way is the one the user hears of
    }
    m.NumClassi = numClassi;
    in.intTipoClassificazione = tipo;
    in.strFileIni = fileIni;
    g.colLabel = label;
    g.colStructJoin = structJoin;
    FinestraPrincipale& main = Principale();
    const int entry = main.MapLegend1().ActiveEntry();
    main.MapLegend1().RebuildEntries(nome, main.MapMain().Layers(nome).Renderer(),
                                     DatabaseAppoggio::Percorso(), QString(), programFolder());
    main.MapLegend1().setEntryActive(entry, true);
    main.MapMain().Refresh();
}

// The size item a polygon layer's settings file holds now. Nothing in the editor sets the
// size of a polygon, and the map does not draw with it, so the item stays as it was stored
// rather than take whatever size the map's symbol was born with.
std::optional<int> dimensionePoligonoSalvata(const QString& layer) {
    const QString path = PercorsoIniTema(layer);
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    QString simbolo;
    try {
        simbolo = base::ProfileFile::load(path).value(layer, QStringLiteral("SIMBOLO"));
    } catch (const AppError&) {
        return std::nullopt; // an unreadable file is replaced whole by the writer
    }
    if (simbolo.isEmpty())
        return std::nullopt;
    DisegnoTema stored;
    LeggiSimbolo(simbolo, stored);
    if (stored.tipoSimbolo != 2)
        return std::nullopt;
    return stored.dimensione;
}

} // namespace

// --- "Applica" -------------------------------------------------------------------------------

void frmClassificazione::cmdOk_Click() {
    Legenda& leg = Legenda::get();
    FinestraPrincipale& main = Principale();
    cmdApply->setEnabled(false);
    win::SetHourglass();
    // Until the classes are really applied, a close still warns of a missing indicator.
    const bool incompleti = leg.ParametriIncompleti;
    // However the command ends, "Chiudi" and the pointer come back.
    auto ripristina = [this, &leg, incompleti] {
        leg.ParametriIncompleti = incompleti;
        cmdApply->setEnabled(true);
        win::SetDefaultPointer();
    };
    try {
        const QString nome = TogliParentesi(leg.TemaAttivo);
        QString field = leg.UsaRendererClassi   ? rendererClassi().field()
                        : leg.UsaRendererValori ? rendererValori().field()
                                                : QString();
        if (field.isEmpty())
            field = QStringLiteral("0");
        map::LayerObj& layer = main.MapMain().Layers(nome);
        const int layerType = layer.Symbol().SymbolType;

        // The grid and the renderer must describe the same classes.
        const int gridClasses = righeClassi();
        const int rendererClasses = leg.UsaRendererClassi   ? rendererClassi().BreakCount()
                                    : leg.UsaRendererValori ? rendererValori().ValueCount()
                                                            : gridClasses;
        if (cboTipoLegenda->ListIndex() != 0 && gridClasses != rendererClasses) {
            ripristina();
            win::MsgBox(QStringLiteral("Le classi della legenda non corrispondono a quelle della "
                                       "classificazione.\r\nRipetere la classificazione prima "
                                       "di applicarla."),
                        win::mb::Exclamation, QStringLiteral("Pendova"));
            return;
        }
        Utility::get().bolProgettoModificato = true;
        leg.ParametriIncompleti = false;

        if (cboTipoLegenda->ListIndex() == 0) {
            map::SymbolObj& s = layer.Symbol();
            switch (leg.gTipoSimbolo) {
            case 2:
                if (shape && shape->BorderStyle() == 1) {
                    s.Outline = true;
                    s.OutlineColor = long(shape->BorderColor());
                } else {
                    s.Outline = false;
                }
                if (leg.gSenzaRiempimento)
                    leg.gStileSimbolo = 1;
                else if (shape)
                    s.Color = long(shape->FillColor());
                break;
            case 1:
                if (shape)
                    s.Color = long(shape->FillColor());
                s.Size = leg.gSpessoreLinea;
                break;
            case 0:
                s.Size = leg.gDimensioneSimbolo;
                if (shape)
                    s.Color = long(shape->FillColor());
                break;
            default:
                break;
            }
            layer.setRenderer(nullptr);
            layer.Symbol().Style = leg.gStileSimbolo;
            leg.UsaRendererClassi = false;
            leg.UsaRendererValori = false;
            RendererClassi.reset();
            RendererValori.reset();
        } else if (leg.UsaRendererClassi || leg.UsaRendererValori) {
            flxSimboli->setCol(1);
            QStringList texts;
            for (int k = 0; k < gridClasses; ++k)
                texts << flxSimboli->TextMatrix(2 * k + 2, 3);
            // Every break is worked out before the first class changes.
            const std::vector<double> breaks =
                leg.UsaRendererClassi ? RottureDaTesti(texts) : std::vector<double>();
            for (int k = 0; k < gridClasses; ++k) {
                map::SymbolObj& s = leg.UsaRendererClassi ? rendererClassi().ClassSymbol(k)
                                                          : rendererValori().ValueSymbol(k);
                if (leg.UsaRendererClassi)
                    rendererClassi().setBreakValue(k, breaks[size_t(k)]);
                s.Style = int(InteroLista(lstStili.List(k)));
                s.Size = int(InteroLista(lstDimensione.List(k)));
                if (layerType == 2) {
                    s.OutlineColor = InteroLista(lstOutcolor.List(k));
                    s.Outline = lstOutline.List(k) != QLatin1String("0");
                }
                // Style 1 is "no fill" for polygons only; a line of style 1 is dashed and
                // keeps its colour.
                if (lstStili.List(k) == QLatin1String("1") && layerType == 2)
                    s.Style = 1;
                else
                    s.Color = flxSimboli->CellBackColorAt(2 * k + 2, 1);
            }
            // The editor's own classes go on the layer, even where a failed write had put
            // the stored drawing back in their place.
            layer.setRenderer(leg.UsaRendererClassi ? map::RendererRef(RendererClassi)
                                                    : map::RendererRef(RendererValori));
        }

        if (leg.LegendaModificata) {
            if (leg.UsaRendererClassi)
                leg.TipoLegenda = QStringLiteral("4");
            else if (leg.UsaRendererValori)
                leg.TipoLegenda = QStringLiteral("5");
        }

        QString shp = layer.File();
        if (!shp.contains(QLatin1String(".shp"), Qt::CaseInsensitive))
            shp += QStringLiteral(".shp");
        try {
            ScriviIniLegenda(nome, field, shp);
        } catch (...) {
            mostraDisegnoSalvato(nome);
            throw;
        }

        const int entry = main.MapLegend1().ActiveEntry();
        flxSimboli->setCol(1);
        if (leg.UsaRendererClassi || leg.UsaRendererValori) {
            const int n = leg.UsaRendererClassi ? rendererClassi().BreakCount()
                                                : rendererValori().ValueCount();
            leg.ColoriClassi.assign(size_t(n + 1), 0);
            for (int k = 0; k < n; ++k)
                leg.ColoriClassi[size_t(k)] = flxSimboli->CellBackColorAt(2 * k + 2, 1);
            if (leg.UsaRendererValori) {
                Tag = QStringLiteral("VR");
            } else {
                const int t = leg.TipoLegenda.toInt();
                if (t == 1)
                    Tag = QStringLiteral("VR");
                else if (t == 2)
                    Tag = QStringLiteral("QUANTILE");
                else if (t == 3)
                    Tag = QStringLiteral("REGOLARI");
                else if (t == 4 || t == 5)
                    Tag = QStringLiteral("PERSONALI");
            }
        } else {
            leg.ColoriClassi.assign(2, 0);
            leg.ColoriClassi[0] = main.MapMain().Layers(leg.TemaAttivo).Symbol().Color;
            Tag = QStringLiteral("UNICO");
        }

        if (main.PulsanteAbilitato(QStringLiteral("nolabel")) && TemaComunitaMontana(leg.TemaAttivo))
            EliminaEtichette(leg.TemaAttivo);

        const map::RendererRef renderer =
            leg.UsaRendererClassi   ? map::RendererRef(RendererClassi)
            : leg.UsaRendererValori ? map::RendererRef(RendererValori)
                                    : map::RendererRef();
        main.MapLegend1().RebuildEntries(nome, renderer, DatabaseAppoggio::Percorso(), QString(),
                                         programFolder());
        if (leg.gColoreAperto)
            Unload_frmColore();
        win::SetDefaultPointer();
        main.MapLegend1().setEntryActive(entry, true);
        cmdOk->setEnabled(false);
        cmdApply->setEnabled(true);
    } catch (...) {
        ripristina();
        throw;
    }
}

// --- the settings file ---------------------------------------------------------------------

void frmClassificazione::ScriviIniLegenda(const QString& layer, const QString& field,
                                          const QString& shapefile) {
    Legenda& leg = Legenda::get();
    GestionePrj& g = GestionePrj::get();
    map::LayerObj& mapLayer = Principale().MapMain().Layers(layer);
    const map::SymbolObj& s = mapLayer.Symbol();

    // Every line is gathered first, so a failure anywhere leaves the old file whole.
    DatiIniLegenda d;
    d.tema = layer;
    {
        auto db = DatabaseAppoggio::Apri();
        const data::Recordset rs = db->openRecordset(
            QStringLiteral("Select PathDb, NomeDb, NomeTabella, CampoJoinInt, CampoJoinExt, "
                           "ShpCollegato from ListaJoin where shpCollegato = ?"),
            {layer});
        if (rs.recordCount() > 0)
            for (int i = 0; i < 6; ++i)
                d.join << rs.text(i);
        db->close();
    }
    d.structJoin = g.colStructJoin;
    d.cartella = PercorsoDaSalvare(CartellaDelFile(shapefile));
    d.label = g.colLabel;
    d.tipoSimbolo = s.SymbolType;
    d.dimensione =
        s.SymbolType == 2 ? dimensionePoligonoSalvata(layer).value_or(s.Size) : s.Size;
    d.stile = s.Style;
    d.colore = s.Color;
    d.coloreContorno = s.OutlineColor;
    d.tipoLegenda = leg.TipoLegenda;
    d.campo = field;
    d.contorno = s.Outline;
    d.visibile = mapLayer.Visible();

    const QString caption = [&] {
        // The caption stored is the one the field list shows, under the layer's family.
        return DidascaliaCampo(field, ChiaveFamigliaCampi(leg.TemaAttivo),
                               ModPendova::get().arrStrutture);
    }();
    QStringList stili;
    if (leg.UsaRendererClassi) {
        map::BreaksRenderer& r = rendererClassi();
        d.tipoCampo = tipoCampo(layer, field);
        d.numeroClassi = QString::number(r.BreakCount());
        d.didascalia = caption;
        for (int k = 0; k < r.BreakCount(); ++k) {
            map::SymbolObj& c = r.ClassSymbol(k);
            const int row = 2 * k + 2;
            ClasseIni ci;
            ci.etichetta = flxSimboli->TextMatrix(row, 4);
            ci.dimensione = c.Size;
            ci.stile = c.Style;
            ci.contorno = c.Outline;
            ci.colore = c.Color;
            ci.valore = TestoGenerale(r.BreakValue(k));
            ci.coloreContorno = c.OutlineColor;
            ci.testoValore = flxSimboli->TextMatrix(row, 3);
            d.classi.push_back(ci);
            stili << QString::number(c.Style);
        }
    } else if (leg.UsaRendererValori) {
        map::ValuesRenderer& r = rendererValori();
        d.tipoCampo = QStringLiteral("10");
        d.numeroClassi = QString::number(r.ValueCount());
        d.didascalia = caption;
        for (int k = 0; k < r.ValueCount(); ++k) {
            map::SymbolObj& c = r.ValueSymbol(k);
            const int row = 2 * k + 2;
            ClasseIni ci;
            ci.etichetta = flxSimboli->TextMatrix(row, 4);
            ci.dimensione = c.Size;
            ci.stile = c.Style;
            ci.contorno = c.Outline;
            ci.colore = c.Color;
            ci.valore = flxSimboli->TextMatrix(row, 3);
            ci.coloreContorno = c.OutlineColor;
            ci.testoValore = ci.valore;
            d.classi.push_back(ci);
            stili << QString::number(c.Style);
        }
    }
    base::WriteTextLines(PercorsoIniTema(layer), RigheIniLegenda(d));

    // Once the file stands: the style list follows the renderer, and a polygon layer's
    // class outlines follow the outline list.
    lstStili.Clear();
    for (const QString& st : stili)
        lstStili.AddItem(st);
    if (s.SymbolType == 2) {
        const int n = leg.UsaRendererClassi   ? rendererClassi().BreakCount()
                      : leg.UsaRendererValori ? rendererValori().ValueCount()
                                              : 0;
        for (int k = 0; k < n; ++k) {
            map::SymbolObj& c = leg.UsaRendererClassi ? rendererClassi().ClassSymbol(k)
                                                      : rendererValori().ValueSymbol(k);
            if (lstOutline.List(k) == QLatin1String("1"))
                c.Outline = true;
            else if (lstOutline.List(k) == QLatin1String("0"))
                c.Outline = false;
        }
    }
}

// --- closing ---------------------------------------------------------------------------------

void frmClassificazione::cmdApply_Click() {
    close();
}

void frmClassificazione::Form_Unload(int& Cancel) {
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    win::SetHourglass();
    if (leg.ParametriIncompleti) {
        win::SetDefaultPointer();
        win::MsgBox(QStringLiteral("ATTENZIONE: Non sono stati inseriti tutti i parametri "
                                   "necessari per la classificazione."),
                    win::mb::Critical, QStringLiteral("Pendova"));
        // The editor stays open, so the main window stays disabled behind it.
        Cancel = 1;
        return;
    }
    FinestraPrincipale& main = Principale();
    QWidget& mapWidget = main.MapMain();
    QWidget& legendWidget = main.MapLegend1();
    // The redraw happens out of sight; the cover comes off whatever happens.
    mapWidget.setUpdatesEnabled(false);
    legendWidget.setUpdatesEnabled(false);
    std::exception_ptr failure;
    try {
        const int k = main.MapLegend1().ActiveEntry();
        const QString caption = main.MapLegend1().EntryCaption(k);
        if (caption.left(8) == QStringLiteral("COMUNITÀ")) {
            const QString layerName = main.MapMain().Layers(k).Name();
            mp.strCodiceCategoria = LeggiCampoIni(leg.TemaAttivo, false);
            if (mp.strCodiceCategoria != QLatin1String("00")) {
                const int row = mp.strCodiceCategoria.toInt() - 1;
                if (row >= 0 && row < int(arrCategorie.size())) {
                    QString table = arrCategorie[size_t(row)][2];
                    CollegaTabellaTema(table, layerName);
                }
            }
        }
        const bool stored = Tag == QLatin1String("QUANTILE") || Tag == QLatin1String("REGOLARI") ||
                            Tag == QLatin1String("VR") || Tag == QLatin1String("PERSONALI") ||
                            Tag == QLatin1String("UNICO");
        map::LayerObj& layer = main.MapMain().Layers(TogliParentesi(leg.TemaAttivo));
        if (stored) {
            ApplicaTemaIniSenzaMessaggi(leg.TemaAttivo);
        } else {
            layer.setRenderer(nullptr);
            if (!leg.ColoriClassi.empty())
                layer.Symbol().Color = leg.ColoriClassi.front();
        }
        // The legend shows the drawing now on the map, not the editor's last classification.
        main.MapLegend1().RebuildEntries(leg.TemaAttivo, layer.Renderer(),
                                         DatabaseAppoggio::Percorso(), QString(), programFolder());
        main.MapLegend1().setEntryActive(k, true);
    } catch (...) {
        failure = std::current_exception();
    }
    mapWidget.setUpdatesEnabled(true);
    legendWidget.setUpdatesEnabled(true);
    main.MapMain().Refresh();
    Unload_frmTipoClassificazione();
    AggiornaFinestraPrincipale();
    win::SetDefaultPointer();
    if (failure)
        std::rethrow_exception(failure);
}

void frmClassificazione::AggiornaFinestraPrincipale() {
    FinestraPrincipale* main = PrincipaleSeEsiste();
    if (!main)
        return;
    QWidget* window = main->MapMain().window();
    window->setEnabled(true);
    window->raise();
    window->activateWindow();
    Legenda& leg = Legenda::get();
    const int k = main->MapLegend1().ActiveEntry();
    main->MapLegend1().setEntryActive(k, true);
    AbilitaToolbar(1);
    AbilitaMenu(1);
    bool ready = false;
    try {
        ready = k != -1 && main->MapMain().Layers(TogliParentesi(leg.TemaAttivo)).Visible();
    } catch (const AppError&) {
        ready = false;
    }
    if (ready) {
        main->AbilitaPulsante(QStringLiteral("label"), true);
        main->AbilitaComando(QStringLiteral("mnuInsEtichette"), true);
        const Utility& u = Utility::get();
        if (u.intChiaveEtichetta != 0) {
            for (long i = 1; i <= u.colTemiLabel.Count(); ++i) {
                if (u.colTemiLabel.Item(i).NomeTemaLabel == leg.TemaAttivo) {
                    main->AbilitaPulsante(QStringLiteral("nolabel"), true);
                    main->AbilitaComando(QStringLiteral("mnuElimEtichette"), true);
                    return;
                }
            }
        }
        main->AbilitaPulsante(QStringLiteral("nolabel"), false);
        main->AbilitaComando(QStringLiteral("mnuElimEtichette"), false);
    } else {
        for (const char* key : {"label", "nolabel"})
            main->AbilitaPulsante(QLatin1String(key), false);
        for (const char* item : {"mnuInsEtichette", "mnuElimEtichette"})
            main->AbilitaComando(QLatin1String(item), false);
    }
    Utility::get().bolProgettoModificato = true;
}

// A window whose opening failed goes without a trace: the layer's stored drawing is back on
// the map and the main window is usable again.
void frmClassificazione::chiusuraPulita() {
    unloaded_ = true;
    dimentica();
    try {
        ApplicaTemaIniSenzaMessaggi(Legenda::get().TemaAttivo);
    } catch (const std::exception&) {
        // the opening's own failure has been reported; this one would only repeat it
    }
    ModPendova::get().bolEditorLegenda = false;
    AggiornaFinestraPrincipale();
    win::SetDefaultPointer();
    hide();
    deleteLater();
}

} // namespace pdv
