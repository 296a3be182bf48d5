// The symbol editor "Colore": its window, opening, palette, colour target, custom colours,
// pages, "Applica" and closing.
#include "classification/frmColore.h"

#include <QAction>
#include <QCloseEvent>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QToolBar>
#include <algorithm>
#include <cmath>
#include <optional>

#include "classification/AnteprimaSimbolo.h"
#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColoreInterno.h"
#include "classification/frmRGB.h"
#include "fennic/IUserControl1.h"
#include "platform/grid/FlexGrid.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/Owner.h"
#include "platform/win/SingleWindow.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"

namespace pdv {
namespace {

win::SingleWindow<class frmColore>& instance() {
    static win::SingleWindow<class frmColore> window;
    return window;
}

const QString kBordo = QStringLiteral("Bordo");
const QString kPrimoPiano = QStringLiteral("Primo piano");

// The tool-bar images: 1 the palette, 2 lines, 3 polygons, 4 points.
QIcon immagine(int index) {
    QPixmap pm(20, 20);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing, true);
    switch (index) {
    case 1: {
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan, Qt::magenta};
        for (int i = 0; i < 6; ++i)
            p.fillRect(2 + (i % 3) * 6, 4 + (i / 3) * 6, 5, 5, colours[i]);
        break;
    }
    case 2:
        p.setPen(QPen(Qt::black, 2));
        p.drawPolyline(QPolygon({QPoint(2, 15), QPoint(7, 5), QPoint(12, 15), QPoint(18, 5)}));
        break;
    case 3:
        p.setPen(Qt::black);
        p.setBrush(QBrush(Qt::black, Qt::BDiagPattern));
        p.drawRect(3, 3, 14, 14);
        break;
    case 4:
        p.setPen(Qt::black);
        p.setBrush(Qt::black);
        p.drawEllipse(QPoint(10, 10), 5, 5);
        break;
    default:
        break;
    }
    return QIcon(pm);
}

} // namespace

// --- what the two symbol windows share -------------------------------------------------------

class frmClassificazione* EditorLegendaFinestra() {
    return frmClassificazioneLoaded() ? &frmClassificazione() : nullptr;
}

// --- the single instance ----------------------------------------------------------------------

class frmColore& frmColore() {
    return instance().get([](class frmColore& w) { w.Form_Load(); });
}

bool frmColoreLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmColore() {
    instance().unload();
}

void MostraFrmColore(QWidget& owner) {
    class frmColore& w = frmColore();
    win::SetOwner(w, &owner);
    AccostaA(w, owner);
    w.show();
    w.raise();
    w.activateWindow();
}

// --- the window ------------------------------------------------------------------------------

frmColore::frmColore() {
    setObjectName(QStringLiteral("frmColore"));
    setWindowTitle(QStringLiteral("Colore"));
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
}

frmColore::~frmColore() {
    instance().forget(this);
    if (!unloaded_)
        Legenda::get().gColoreAperto = false;
}

void frmColore::esegui(const std::function<void()>& handler) {
    win::EseguiEvento(handler);
}

void frmColore::buildControls() {
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    const auto y = [this](double t) { return win::TwipsToPixelsY(t, this); };
    const auto pt = [&](double l, double t) { return QPoint(x(l), y(t)); };
    setFixedSize(x(3600), y(5460));

    fraTavolozzaColori = new QGroupBox(this);
    fraTavolozzaColori->setObjectName(QStringLiteral("fraTavolozzaColori"));
    win::PlaceTwips(fraTavolozzaColori, 60, 0, 3480, 4890);

    tolTavolozza = new QToolBar(fraTavolozzaColori);
    tolTavolozza->setObjectName(QStringLiteral("tolTavolozza"));
    win::PlaceTwips(tolTavolozza, 60, 150, 3360, 420);
    QAction* tavolozza = tolTavolozza->addAction(immagine(1), QString());
    tavolozza->setObjectName(QStringLiteral("Tavolozza"));
    tavolozza->setToolTip(QStringLiteral("Tavolozza dei colori"));
    QAction* campitura = tolTavolozza->addAction(QIcon(), QString());
    campitura->setObjectName(QStringLiteral("Campitura"));
    for (QAction* a : {tavolozza, campitura})
        connect(a, &QAction::triggered, this,
                [this, a] { esegui([this, a] { tolTavolozza_ButtonClick(a->objectName()); }); });

    // The previews, between the tool bar and the pages.
    shpColore = new Forma(Forma::Tipo::Rettangolo, fraTavolozzaColori);
    shpColore->setObjectName(QStringLiteral("shpColore"));
    shpColore->setBackStyle(1);
    win::PlaceTwips(shpColore, 240, 630, 3000, 300);
    shpPunto = new Forma(Forma::Tipo::Cerchio, fraTavolozzaColori);
    shpPunto->setObjectName(QStringLiteral("shpPunto"));
    shpQuad = new Forma(Forma::Tipo::Quadrato, fraTavolozzaColori);
    shpQuad->setObjectName(QStringLiteral("shpQuad"));
    for (Forma* f : {shpPunto, shpQuad}) {
        f->setFillStyle(0);
        f->setBorderStyle(0);
        win::PlaceTwips(f, 1590, 630, 300, 300);
        f->hide();
    }
    linTri1 = new Linea(pt(1590, 930), pt(1740, 630), fraTavolozzaColori);
    linTri2 = new Linea(pt(1740, 630), pt(1890, 930), fraTavolozzaColori);
    linTri3 = new Linea(pt(1890, 930), pt(1590, 930), fraTavolozzaColori);
    linCroce1 = new Linea(pt(1590, 780), pt(1890, 780), fraTavolozzaColori);
    linCroce2 = new Linea(pt(1740, 630), pt(1740, 930), fraTavolozzaColori);
    lin1 = new Linea(pt(300, 930), pt(1200, 630), fraTavolozzaColori);
    lin2 = new Linea(pt(1200, 630), pt(2100, 930), fraTavolozzaColori);
    lin3 = new Linea(pt(2100, 930), pt(3000, 630), fraTavolozzaColori);
    const char* lineNames[] = {"linTri1",   "linTri2", "linTri3", "linCroce1",
                               "linCroce2", "lin1",    "lin2",    "lin3"};
    Linea* lines[] = {linTri1, linTri2, linTri3, linCroce1, linCroce2, lin1, lin2, lin3};
    for (int i = 0; i < 8; ++i) {
        lines[i]->setObjectName(QLatin1String(lineNames[i]));
        lines[i]->hide();
    }

    // The palette page and the three style pages share one place.
    auto page = [&](const char* name) {
        auto* g = new QGroupBox(fraTavolozzaColori);
        g->setObjectName(QLatin1String(name));
        g->setAutoFillBackground(true);
        win::PlaceTwips(g, 60, 990, 3360, 3840);
        return g;
    };
    fraColore = page("fraColore");
    for (int i = 0; i < kCelleTavolozza; ++i) {
        auto* c = new Casella(fraColore);
        c->setObjectName(QStringLiteral("picCol(%1)").arg(i));
        win::PlaceTwips(c, 150 + (i % 6) * 525, 180 + (i / 6) * 390, 480, 360);
        connect(c, &Casella::Click, this, [this, i] { esegui([this, i] { picCol_Click(i); }); });
        picCol[size_t(i)] = c;
    }
    // Cell 0 means "no fill": two crossed diagonals.
    picCol[0]->setDisegno([](QPainter& p, const QRect& r) {
        p.setPen(QPen(Qt::black, 1));
        p.drawLine(r.topLeft(), r.bottomRight());
        p.drawLine(r.bottomLeft(), r.topRight());
    });
    lblColore = new QLabel(QStringLiteral("Colore:"), fraColore);
    lblColore->setObjectName(QStringLiteral("lblColore"));
    win::PlaceTwips(lblColore, 120, 2990, 720, 255);
    cboColore = new win::ListComboBox(fraColore);
    cboColore->setObjectName(QStringLiteral("cboColore"));
    win::PlaceTwips(cboColore, 900, 2950, 2100, 315);
    connect(cboColore, &win::ListComboBox::Click, this,
            [this] { esegui([this] { cboColore_Click(); }); });
    cmdColoriPers = new QPushButton(QStringLiteral("Definisci colori personalizzati>>"), fraColore);
    cmdColoriPers->setObjectName(QStringLiteral("cmdColoriPers"));
    win::PlaceTwips(cmdColoriPers, 150, 3390, 3090, 375);
    connect(cmdColoriPers, &QPushButton::clicked, this,
            [this] { esegui([this] { cmdColoriPers_Click(); }); });

    const char* pages[] = {"fraCampitura(0)", "fraCampitura(1)", "fraCampitura(2)"};
    for (int i = 0; i < 3; ++i)
        fraCampitura[size_t(i)] = page(pages[i]);
    caricaStili();

    cmdTavolozzaApplica = new QPushButton(QStringLiteral("Applica"), this);
    cmdTavolozzaApplica->setObjectName(QStringLiteral("cmdTavolozzaApplica"));
    win::PlaceTwips(cmdTavolozzaApplica, 720, 4980, 975, 375);
    cmdTavolozzaUndo = new QPushButton(QStringLiteral("Undo"), this);
    cmdTavolozzaUndo->setObjectName(QStringLiteral("cmdTavolozzaUndo"));
    win::PlaceTwips(cmdTavolozzaUndo, 1905, 4980, 975, 375);
    connect(cmdTavolozzaApplica, &QPushButton::clicked, this,
            [this] { esegui([this] { cmdTavolozzaApplica_Click(); }); });
    connect(cmdTavolozzaUndo, &QPushButton::clicked, this,
            [this] { esegui([this] { cmdTavolozzaUndo_Click(); }); });
}

QAction* frmColore::Buttons(const QString& key) const {
    for (QAction* a : tolTavolozza->actions())
        if (a->objectName() == key)
            return a;
    throw AppError(35601, QStringLiteral("Elemento non trovato: \"%1\".").arg(key));
}

// --- opening -----------------------------------------------------------------------------------

void frmColore::Form_Load() {
    caricamento_ = true;
    struct FineCaricamento {
        bool& flag;
        ~FineCaricamento() { flag = false; }
    } fine{caricamento_};
    Legenda& L = Legenda::get();
    Utility& U = Utility::get();
    const long sfondo = ModPendova::get().gColoreSfondo;
    class frmClassificazione* ed = EditorLegendaFinestra();
    if (!ed)
        throw AppError(err::ObjectMissing, QStringLiteral("L'editor della legenda non è aperto."));
    perClasse_ = L.gSimboliPerClasse;
    grid::FlexGrid& g = *ed->flxSimboli;
    if (perClasse_) {
        // The class is fixed now: later clicks on the grid do not move the edits elsewhere.
        rigaClasse_ = L.gRigaSimboli;
        if (rigaClasse_ < 2 || rigaClasse_ % 2 != 0 || rigaClasse_ >= g.Rows())
            throw AppError(
                err::InvalidPropertyValue,
                QStringLiteral("La riga %1 della legenda non è una classe.").arg(rigaClasse_));
        indiceClasse_ = int(std::nearbyint((rigaClasse_ - 2) / 2.0));
    }

    // 1. Selection frames.
    if (perClasse_) {
        cella(U.gCellaColoreClasse)->setCornice(0);
        U.gCellaColoreClasse = 0;
        U.gCellaBordoClasse = 0;
    } else {
        picCol[0]->setCornice(0);
        cella(U.gCellaColore)->setCornice(1);
        picPoligono[size_t(std::clamp(U.gCampituraScelta, 0, 10))]->setCornice(1);
        picLinea[size_t(std::clamp(U.gLineaScelta, 0, 4))]->setCornice(1);
        picPoint[size_t(std::clamp(U.gPuntoScelto, 0, 3))]->setCornice(1);
    }
    L.gColoreAperto = true;

    // 4. The symbol type of the layer.
    map::LayerObj& layer = Principale().MapMain().Layers(TogliParentesi(L.TemaAttivo));
    const map::SymbolObj& simbolo = layer.Symbol();
    L.gTipoSimbolo = simbolo.SymbolType;

    // 5. The symbol being edited.
    fennic::IUserControl1* shape = ed->shape;
    if (perClasse_) {
        L.gIndiceClasse = indiceClasse_;
        g.setCol(1);
        g.setRow(rigaClasse_);
        L.gColoreSimbolo = g.CellBackColor();
        U.gCellaColore = 0;
        L.gStileSimbolo = int(InteroLista(ed->lstStili.List(indiceClasse_)));
        if (L.gTipoSimbolo == 0 || L.gTipoSimbolo == 1)
            L.gDimensioneSimbolo = int(InteroLista(ed->lstDimensione.List(indiceClasse_)));
    } else {
        L.gStileBordo = shape ? shape->BorderStyle() : (simbolo.Outline ? 1 : 0);
        L.gColoreSimbolo = shape ? long(shape->FillColor()) : simbolo.Color;
        L.gStileSimbolo = simbolo.Style;
        L.gDimensioneSimbolo = simbolo.Size;
        L.gColoreBordo = simbolo.OutlineColor;
    }

    // 6, 7. The page of the symbol type.
    Buttons(QStringLiteral("Tavolozza"))->setIcon(immagine(1));
    QAction* campitura = Buttons(QStringLiteral("Campitura"));
    cboColore->Clear();
    switch (L.gTipoSimbolo) {
    case 2:
        picCol[0]->show();
        campitura->setIcon(immagine(3));
        shpColore->show();
        if (perClasse_) {
            shpColore->setFillColor(L.gColoreSimbolo);
            shpColore->setBackColor(sfondo);
            if (InteroLista(ed->lstOutline.List(indiceClasse_)) == 1) {
                L.gColoreBordo = InteroLista(ed->lstOutcolor.List(indiceClasse_));
                shpColore->setBorderColor(L.gColoreBordo);
                shpColore->setBorderStyle(1);
            } else {
                shpColore->setBorderStyle(0);
            }
            shpColore->setFillStyle(L.gStileSimbolo);
        } else {
            if (L.gStileBordo != 0) {
                shpColore->setBorderColor(shape ? long(shape->BorderColor()) : L.gColoreBordo);
                shpColore->setBorderStyle(1);
            } else {
                shpColore->setBorderStyle(0);
            }
            shpColore->setBackColor(sfondo);
            shpColore->setFillColor(L.gColoreSimbolo);
            shpColore->setFillStyle(L.gStileSimbolo);
        }
        cboColore->AddItem(kPrimoPiano);
        cboColore->AddItem(kBordo);
        break;
    case 1:
        picCol[0]->hide();
        campitura->setIcon(immagine(2));
        shpColore->hide();
        cboLineaSize->Clear();
        for (const QString& s : SpessoriLinea())
            cboLineaSize->AddItem(s);
        for (Linea* l : {lin1, lin2, lin3}) {
            l->setBorderColor(L.gColoreSimbolo);
            l->setBorderStyle(L.gStileSimbolo + 1);
            l->show();
        }
        cboColore->AddItem(kPrimoPiano);
        cboLineaSize->setListIndex(PosizioneSpessoreLinea(L.gDimensioneSimbolo));
        break;
    case 0:
        picCol[0]->hide();
        campitura->setIcon(immagine(4));
        shpColore->hide();
        cboPuntiMisura->Clear();
        for (const QString& s : DimensioniPunti())
            cboPuntiMisura->AddItem(s);
        cboColore->AddItem(kPrimoPiano);
        mostraMarcatore(L.gStileSimbolo, L.gColoreSimbolo);
        cboPuntiMisura->setListIndex(PosizioneDimensionePunti(L.gDimensioneSimbolo));
        break;
    default:
        // No style page exists for another kind of symbol.
        campitura->setEnabled(false);
        break;
    }

    // 8, 9, 10.
    if (cboColore->ListCount() > 0)
        cboColore->setListIndex(0);
    fraColore->show();
    for (QGroupBox* p : fraCampitura)
        p->hide();
    for (int i = 0; i < kCelleTavolozza; ++i)
        picCol[size_t(i)]->setBackColor(ColoreTavolozza(i));
    raise();
}

Casella* frmColore::cella(int index) const {
    return picCol[size_t(std::clamp(index, 0, kCelleTavolozza - 1))];
}

// --- colour target ---------------------------------------------------------------------------

void frmColore::cboColore_Click() {
    Utility& U = Utility::get();
    Legenda& L = Legenda::get();
    const bool bordo = cboColore->Text() == kBordo;
    Buttons(QStringLiteral("Campitura"))
        ->setEnabled(!bordo && L.gTipoSimbolo >= 0 && L.gTipoSimbolo <= 2);
    const int fill = perClasse_ ? U.gCellaColoreClasse : U.gCellaColore;
    const int border = perClasse_ ? U.gCellaBordoClasse : L.gCellaBordo;
    // Choosing what the next pick colours chooses no colour: "Applica" waits for the pick.
    cella(bordo ? fill : border)->setCornice(0);
    cella(bordo ? border : fill)->setCornice(1);
}

// --- colour pick -------------------------------------------------------------------------------

void frmColore::ScriviColoreClasse(long colour) {
    class frmClassificazione* ed = EditorLegendaFinestra();
    if (!ed || !perClasse_)
        return;
    frmClassificazione::SimboloScelto scelta;
    scelta.riga = rigaClasse_;
    scelta.cella = colour;
    ed->ScegliSimbolo(scelta);
}

void frmColore::picCol_Click(int i) {
    Legenda& L = Legenda::get();
    Utility& U = Utility::get();
    const long sfondo = ModPendova::get().gColoreSfondo;
    class frmClassificazione* ed = EditorLegendaFinestra();
    if (!ed)
        return;
    const long c = picCol[size_t(i)]->BackColor();
    const bool bordo = cboColore->Text() == kBordo;
    const bool poligoni = L.gTipoSimbolo == 2;
    // What the pick changes in the legend editor, handed over as one change at the end.
    frmClassificazione::SimboloScelto scelta;
    scelta.classe = indiceClasse_;
    scelta.riga = rigaClasse_;

    // 1.
    const bool senzaRiempimentoPrima = U.gCellaColore == 0;
    L.gColoreSimbolo = c;

    // 2. A class drawn without fill gets back the fill style last chosen. Style 1 means "no
    // fill" for polygons only: a dashed line keeps its style.
    if (perClasse_ && poligoni && !bordo && i > 0 &&
        ed->lstStili.List(indiceClasse_) == QLatin1String("1")) {
        const int code = U.gCampituraScelta <= 7 ? U.gCampituraScelta : 0;
        scelta.stile = QString::number(code);
        L.gStileSimbolo = code;
    }

    // 3. Frames and the class cell.
    if (perClasse_ && !bordo) {
        cella(U.gCellaBordoClasse)->setCornice(0);
        cella(U.gCellaColoreClasse)->setCornice(0);
        picCol[size_t(i)]->setCornice(1);
        if (i == 0) {
            scelta.cellaVuota = true;
            scelta.stile = QStringLiteral("1");
        } else {
            scelta.cella = c;
        }
        U.gCellaColoreClasse = i;
    } else if (!perClasse_) {
        cella(U.gCellaColoreClasse)->setCornice(0);
        cella(U.gCellaColore)->setCornice(0);
        cella(L.gCellaBordo)->setCornice(0);
        picCol[size_t(i)]->setCornice(1);
    }

    // 4.
    L.gSenzaRiempimento = false;

    if (bordo) {
        // 5. The outline (polygons only).
        if (!poligoni)
            return;
        L.gCellaBordo = i;
        if (i == 0) {
            shpColore->setBorderStyle(0);
            scelta.stileBordo = 0;
            L.gStileBordo = 0;
            if (perClasse_) {
                scelta.coloreContorno = QString::number(shpColore->BorderColor());
                scelta.contorno = QStringLiteral("0");
                U.gCellaBordoClasse = 0;
            }
        } else {
            shpColore->setBorderStyle(1);
            scelta.stileBordo = 1;
            L.gStileBordo = 1;
            L.gColoreBordo = c;
            shpColore->setBorderColor(c);
            scelta.bordo = c;
            if (perClasse_) {
                cella(U.gCellaBordoClasse)->setCornice(0);
                picCol[size_t(i)]->setCornice(1);
                U.gCellaBordoClasse = i;
                scelta.coloreContorno = QString::number(c);
                scelta.contorno = QStringLiteral("1");
            }
        }
        scelta.applica = true;
        ed->ScegliSimbolo(scelta);
        return;
    }

    // 6. The fill or foreground colour.
    U.gCellaColore = i;
    if (i == 0) {
        L.gSenzaRiempimento = true;
        shpColore->setFillColor(sfondo);
        shpColore->setBackColor(sfondo);
        scelta.riempimento = sfondo;
        scelta.sfondo = sfondo;
        L.gStileBordo = 1;
        L.gStileSimbolo = 1;
        ed->ScegliSimbolo(scelta);
        return;
    }
    switch (L.gTipoSimbolo) {
    case 2:
        if (L.gStileSimbolo == 1) {
            if (picPoligono[1]->Cornice() == 1)
                break;
            if (senzaRiempimentoPrima) {
                shpColore->setFillColor(c);
                shpColore->setBackColor(c);
                scelta.stileRiempimento = 0;
                scelta.riempimento = c;
                L.gStileSimbolo = 0;
            } else {
                shpColore->setBackColor(c);
                scelta.riempimento = c;
            }
        } else if (L.gStileSimbolo <= 0) {
            shpColore->setFillColor(c);
            shpColore->setBackColor(c);
            scelta.stileRiempimento = 0;
            scelta.riempimento = c;
        } else {
            shpColore->setFillColor(c);
            scelta.riempimento = c;
        }
        break;
    case 1:
        for (Linea* l : {lin1, lin2, lin3})
            l->setBorderColor(c);
        scelta.sfondo = c;
        scelta.riempimento = c;
        break;
    case 0:
        ColoraMarcatori(c);
        scelta.riempimento = c;
        scelta.sfondo = c;
        break;
    default:
        break;
    }
    scelta.applica = true;
    ed->ScegliSimbolo(scelta);
}

void frmColore::ColoraMarcatori(long c) {
    for (Linea* l : {linTri1, linTri2, linTri3, linCroce1, linCroce2})
        l->setBorderColor(c);
    shpPunto->setFillColor(c);
    shpQuad->setFillColor(c);
}

// --- custom colours ---------------------------------------------------------------------------

void frmColore::cmdColoriPers_Click() {
    const Legenda& L = Legenda::get();
    std::optional<long> seme;
    if (L.gTipoSimbolo == 2) {
        if (shpColore->FillStyle() != 1)
            seme = cboColore->Text() == kBordo ? shpColore->BorderColor() : shpColore->FillColor();
    } else if (L.gTipoSimbolo == 0 || L.gTipoSimbolo == 1) {
        seme = L.gColoreSimbolo;
    }
    class frmRGB& rgb = frmRGB();
    if (seme)
        rgb.Semina(ColoreRgb(*seme));
    // Shown while this window is disabled: owned by it, so that it never hides behind it.
    win::SetOwner(rgb, this);
    AccostaA(rgb, *this);
    rgb.show();
    rgb.raise();
    rgb.activateWindow();
    // "Applica" follows the mixed colour once it is confirmed; "Annulla" leaves it as it was.
}

// --- pages, Applica, closing --------------------------------------------------------------------

void frmColore::tolTavolozza_ButtonClick(const QString& key) {
    const int type = Legenda::get().gTipoSimbolo;
    if (key == QLatin1String("Tavolozza")) {
        fraColore->show();
        for (QGroupBox* p : fraCampitura)
            p->hide();
        setWindowTitle(QStringLiteral("Tavolozza dei colori"));
    } else if (key == QLatin1String("Campitura")) {
        if (type < 0 || type > 2)
            return;
        fraCampitura[size_t(type)]->show();
        fraCampitura[size_t(type)]->raise();
        static const char* captions[] = {"Punti", "Linee", "Poligoni"};
        setWindowTitle(QLatin1String(captions[type]));
    }
}

void frmColore::cmdTavolozzaApplica_Click() {
    Legenda& L = Legenda::get();
    const long sfondo = ModPendova::get().gColoreSfondo;
    if (class frmClassificazione* ed = EditorLegendaFinestra()) {
        frmClassificazione::SimboloScelto scelta;
        if (L.gTipoSimbolo == 2) {
            // The border the user chose stays as chosen: switched off, it stays off.
            scelta.stileBordo = L.gStileBordo != 0 ? 1 : 0;
            scelta.bordo = L.gColoreBordo;
            scelta.stileRiempimento = std::clamp(L.gStileSimbolo, 0, 7);
            scelta.riempimento = shpColore->FillColor();
            if (L.gStileSimbolo > 0)
                scelta.sfondo = sfondo;
        } else if (L.gTipoSimbolo == 0 || L.gTipoSimbolo == 1) {
            scelta.riempimento = L.gColoreSimbolo;
        }
        ed->ScegliSimbolo(scelta);
    }
    Unload();
}

// Every pick is written at once and nothing waits to be undone: the button stays where users
// of the window know it, and does nothing.
void frmColore::cmdTavolozzaUndo_Click() {}

void frmColore::Unload() {
    close();
}

void frmColore::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    unloaded_ = true;
    Unload_frmRGB();
    // The mode flag stays: the legend editor sets it before every opening.
    Legenda::get().gColoreAperto = false;
    instance().forget(this);
    event->accept();
    hide();
    deleteLater();
}

} // namespace pdv
