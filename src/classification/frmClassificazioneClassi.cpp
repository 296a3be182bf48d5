// The legend editor's graduated classes (quantiles and regular intervals), its colour ramps,
// the indicator categories, the switch to the layer's other fields and the indicator
// description.
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <algorithm>
#include <cmath>

#include "classification/ClassBreaks.h"
#include "classification/ClassBreaksIo.h"
#include "classification/ColorRamps.h"
#include "classification/frmClassificazione.h"
#include "classification/frmTipoClassificazione.h"
#include "platform/data/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/AttributeTable.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/RipristinoLegenda.h"
#include "services/TabelleTema.h"
#include "services/Utility.h"
#include "tables/frmInfoIndicatore.h"

namespace pdv {
namespace {

using classify::ClassBreaksResult;
using classify::ClassValues;

// The column's values from the layer's table as the map already holds it; a column the map
// has not read, or one holding a value that is no number, is read through the engine, which
// names what went wrong.
ClassValues valoriColonna(map::LayerObj& layer, const QString& field) {
    if (const map::AttributeTable* table = layer.attributesOrNull()) {
        const int column = table->fieldIndex(field);
        if (column >= 0) {
            const std::vector<double>& numbers = table->numbers(column);
            ClassValues out;
            out.numbers.reserve(numbers.size());
            bool readable = true;
            for (size_t r = 0; r < numbers.size(); ++r) {
                if (!std::isnan(numbers[r])) {
                    out.numbers.push_back(numbers[r]);
                } else if (table->value(int(r), column).isNull()) {
                    ++out.nulls;
                } else {
                    readable = false;
                    break;
                }
            }
            if (readable)
                return out;
        }
    }
    QString file = layer.File();
    if (!file.contains(QLatin1String(".shp"), Qt::CaseInsensitive))
        file += QStringLiteral(".shp");
    return classify::ReadFieldValues(CartellaDelFile(file), layer.Name(), field);
}

void avviso(const QString& text, int icon) {
    win::SetDefaultPointer();
    win::MsgBox(text, icon, QStringLiteral("Pendova"));
}

} // namespace

// --- graduated classes ---------------------------------------------------------------------

std::vector<double> frmClassificazione::ValoriClassificati() {
    const Legenda& leg = Legenda::get();
    if (!leg.UsaRendererClassi || !RendererClassi || RendererClassi->field().isEmpty())
        return {};
    ClassValues v;
    try {
        v = valoriColonna(layerAttivo(), RendererClassi->field());
    } catch (const AppError&) {
        return {}; // the bounds are then kept in order by their texts alone
    }
    if (!v.ok())
        return {};
    std::sort(v.numbers.begin(), v.numbers.end());
    return std::move(v.numbers);
}

// Graduated classes of a column by the method TipoLegenda names: quantiles (2, and 4 for
// classes edited by hand) or regular intervals (3).
bool frmClassificazione::classificaPerClassi(const QString& column) {
    const int t = Legenda::get().TipoLegenda.toInt();
    const int n = ModPendova::get().NumClassi;
    if (t == 2 || t == 4)
        return Quantile(Legenda::get().TemaAttivo, column, n);
    if (t == 3)
        return IntervalliRegolari(Legenda::get().TemaAttivo, column, n);
    return false;
}

bool frmClassificazione::Quantile(const QString& strNomeTema, const QString& strNomeCampo,
                                  long numBreaks) {
    (void)strNomeTema; // the classes are always those of the active layer
    map::LayerObj& layer = layerAttivo();
    const ClassBreaksResult r = classify::QuantileBreaks::calculateBreaks(
        valoriColonna(layer, strNomeCampo), int(std::clamp<long>(numBreaks, -1, 1 << 20)));
    if (!r.ok())
        return classiFallite(r.message);
    win::SetDefaultPointer();
    if (!classify::ConfirmClassCount(r.classCount())) {
        flxSimboli->show();
        senzaClassi();
        return false;
    }
    riempiClassi(layer, strNomeCampo, r, true);
    return true;
}

bool frmClassificazione::IntervalliRegolari(const QString& strNomeTema, const QString& strNomeCampo,
                                            long numBreaks) {
    map::LayerObj& layer = Principale().MapMain().Layers(TogliParentesi(strNomeTema));
    const ClassBreaksResult r = classify::RegularIntervalBreaks::calculateBreaks(
        valoriColonna(layer, strNomeCampo), int(std::clamp<long>(numBreaks, -1, 1 << 20)));
    if (!r.ok())
        return classiFallite(r.message);
    riempiClassi(layer, strNomeCampo, r, false);
    return true;
}

// A classification that could not be made is said; the grid shows again, and the layer keeps
// the drawing it had.
bool frmClassificazione::classiFallite(const QString& message) {
    flxSimboli->setRedraw(true);
    flxSimboli->show();
    flxSimboli->setEnabled(true);
    senzaClassi();
    avviso(message, win::mb::Exclamation);
    return false;
}

// The grid was emptied for classes that never came: there is nothing to apply, colour or
// invert, and "Applica" would store an empty legend over the stored drawing.
void frmClassificazione::senzaClassi() {
    if (flxSimboli->Rows() > 2)
        return;
    for (QWidget* w : {static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdRamp),
                       static_cast<QWidget*>(cmdInvertiColori), static_cast<QWidget*>(cboRamp)})
        w->setEnabled(false);
}

// Grid rows, a new class-breaks renderer, the ramp and the hidden lists from computed
// classes; the renderer is attached to the layer last, so nothing half-made is drawn.
void frmClassificazione::riempiClassi(map::LayerObj& layer, const QString& field,
                                      const ClassBreaksResult& r, bool quantili) {
    Legenda& leg = Legenda::get();
    const int n = r.classCount();
    const int symbolType = layer.Symbol().SymbolType;
    auto renderer = std::make_shared<map::BreaksRenderer>();
    if (symbolType >= 0 && symbolType <= 2)
        renderer->setSymbolType(symbolType);
    renderer->setField(field);
    renderer->setBreakCount(n);
    for (int k = 0; k < n; ++k) {
        renderer->setBreakValue(k, r.classes[size_t(k)].breakValue);
        // The outlines of the previous classification stay with the classes of a polygon layer.
        if (symbolType == 2 && k < lstOutline.ListCount()) {
            const QString flag = lstOutline.List(k);
            if (flag == QLatin1String("1"))
                renderer->ClassSymbol(k).Outline = true;
            else if (flag == QLatin1String("0"))
                renderer->ClassSymbol(k).Outline = false;
        }
    }

    flxSimboli->setRedraw(false);
    const QString empty = QStringLiteral("\t\t\t\t");
    for (int k = 0; k < n; ++k) {
        const QString text = r.rowText(k);
        flxSimboli->AddItem(QStringLiteral("\t\t\t") + text + QLatin1Char('\t') + text);
        const int row = flxSimboli->Rows() - 1;
        flxSimboli->setCellBackColorAt(row, 1, renderer->ClassSymbol(k).Color);
        flxSimboli->setCellAlignmentAt(row, 3, 1);
        flxSimboli->setCellAlignmentAt(row, 4, 1);
        flxSimboli->AddItem(empty);
        flxSimboli->setRowHeight(flxSimboli->Rows() - 1, 70);
    }
    RendererValori.reset();
    RendererClassi = renderer;
    lstStili.Clear();
    lstDimensione.Clear();
    lstOutcolor.Clear();
    lstOutline.Clear();
    cboRamp_Click();
    // Quantiles add one default entry per class after those the ramp wrote.
    for (int k = 0; quantili && k < n; ++k) {
        lstStili.AddItem(QStringLiteral("0"));
        lstOutcolor.AddItem(QStringLiteral("0"));
        lstOutline.AddItem(QStringLiteral("1"));
        if (symbolType == 0)
            lstDimensione.AddItem(QStringLiteral("4"));
        else if (symbolType == 1)
            lstDimensione.AddItem(QStringLiteral("1"));
    }
    adattaColonneGriglia();
    flxSimboli->setRedraw(true);
    flxSimboli->show();
    leg.UsaRendererClassi = true;
    leg.UsaRendererValori = false;
    layer.setRenderer(renderer);
    cmdOk->setEnabled(true);
}

// --- colour ramps ---------------------------------------------------------------------------

void frmClassificazione::cboRamp_Click() {
    const int rows = flxSimboli->Rows();
    if (rows <= 2)
        return;
    if (const classify::ColorRampDef* ramp = classify::ColorRamps::find(cboRamp->Text())) {
        flxSimboli->setCellBackColorAt(2, 1, ramp->start);
        flxSimboli->setCellBackColorAt(rows - 2, 1, ramp->end);
    }
    const long start = flxSimboli->CellBackColorAt(2, 1);
    const long end = flxSimboli->CellBackColorAt(rows - 2, 1);
    map::BreaksRenderer& renderer = rendererClassi();
    renderer.InterpolateColors(start, end);
    // The renderer may hold more classes than a trimmed grid shows.
    for (int i = 1; i <= renderer.BreakCount() && 2 * i < rows; ++i)
        flxSimboli->setCellBackColorAt(2 * i, 1, renderer.ClassSymbol(i - 1).Color);
    listeDefault(ModPendova::get().NumClassi);
    cmdOk->setEnabled(true);
    Principale().MapMain().update();
}

void frmClassificazione::cmdRamp_Click() {
    if (flxSimboli->Rows() <= 2)
        return;
    listeDefault(ModPendova::get().NumClassi);
    ColorRamp(classify::GridClassCount(flxSimboli->Rows()));
    cmdOk->setEnabled(true);
}

void frmClassificazione::ColorRamp(int NumeroClassi) {
    const int rows = flxSimboli->Rows();
    if (rows <= 2)
        return;
    const long start = flxSimboli->CellBackColorAt(2, 1);
    const long end = flxSimboli->CellBackColorAt(rows - 2, 1);
    map::BreaksRenderer& renderer = rendererClassi();
    renderer.InterpolateColors(start, end);
    for (int i = 0; i < NumeroClassi && i < renderer.BreakCount() && 2 * (i + 1) < rows; ++i)
        flxSimboli->setCellBackColorAt(2 * (i + 1), 1, renderer.ClassSymbol(i).Color);
    Principale().MapMain().update();
}

void frmClassificazione::cmdInvertiColori_Click() {
    InvertiColoriGriglia(classify::GridClassCount(flxSimboli->Rows()));
    for (ListaNascosta* list : {&lstStili, &lstOutline, &lstDimensione, &lstOutcolor}) {
        QStringList entries;
        for (int i = list->ListCount() - 1; i >= 0; --i)
            entries << list->List(i);
        list->Clear();
        for (const QString& e : entries)
            list->AddItem(e);
    }
    cmdOk->setEnabled(true);
}

// --- the class-method dialog ------------------------------------------------------------------

void frmClassificazione::cmdClassifica_Click() {
    win::ShowOwned(frmTipoClassificazione(), this);
    Legenda::get().LegendaModificata = false;
}

// --- indicator categories
// -------------------------------------------------------------------------

// Fills the indicator list and arrIndicatori from the category's indicators; false when the
// category has none.
bool frmClassificazione::riempiIndicatori(data::Database& db) {
    const data::Recordset rs = db.openQuery(QStringLiteral("qrySelezioneIndicatoriFonti"),
                                            {{QStringLiteral("pID"), cboCategorie->Text()}});
    if (rs.recordCount() == 0)
        return false;
    win::SetHourglass();
    cboIndicatori->Clear();
    arrIndicatori.clear();
    const int fonte = rs.fieldIndex(QStringLiteral("FONTE"));
    const int anno = rs.fieldIndex(QStringLiteral("ANNO"));
    const int cod = rs.fieldIndex(QStringLiteral("COD_IND"));
    const int ind = rs.fieldIndex(QStringLiteral("IND"));
    for (int r = 0; r < rs.recordCount(); ++r) {
        const auto text = [&](int c) {
            return c >= 0 ? rs.rows()[size_t(r)].value(c).toString() : QString();
        };
        arrIndicatori.push_back({text(fonte), text(anno), text(cod), text(ind)});
        cboIndicatori->AddItem(text(ind));
    }
    cboIndicatori->ShowPrompt();
    return true;
}

// The remembered indicator of the category, or its first one when the category lacks it.
void frmClassificazione::scegliIndicatoreRicordato() {
    const QString code = ModPendova::get().CodiceIndicatore;
    int position = 0;
    for (size_t i = 0; i < arrIndicatori.size(); ++i) {
        if (QLatin1Char('_') + arrIndicatori[i][2] == code) {
            position = int(i);
            break;
        }
    }
    scegli(cboIndicatori, position);
}

void frmClassificazione::cboCategorie_Click() {
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    GestionePrj& prj = GestionePrj::get();
    const int P = cboCategorie->ListIndex();
    if (P > -1 && P != mp.intIndiceCategoria) {
        mp.intIndiceCategoria = P;
        const QString layerName = TogliParentesi(leg.TemaAttivo);
        if (flxSimboli->Rows() > 3)
            flxSimboli->setRows(3);
        cmdRamp->setEnabled(false);
        cmdInvertiColori->setEnabled(false);
        cboRamp->setEnabled(false);
        if (bolPrimaCategoria && prj.bolIndicatoreDaProgetto)
            prj.bolIndicatoreDaProgetto = false;
        else
            mp.CodiceIndicatore = QStringLiteral("I000");
        bolPrimaCategoria = false;
        auto db = DatabaseAppoggio::Apri();
        if (!riempiIndicatori(*db)) {
            if (cboCategorie->Text() != cboCategorie->Prompt())
                avviso(QStringLiteral("La categoria ") + cboCategorie->Text() +
                           QStringLiteral(" non ha indicatori."),
                       win::mb::Information);
            cboIndicatori->ShowPrompt();
            cboIndicatori->setEnabled(false);
        } else {
            db->close();
            // The category's statistics table goes under the layer first, so the indicator
            // chosen below finds its column in the layer's table.
            QString table = P < int(arrCategorie.size()) ? arrCategorie[size_t(P)][2] : QString();
            const bool linked = !table.isEmpty() && CollegaTabellaTema(table, layerName);
            if (!linked)
                avviso(QStringLiteral("Impossibile eseguire Classificazione."),
                       win::mb::Information);
            win::SetHourglass();
            if (mp.CodiceIndicatore != QLatin1String("I000") && linked) {
                scegliIndicatoreRicordato();
                leg.ParametriIncompleti = false;
            } else {
                leg.ParametriIncompleti = true;
            }
            cboIndicatori->setEnabled(true);
            win::SetDefaultPointer();
        }
        cmdOk->setEnabled(false);
    } else {
        auto db = DatabaseAppoggio::Apri();
        if (riempiIndicatori(*db)) {
            db->close();
            if (mp.CodiceIndicatore != QLatin1String("I000")) {
                scegliIndicatoreRicordato();
                leg.ParametriIncompleti = false;
                cmdOk->setEnabled(true);
            } else {
                leg.ParametriIncompleti = true;
                cmdOk->setEnabled(false);
            }
            if (!cboAltriCampi->isEnabled()) {
                cboCategorie->setEnabled(true);
                cboIndicatori->setEnabled(true);
            }
            win::SetDefaultPointer();
        }
    }
    leg.LegendaModificata = false;
}

void frmClassificazione::cboCategorie_LostFocus() {
    if (!cboIndicatori->isEnabled())
        cboCategorie->ShowPrompt();
}

// --- the layer's other fields -------------------------------------------------------------------

void frmClassificazione::chkAltriCampi_Click() {
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    FinestraPrincipale& main = Principale();
    win::HourglassPointer hourglass;
    const QString tema = leg.TemaAttivo;
    const bool regionale = tema.startsWith(QLatin1String("cmon"));
    // Either way no category waits for its indicator any more: closing is not refused.
    leg.ParametriIncompleti = false;
    if (chkAltriCampi->Value() == 1) {
        if (cboAltriCampi->ListCount() > 0)
            scegli(cboAltriCampi, 0);
        cboAltriCampi->setEnabled(true);
        cboCategorie->setEnabled(false);
        cboIndicatori->setEnabled(false);
        resetGriglia(QStringLiteral("Colore"));
        cmdOk->setEnabled(false);

        // The layer goes back to its base table, in its place, with its colour and check box.
        map::MapControl& map = main.MapMain();
        int position = -1;
        for (int i = 0; i < map.Layers().Count(); ++i) {
            if (map.Layers(i).Name().compare(tema, Qt::CaseInsensitive) == 0) {
                position = i;
                break;
            }
        }
        long colour = 0;
        bool visible = true;
        if (position >= 0) {
            colour = map.Layers(position).Symbol().Color;
            visible = main.MapLegend1().EntryVisible(position);
        }
        RipristinaCombase(tema);
        if (position >= 0) {
            // The base table is read again with the layer: a new layer on the same files.
            map.Layers().Remove(position);
            auto added = std::make_shared<map::LayerObj>();
            added->setFile(
                ResolveAppPath(CartellaTema(tema, regionale) + tema + QStringLiteral(".shp")));
            map.Layers().Add(added);
            added->Symbol().Color = colour;
            map.Layers().MoveTo(0, position);
            added->setVisible(visible);
        }
        RiempiCboAltriCampi(tema, cboTipoLegenda->ListIndex());
        if (isVisible())
            main.MapLegend1().RebuildEntries(tema, nullptr, DatabaseAppoggio::Percorso(), QString(),
                                             AppPath());
        if (position >= 0)
            main.MapLegend1().setEntryActive(position, true);
    } else {
        // The field of the other list goes with the switch: nothing is classified or applied
        // on it until an indicator is chosen (which enables "Classifica" again).
        if (cboAltriCampi->ListCount() > 0)
            scegli(cboAltriCampi, 0);
        cboAltriCampi->setEnabled(false);
        cboCategorie->setEnabled(true);
        resetGriglia(QStringLiteral("Colore"));
        for (QWidget* w : {static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdClassifica),
                           static_cast<QWidget*>(cmdRamp), static_cast<QWidget*>(cmdInvertiColori),
                           static_cast<QWidget*>(cboRamp)})
            w->setEnabled(false);
        cboCategorie->ShowPrompt();
        cboIndicatori->ShowPrompt();
        mp.intIndiceCategoria = -1;
        mp.CodiceIndicatore = QStringLiteral("I000");
        cboCategorie->setEnabled(true);
    }
}

// --- the indicator description
// ---------------------------------------------------------------------

void frmClassificazione::cmdInfo_Click() {
    if (cboCategorie->ListIndex() < 0)
        return;
    auto db = DatabaseAppoggio::Apri();
    const data::Recordset rs = db->openQuery(QStringLiteral("qryDescIndicatore"),
                                             {{QStringLiteral("pID"), cboIndicatori->Text()}});
    db->close();
    if (rs.recordCount() == 0) {
        avviso(QStringLiteral("Selezionare un indicatore"), win::mb::Critical);
        cboIndicatori->ShowPrompt();
        return;
    }
    const QString text = rs.fieldCount() > 1 ? rs.rows().front().value(1).toString() : QString();
    class frmInfoIndicatore& info = frmInfoIndicatore();
    info.txtInfo->setPlainText(text.isEmpty()
                                   ? QStringLiteral("Per questo indicatore non è disponibile "
                                                    "una descrizione.")
                                   : text);
    info.show();
    info.raise();
}

} // namespace pdv
