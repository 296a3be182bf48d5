// The legend editor's legend types, field lists, field choices and unique values.
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionComboBox>
#include <algorithm>
#include <cmath>

#include "classification/AdattaTesti.h"
#include "classification/ClassBreaks.h"
#include "classification/ValoriUnici.h"
#include "classification/frmClassificazione.h"
#include "fennic/IUserControl1.h"
#include "platform/data/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppError.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/RipristinoLegenda.h"
#include "services/Utility.h"

namespace pdv {
namespace {

const QString kNessuno = QStringLiteral("< NESSUNO >");

// Numbers of the engine: Integer, Long, Currency, Single, Double.
bool tipoNumerico(data::FieldType type) {
    const int t = int(type);
    return t >= 3 && t <= 7;
}

// The folder and table of a layer's attribute table.
struct TabellaLayer {
    QString folder;
    QString table;
};

TabellaLayer tabellaDi(const map::LayerObj& layer) {
    QString file = layer.File();
    if (!file.contains(QLatin1String(".shp"), Qt::CaseInsensitive))
        file += QStringLiteral(".shp");
    return {CartellaDelFile(file), layer.Name()};
}

QString bracket(const QString& field) {
    return QLatin1Char('[') + field + QLatin1Char(']');
}

} // namespace

// --- grid helpers -------------------------------------------------------------------------

int frmClassificazione::righeClassi() const {
    return (flxSimboli->Rows() - 2) / 2;
}

// The grid cut to its header rows. The classes the grid showed are gone, so the drawing
// no longer counts as classified until a classification fills grid and renderer again.
void frmClassificazione::resetGriglia(const QString& header) {
    flxSimboli->setRows(2);
    intestazioneGriglia(header);
    Legenda::get().UsaRendererClassi = false;
    Legenda::get().UsaRendererValori = false;
}

// Column widths, the separator under the header and the header texts, rows kept.
void frmClassificazione::intestazioneGriglia(const QString& header) {
    const double twips = win::TwipsPerPixel(flxSimboli);
    const auto pixels = [twips](double t) { return int(std::lround(t / twips)); };
    // The colour column is as wide as its caption ("Simbolo" or "Colore") with the cell's
    // margins.
    const QFontMetrics fm(flxSimboli->font());
    const int widths[] = {pixels(70), std::max(pixels(700), fm.horizontalAdvance(header) + 8),
                          pixels(70)};
    for (int c = 0; c < 3; ++c)
        flxSimboli->setColWidth(c, widths[c] * twips);
    flxSimboli->setRowHeight(1, 70);
    const QString texts[] = {QString(), header, QString(), QStringLiteral("Valore"),
                             QStringLiteral("Label")};
    for (int c = 0; c < 5; ++c) {
        flxSimboli->setTextMatrix(0, c, texts[c]);
        flxSimboli->setCellAlignmentAt(0, c, 4);
    }
    adattaColonneGriglia();
}

// The value and the label column share what the colour column leaves beside a vertical
// scroll bar, so that a long legend never needs a horizontal one: each as wide as its
// longest text when both fit (the value column at least as wide as it first is); otherwise
// the bounds, which say what a class holds, come first, up to two thirds of the room. A text
// still cut shows whole as the cell's tool tip.
void frmClassificazione::adattaColonneGriglia() {
    const double twips = win::TwipsPerPixel(flxSimboli);
    const QFontMetrics fm(flxSimboli->font());
    const int margini = 8;
    int serve[2] = {fm.horizontalAdvance(QStringLiteral("Valore")) + margini,
                    fm.horizontalAdvance(QStringLiteral("Label")) + margini};
    for (int r = 2; r < flxSimboli->Rows(); r += 2)
        for (int c = 0; c < 2; ++c)
            serve[c] = std::max(serve[c],
                                fm.horizontalAdvance(flxSimboli->TextMatrix(r, 3 + c)) + margini);
    int occupato = 0;
    for (int c = 0; c < 3; ++c)
        occupato += int(std::lround(flxSimboli->ColWidth(c) / twips));
    const int spazio = std::max(
        2, flxSimboli->width() - 2 * flxSimboli->frameWidth() - occupato -
               flxSimboli->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, flxSimboli));
    const int iniziale = int(std::lround(2000 / twips));
    int valore = 0;
    if (serve[0] + serve[1] <= spazio)
        valore = std::max(serve[0], std::min(iniziale, spazio - serve[1]));
    else
        valore = std::min(serve[0], std::max(spazio - serve[1], spazio * 2 / 3));
    valore = std::clamp(valore, 1, spazio - 1);
    flxSimboli->setColWidth(3, valore * twips);
    flxSimboli->setColWidth(4, (spazio - valore) * twips);
}

QString frmClassificazione::SuggerimentoGriglia(const QPoint& pos) const {
    const QPoint cell = flxSimboli->cellAt(pos);
    if (cell.x() < 0)
        return QString();
    const QString text = flxSimboli->TextMatrix(cell.y(), cell.x());
    // The cell's text starts and ends 3 pixels inside it.
    const int room = flxSimboli->cellRect(cell.y(), cell.x()).width() - 6;
    return QFontMetrics(flxSimboli->font()).horizontalAdvance(text) > room ? text : QString();
}

namespace {

// The width a combo box needs to show each of its items whole.
int larghezzaVoci(QComboBox& combo) {
    QStyleOptionComboBox opt;
    opt.initFrom(&combo);
    opt.rect = combo.rect();
    const int room =
        combo.style()
            ->subControlRect(QStyle::CC_ComboBox, &opt, QStyle::SC_ComboBoxEditField, &combo)
            .width();
    return combo.width() - room + classify::VoceLarghissima(combo, combo.font());
}

} // namespace

// The field list takes the room "Classifica" leaves beside it. Where its longest item would
// not show whole there, the list reaches the grid's right edge and "Classifica" goes under it,
// the grid starting below the button.
void frmClassificazione::larghezzaCampi() {
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    const int destraGriglia = flxSimboli->x() + flxSimboli->width();
    win::ListComboBox* const liste[] = {cboCampo, cboAltriCampi};
    // Each list starts just after its caption, shown whole.
    const std::pair<QWidget*, win::ListComboBox*> righe[] = {{lblCampo, cboCampo},
                                                             {chkAltriCampi, cboAltriCampi}};
    for (const auto& [didascalia, lista] : righe) {
        didascalia->resize(didascalia->sizeHint().width(), didascalia->height());
        lista->move(didascalia->x() + didascalia->width() + x(60), lista->y());
    }
    int destra = destraGriglia;
    bool sotto = false;
    if (!cmdClassifica->isHidden()) {
        const int largo = std::max(x(1200), cmdClassifica->sizeHint().width());
        const int spazio = x(90);
        destra = destraGriglia - largo - spazio;
        for (win::ListComboBox* w : liste)
            if (!w->isHidden() && w->x() + larghezzaVoci(*w) > destra)
                sotto = true;
        if (sotto) {
            destra = destraGriglia;
            cmdClassifica->setGeometry(destraGriglia - largo, y(665), largo, y(375));
        } else {
            cmdClassifica->setGeometry(destra + spazio, y(230), largo, y(375));
        }
    }
    const int fondo = y(720 + 2760);
    const int cima = sotto ? y(1130) : y(720);
    flxSimboli->setGeometry(flxSimboli->x(), cima, flxSimboli->width(), fondo - cima);
    for (QWidget* w : liste)
        w->resize(std::max(w->minimumWidth(), destra - w->x()), w->height());
}

void frmClassificazione::taglioGriglia() {
    if (flxSimboli->Rows() <= 3)
        return;
    flxSimboli->setRows(3);
    Legenda::get().UsaRendererClassi = false;
    Legenda::get().UsaRendererValori = false;
}

void frmClassificazione::listeDefault(int count) {
    lstStili.Clear();
    lstDimensione.Clear();
    lstOutcolor.Clear();
    lstOutline.Clear();
    const int type = layerAttivo().Symbol().SymbolType;
    for (int i = 0; i < count; ++i) {
        lstStili.AddItem(QStringLiteral("0"));
        lstOutcolor.AddItem(QStringLiteral("0"));
        lstOutline.AddItem(QStringLiteral("1"));
        if (type == 0)
            lstDimensione.AddItem(QStringLiteral("4"));
        else if (type == 1)
            lstDimensione.AddItem(QStringLiteral("1"));
    }
}

// --- legend type ----------------------------------------------------------------------------

void frmClassificazione::cboTipoLegenda_Click() {
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    FinestraPrincipale& main = Principale();
    const QString nome = TogliParentesi(leg.TemaAttivo);
    const int layerEntry = main.MapMain().Layers().indexOf(nome);
    const int entry = layerEntry >= 0 ? layerEntry : main.MapLegend1().ActiveEntry();
    const QString caption = TogliParentesi(main.MapLegend1().EntryCaption(entry));
    leg.gTipoSimbolo = main.MapMain().Layers(entry).Symbol().SymbolType;
    lblTemaAttivo->setText(caption.toUpper());
    const bool apertura = mp.bolEditorLegenda;
    const bool montana = TemaComunitaMontana(nome);

    auto resetCategorie = [this] {
        cboCategorie->ShowPrompt();
        cboIndicatori->ShowPrompt();
    };
    auto riempiCampi = [&](int position) {
        if (montana) {
            cboAltriCampi->Clear();
            RiempiCboAltriCampi(nome, position);
            if (!apertura)
                spunta(chkAltriCampi, 0);
        } else {
            RiempiCboCampo(nome, position);
        }
    };

    switch (cboTipoLegenda->ListIndex()) {
    case 0: {
        leg.gSimboliPerClasse = false;
        leg.TipoLegenda = QStringLiteral("0");
        // The symbol being edited starts as the layer's own: applying it untouched keeps
        // the layer's type, style, size, width and colours.
        const map::SymbolObj& s = layerAttivo().Symbol();
        leg.gStileSimbolo = s.Style;
        leg.gColoreSimbolo = s.Color;
        leg.gColoreBordo = s.OutlineColor;
        leg.gDimensioneSimbolo = s.Size;
        leg.gSpessoreLinea = s.Size;
        leg.gSenzaRiempimento = s.SymbolType == 2 && s.Style == 1;
        if (shape) {
            switch (leg.gTipoSimbolo) {
            case 0:
                shape->SetFillStyle(0);
                shape->SetBackColor(fennic::OleColor(s.Color));
                shape->SetFillColor(fennic::OleColor(s.Color));
                break;
            case 1:
                shape->SetFillStyle(0);
                shape->SetBorderColor(qint32(s.OutlineColor));
                shape->SetBackColor(fennic::OleColor(s.Color));
                shape->SetFillColor(fennic::OleColor(s.Color));
                break;
            case 2:
                if (s.Style > 0) {
                    shape->SetFillStyle(qint16(s.Style));
                    if (s.Style > 1)
                        shape->SetBackColor(fennic::OleColor(mp.gColoreSfondo));
                    shape->SetFillColor(fennic::OleColor(s.Color));
                    if (s.Outline) {
                        shape->SetBorderStyle(1);
                        shape->SetBorderColor(qint32(s.OutlineColor));
                    } else {
                        shape->SetBorderStyle(0);
                    }
                } else {
                    shape->SetFillStyle(0);
                    shape->SetBorderColor(qint32(s.OutlineColor));
                    shape->SetFillColor(fennic::OleColor(s.Color));
                }
                break;
            default:
                break;
            }
        }
        fraSingoloSimbolo->show();
        fraAltreClassificazioni->hide();
        cboCategorie->setEnabled(false);
        cboIndicatori->setEnabled(false);
        resetCategorie();
        taglioGriglia();
        classify::TestoInSpazio(*lblFonteTxt, QString());
        classify::TestoInSpazio(*lblAnnoTxt, QString());
        for (QWidget* w : {static_cast<QWidget*>(cmdRamp), static_cast<QWidget*>(cmdInvertiColori),
                           static_cast<QWidget*>(lblRamp), static_cast<QWidget*>(cboRamp)})
            w->hide();
        cmdOk->setEnabled(true);
        break;
    }
    case 1:
        leg.gSimboliPerClasse = true;
        leg.TipoLegenda = QStringLiteral("1");
        fraAltreClassificazioni->show();
        fraSingoloSimbolo->hide();
        cmdClassifica->hide();
        larghezzaCampi();
        lblRamp->hide();
        cboRamp->hide();
        if (!apertura) {
            resetCategorie();
            taglioGriglia();
            classify::TestoInSpazio(*lblFonteTxt, QString());
            classify::TestoInSpazio(*lblAnnoTxt, QString());
            cboIndicatori->setEnabled(false);
            cboAltriCampi->setEnabled(false);
            cboCategorie->setEnabled(true);
        }
        cmdRamp->hide();
        cmdInvertiColori->hide();
        riempiCampi(1);
        cmdClassifica->setEnabled(false);
        cmdOk->setEnabled(false);
        break;
    case 2:
        leg.gSimboliPerClasse = true;
        leg.TipoLegenda = QStringLiteral("2");
        fraAltreClassificazioni->show();
        fraSingoloSimbolo->hide();
        cmdClassifica->show();
        larghezzaCampi();
        cmdClassifica->setEnabled(true);
        lblRamp->show();
        cboRamp->show();
        if (cboRamp->ListCount() > 0)
            scegli(cboRamp, 0);
        if (!apertura) {
            resetCategorie();
            taglioGriglia();
            classify::TestoInSpazio(*lblFonteTxt, QString());
            classify::TestoInSpazio(*lblAnnoTxt, QString());
            cboIndicatori->setEnabled(false);
            cboAltriCampi->setEnabled(false);
            cboCategorie->setEnabled(true);
            mp.NumClassi = 5;
        }
        cmdRamp->show();
        cmdInvertiColori->show();
        {
            const bool classi = flxSimboli->Rows() >= 3;
            cmdRamp->setEnabled(classi);
            cmdInvertiColori->setEnabled(classi);
            cboRamp->setEnabled(classi);
        }
        riempiCampi(2);
        cmdOk->setEnabled(false);
        break;
    default:
        break;
    }
    leg.LegendaModificata = false;
}

void frmClassificazione::chkOutline_Click() {
    if (layerAttivo().Symbol().SymbolType != 2)
        return;
    const bool on = chkOutline->Value() == 1;
    Legenda& leg = Legenda::get();
    if (leg.UsaRendererClassi) {
        for (int i = 0; i < rendererClassi().BreakCount(); ++i)
            rendererClassi().ClassSymbol(i).Outline = on;
    } else if (!leg.UsaRendererValori) {
        layerAttivo().Symbol().Outline = on;
    } else {
        for (int i = 0; i < rendererValori().ValueCount(); ++i)
            rendererValori().ValueSymbol(i).Outline = on;
    }
}

// --- field lists --------------------------------------------------------------------------

void frmClassificazione::RiempiCboCampo(const QString& tema, int tipolegenda) {
    cboCampo->Clear();
    cboCampo->AddItem(kNessuno);
    const map::StringList fields = Principale().MapMain().Layers(TogliParentesi(tema)).Fields();
    if (tipolegenda == 1) {
        const QString family = ChiaveFamigliaCampi(Legenda::get().TemaAttivo);
        for (long i = 2; i < fields.Count(); ++i) {
            const QString caption =
                DescrizioneCampo(fields.ItemAt(i), family, ModPendova::get().arrStrutture);
            if (caption == QLatin1String("DUMMY"))
                continue;
            cboCampo->AddItem(caption == QLatin1String("NOMATCH") ? fields.ItemAt(i) : caption);
        }
    } else if (tipolegenda == 2) {
        cboCampo->Clear();
        tipo(Legenda::get().TemaAttivo, QString::number(fields.Count() - 2));
        return; // tipo chooses the first entry itself
    }
    scegli(cboCampo, 0);
}

void frmClassificazione::RiempiCboAltriCampi(const QString& tema, int tipolegenda) {
    cboAltriCampi->Clear();
    cboAltriCampi->AddItem(kNessuno);
    const map::StringList fields = Principale().MapMain().Layers(TogliParentesi(tema)).Fields();
    if (tipolegenda == 1) {
        const QString family = ChiaveFamigliaCampi(Legenda::get().TemaAttivo);
        for (long i = 2; i < fields.Count(); ++i) {
            const QString field = fields.ItemAt(i);
            if (field.startsWith(QLatin1String("_0")) || field.startsWith(QLatin1String("_1")))
                continue;
            const QString caption = DescrizioneCampo(field, family, ModPendova::get().arrStrutture,
                                                     QStringLiteral("00"));
            if (caption == QLatin1String("DUMMY"))
                continue;
            cboAltriCampi->AddItem(caption == QLatin1String("NOMATCH") ? field : caption);
        }
    } else if (tipolegenda == 2) {
        cboAltriCampi->Clear();
        TipoAltriCampi(Legenda::get().TemaAttivo, QString::number(fields.Count() - 2));
    }
    scegli(cboAltriCampi, 0);
}

void frmClassificazione::tipo(const QString& layer, const QString& numCampi) {
    (void)numCampi;
    const TabellaLayer t = tabellaDi(Principale().MapMain().Layers(TogliParentesi(layer)));
    auto db = data::Database::open(t.folder, QStringLiteral("DBASE IV"));
    const QString family = ChiaveFamigliaCampi(Legenda::get().TemaAttivo);
    cboCampo->Clear();
    cboAltriCampi->Clear();
    cboCampo->AddItem(kNessuno);
    cboAltriCampi->AddItem(kNessuno);
    for (const data::FieldDef& f : db->tableDef(t.table)) {
        if (!tipoNumerico(f.type))
            continue;
        const QString caption = DescrizioneCampo(f.name, family, ModPendova::get().arrStrutture);
        const QString entry = caption == QLatin1String("NOMATCH") ? f.name : caption;
        cboCampo->AddItem(entry);
        cboAltriCampi->AddItem(entry);
    }
    db->close();
    scegli(cboCampo, 0);
}

void frmClassificazione::TipoAltriCampi(const QString& layer, const QString& numCampi) {
    (void)numCampi;
    const TabellaLayer t = tabellaDi(Principale().MapMain().Layers(TogliParentesi(layer)));
    auto db = data::Database::open(t.folder, QStringLiteral("DBASE IV"));
    const QString family = ChiaveFamigliaCampi(Legenda::get().TemaAttivo);
    cboAltriCampi->Clear();
    cboAltriCampi->AddItem(kNessuno);
    for (const data::FieldDef& f : db->tableDef(t.table)) {
        if (!tipoNumerico(f.type) || f.name.startsWith(QLatin1String("_0")) ||
            f.name.startsWith(QLatin1String("_1")))
            continue;
        const QString caption =
            DescrizioneCampo(f.name, family, ModPendova::get().arrStrutture, QStringLiteral("00"));
        cboAltriCampi->AddItem(caption == QLatin1String("NOMATCH") ? f.name : caption);
    }
    db->close();
}

QString frmClassificazione::tipoCampo(const QString& layer, const QString& strNomeCampo) {
    const TabellaLayer t = tabellaDi(Principale().MapMain().Layers(TogliParentesi(layer)));
    auto db = data::Database::open(t.folder, QStringLiteral("DBASE IV"));
    for (const data::FieldDef& f : db->tableDef(t.table)) {
        if (f.name.compare(strNomeCampo, Qt::CaseInsensitive) == 0)
            return QString::number(int(f.type));
    }
    throw AppError(err::DbItemNotFound,
                   QStringLiteral("Il campo \"%1\" non esiste nella tabella \"%2\".")
                       .arg(strNomeCampo, t.table));
}

// --- field and indicator choices ---------------------------------------------------------------

void frmClassificazione::cboCampo_Click() {
    sceltaCampo(cboCampo, false);
}

void frmClassificazione::cboAltriCampi_Click() {
    sceltaCampo(cboAltriCampi, true);
    Legenda::get().LegendaModificata = false;
}

void frmClassificazione::sceltaCampo(win::ListComboBox* list, bool altriCampi) {
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    const int P = list->ListIndex();
    const int T = cboTipoLegenda->ListIndex();
    const QString category = !altriCampi && TemaComunitaMontana(leg.TemaAttivo)
                                 ? mp.strCodiceCategoria
                                 : QStringLiteral("00");
    auto column = [&] {
        return CodiceCampo(list->Text(), ChiaveFamigliaCampi(leg.TemaAttivo), mp.arrStrutture,
                           category.isEmpty() ? QStringLiteral("00") : category);
    };
    if (P < 0)
        return;
    if (T == 1) {
        resetGriglia(QStringLiteral("Colore"));
        if (P == 0) {
            flxSimboli->setEnabled(false);
            cmdOk->setEnabled(false);
            return;
        }
        win::HourglassPointer hourglass;
        const QString col = column();
        flxSimboli->setEnabled(false);
        Unique_value(leg.TemaAttivo, col);
        flxSimboli->setEnabled(true);
        return;
    }
    resetGriglia(QStringLiteral("Colore"));
    if (P == 0) {
        flxSimboli->setEnabled(false);
        for (QWidget* w : {static_cast<QWidget*>(cmdRamp), static_cast<QWidget*>(cmdInvertiColori),
                           static_cast<QWidget*>(cmdClassifica), static_cast<QWidget*>(cboRamp),
                           static_cast<QWidget*>(cmdOk)})
            w->setEnabled(false);
        return;
    }
    win::HourglassPointer hourglass;
    if (mp.NumClassi == 0)
        mp.NumClassi = 5;
    const QString col = column();
    flxSimboli->setEnabled(false);
    const bool classi = classificaPerClassi(col);
    flxSimboli->setEnabled(true);
    // A field refused for want of values does not stay chosen either.
    if (!classi && flxSimboli->Rows() <= 2) {
        azzeraSceltaCampo();
        return;
    }
    if (flxSimboli->Rows() >= 3) {
        cmdRamp->setEnabled(true);
        cmdInvertiColori->setEnabled(true);
        cboRamp->setEnabled(true);
    }
    listeDefault(mp.NumClassi);
    cmdClassifica->setEnabled(true);
}

void frmClassificazione::cboIndicatori_Click() {
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    const int P = cboIndicatori->ListIndex();
    const int T = cboTipoLegenda->ListIndex();
    if (T == 2)
        leg.TipoLegenda = QStringLiteral("2");
    if (P != -1 && P < int(arrIndicatori.size())) {
        const auto& row = arrIndicatori[size_t(P)];
        classify::TestoInSpazio(*lblFonteTxt, row[0]);
        classify::TestoInSpazio(*lblAnnoTxt, row[1]);
        strCodInd = row[2];
        mp.CodiceIndicatore = QLatin1Char('_') + strCodInd;
        if (mp.NumClassi == 0)
            mp.NumClassi = 5;
        const QString column = QLatin1Char('_') + strCodInd;
        resetGriglia(QStringLiteral("Simbolo"));
        win::HourglassPointer hourglass;
        flxSimboli->setEnabled(false);
        if (T == 1) {
            Unique_value(leg.TemaAttivo, column);
            cboCategorie->setEnabled(true);
        } else {
            const bool classi = classificaPerClassi(column);
            flxSimboli->setEnabled(true);
            for (QWidget* w :
                 {static_cast<QWidget*>(cmdClassifica), static_cast<QWidget*>(cboCategorie)})
                w->setEnabled(true);
            // Without classes there is nothing to colour or apply.
            for (QWidget* w :
                 {static_cast<QWidget*>(cmdInvertiColori), static_cast<QWidget*>(cboRamp),
                  static_cast<QWidget*>(cmdRamp), static_cast<QWidget*>(cmdOk)})
                w->setEnabled(classi);
        }
    }
    leg.ParametriIncompleti = false;
    leg.LegendaModificata = false;
}

// --- unique values --------------------------------------------------------------------------

void frmClassificazione::azzeraSceltaCampo() {
    if (cboCampo->isVisibleTo(this) && cboCampo->ListCount() > 0)
        scegli(cboCampo, 0);
    else if (cboAltriCampi->isVisibleTo(this) && cboAltriCampi->ListCount() > 0)
        scegli(cboAltriCampi, 0);
    flxSimboli->setEnabled(false);
    cmdOk->setEnabled(false);
}

void frmClassificazione::Unique_value(const QString& strNomeTema, const QString& strNomeCampo) {
    Legenda& leg = Legenda::get();
    map::LayerObj& layer = Principale().MapMain().Layers(TogliParentesi(strNomeTema));
    const TabellaLayer t = tabellaDi(layer);

    // The distinct values: from the layer's table as the map holds it, or, for a column the
    // map has not read, from the engine.
    ValoriDistinti valori;
    {
        auto db = data::Database::open(t.folder, QStringLiteral("DBASE IV"));
        data::FieldType type = data::FieldType::Text;
        bool found = false;
        for (const data::FieldDef& f : db->tableDef(t.table)) {
            if (f.name.compare(strNomeCampo, Qt::CaseInsensitive) == 0) {
                type = f.type;
                found = true;
                break;
            }
        }
        const map::AttributeTable* table = found ? layer.attributesOrNull() : nullptr;
        const int column = table ? table->fieldIndex(strNomeCampo) : -1;
        if (column >= 0) {
            valori = ValoriDaTabella(*table, column, tipoNumerico(type));
        } else {
            const data::Recordset rs =
                db->openRecordset(QStringLiteral("Select DISTINCT %1 from %2 order by %1 asc")
                                      .arg(bracket(strNomeCampo), bracket(t.table)));
            const bool numeric = rs.fieldCount() > 0 && tipoNumerico(rs.field(0).type);
            valori = ValoriDaRighe(rs.rows(), numeric);
        }
        db->close();
    }
    const int count = int(valori.testi.size());

    // A field without a value has no class to show: an empty legend applied would take the
    // layer's stored drawing away. The layer and the stored drawing stay as they are.
    // The refused field does not stay chosen: the list goes back to its first entry, as after
    // any refused classification.
    if (count == 0) {
        flxSimboli->setEnabled(true);
        senzaClassi();
        win::SetDefaultPointer();
        win::MsgBox(classify::NoValuesText(), win::mb::Exclamation, QStringLiteral("Pendova"));
        azzeraSceltaCampo();
        return;
    }

    // While the user waits, a long legend is asked about and a huge one refused. A refused
    // or declined run leaves the layer's drawing as it was.
    if (isVisible()) {
        const LimiteValoriUnici limite = ControllaValoriUnici(count);
        if (limite == LimiteValoriUnici::Rifiuto) {
            win::SetDefaultPointer();
            win::MsgBox(QStringLiteral("Attenzione!\r\nSono presenti più di 500 valori "
                                       "differenti.\r\nL'operazione di classificazione mediante "
                                       "il criterio dei Valori Unici non è possibile."),
                        win::mb::Critical, QStringLiteral("Pendova"));
            azzeraSceltaCampo();
            return;
        }
        if (limite == LimiteValoriUnici::Domanda) {
            win::SetDefaultPointer();
            const win::MsgBoxResult answer = win::MsgBox(
                QStringLiteral("Attenzione!\r\nSono presenti più di 50 valori differenti,") +
                    QStringLiteral(" l'operazione di classificazione potrebbe richiedere "
                                   "alcuni minuti.\r\nProcedere?"),
                win::mb::YesNo | win::mb::Exclamation | win::mb::DefaultButton2,
                QStringLiteral("Pendova"));
            if (answer != win::MsgBoxResult::Yes) {
                azzeraSceltaCampo();
                return;
            }
            win::SetHourglass();
        }
    }

    const int symbolType = layer.Symbol().SymbolType;
    // The outlines of the previous classification stay with the new classes of a polygon layer.
    auto contorno = [&](map::SymbolObj& s, int i) {
        if (symbolType != 2)
            return;
        const QString flag = lstOutline.List(i);
        if (flag == QLatin1String("1"))
            s.Outline = true;
        else if (flag == QLatin1String("0"))
            s.Outline = false;
    };
    // Each class a colour of its own, whatever the number of classes.
    const std::vector<long> colours = ColoriValoriUnici(count);
    map::RendererRef renderer;
    if (valori.numerico) {
        auto r = std::make_shared<map::BreaksRenderer>();
        r->setSymbolType(symbolType);
        r->setField(strNomeCampo);
        r->setBreakCount(count);
        const std::vector<double> breaks = RottureValoriUnici(valori.numeri);
        for (int i = 0; i < count; ++i) {
            r->setBreakValue(i, breaks[size_t(i)]);
            contorno(r->ClassSymbol(i), i);
            r->ClassSymbol(i).Color = colours[size_t(i)];
        }
        RendererValori.reset();
        RendererClassi = r;
        leg.UsaRendererClassi = true;
        leg.UsaRendererValori = false;
        renderer = r;
    } else {
        auto r = std::make_shared<map::ValuesRenderer>();
        r->setSymbolType(symbolType);
        r->setField(strNomeCampo);
        r->setValueCount(count);
        for (int i = 0; i < count; ++i) {
            r->setValueItem(i, valori.testi.at(i));
            contorno(r->ValueSymbol(i), i);
            r->ValueSymbol(i).Color = colours[size_t(i)];
        }
        RendererClassi.reset();
        RendererValori = r;
        leg.UsaRendererClassi = false;
        leg.UsaRendererValori = true;
        renderer = r;
    }

    flxSimboli->setRedraw(false);
    const QString empty = QStringLiteral("\t\t\t\t");
    for (int i = 0; i < count; ++i) {
        const QString& text = valori.testi.at(i);
        flxSimboli->AddItem(QStringLiteral("\t\t\t") + text + QLatin1Char('\t') + text);
        const int row = flxSimboli->Rows() - 1;
        flxSimboli->setCellBackColorAt(row, 1, colours[size_t(i)]);
        if (!valori.numerico) {
            flxSimboli->setCellAlignmentAt(row, 3, 1);
            flxSimboli->setCellAlignmentAt(row, 4, 1);
        }
        flxSimboli->AddItem(empty);
        flxSimboli->setRowHeight(flxSimboli->Rows() - 1, 70);
    }
    adattaColonneGriglia();
    flxSimboli->setRedraw(true);
    layer.setRenderer(renderer);

    listeDefault(count);
    flxSimboli->setEnabled(true);
    cmdOk->setEnabled(true);
}

} // namespace pdv
