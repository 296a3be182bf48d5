// The symbol editor's style pages: marker, line and fill swatches and the size lists.
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "classification/AnteprimaSimbolo.h"
#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmColoreInterno.h"
#include "platform/map/StylePatterns.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/ListComboBox.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"

namespace pdv {
namespace {

// A pick that sets one hidden-list item of the class being edited (none for the single
// symbol); "Applica" becomes available either way when the user made it.
void sceltaClasse(bool perClasse, int classe,
                  std::optional<QString> frmClassificazione::SimboloScelto::*voce, long valore,
                  bool applica = true) {
    class frmClassificazione* ed = EditorLegendaFinestra();
    if (!ed)
        return;
    frmClassificazione::SimboloScelto scelta;
    if (perClasse) {
        scelta.classe = classe;
        scelta.*voce = QString::number(valore);
    }
    scelta.applica = applica;
    ed->ScegliSimbolo(scelta);
}

} // namespace

void frmColore::caricaStili() {
    // Points: circle, square, triangle, cross.
    for (int i = 0; i < 4; ++i) {
        auto* c = new Casella(fraCampitura[0]);
        c->setObjectName(QStringLiteral("picPoint(%1)").arg(i));
        win::PlaceTwips(c, 150 + i * 780, 240, 600, 600);
        c->setDisegno([i](QPainter& p, const QRect& r) {
            p.setRenderHint(QPainter::Antialiasing, true);
            const QRect m =
                r.adjusted(r.width() / 4, r.height() / 4, -r.width() / 4, -r.height() / 4);
            p.setPen(QPen(Qt::black, 2));
            p.setBrush(i < 2 ? QBrush(Qt::black) : QBrush(Qt::NoBrush));
            if (i == 0)
                p.drawEllipse(m);
            else if (i == 1)
                p.drawRect(m);
            else if (i == 2)
                p.drawPolygon(
                    QPolygon({QPoint(m.center().x(), m.top()), m.bottomRight(), m.bottomLeft()}));
            else {
                p.drawLine(QPoint(m.left(), m.center().y()), QPoint(m.right(), m.center().y()));
                p.drawLine(QPoint(m.center().x(), m.top()), QPoint(m.center().x(), m.bottom()));
            }
        });
        connect(c, &Casella::Click, this, [this, i] { esegui([this, i] { picPoint_Click(i); }); });
        picPoint[size_t(i)] = c;
    }
    lblPuntiMisura = new QLabel(QStringLiteral("Dimensione:"), fraCampitura[0]);
    lblPuntiMisura->setObjectName(QStringLiteral("lblPuntiMisura"));
    win::PlaceTwips(lblPuntiMisura, 120, 1140, 1200, 255);
    cboPuntiMisura = new win::ListComboBox(fraCampitura[0]);
    cboPuntiMisura->setObjectName(QStringLiteral("cboPuntiMisura"));
    win::PlaceTwips(cboPuntiMisura, 1320, 1100, 1200, 315);
    connect(cboPuntiMisura, &win::ListComboBox::Click, this,
            [this] { esegui([this] { cboPuntiMisura_Click(); }); });

    // Lines: the swatch order differs from the style codes (0, 1, 3, 2, 4).
    for (int i = 0; i < 5; ++i) {
        auto* c = new Casella(fraCampitura[1]);
        c->setObjectName(QStringLiteral("picLinea(%1)").arg(i));
        win::PlaceTwips(c, 150 + i * 630, 240, 540, 480);
        const int code = StileLineaCasella(i);
        c->setDisegno([code](QPainter& p, const QRect& r) {
            p.setPen(QPen(Qt::black, 2, StilePenna(code + 1)));
            p.drawLine(QPoint(r.left() + 3, r.center().y()), QPoint(r.right() - 3, r.center().y()));
        });
        connect(c, &Casella::Click, this, [this, i] { esegui([this, i] { picLinea_Click(i); }); });
        picLinea[size_t(i)] = c;
    }
    lblLineaSize = new QLabel(QStringLiteral("Spessore:"), fraCampitura[1]);
    lblLineaSize->setObjectName(QStringLiteral("lblLineaSize"));
    win::PlaceTwips(lblLineaSize, 120, 1020, 1200, 255);
    cboLineaSize = new win::ListComboBox(fraCampitura[1]);
    cboLineaSize->setObjectName(QStringLiteral("cboLineaSize"));
    win::PlaceTwips(cboLineaSize, 1320, 980, 1200, 315);
    connect(cboLineaSize, &win::ListComboBox::Click, this,
            [this] { esegui([this] { cboLineaSize_Click(); }); });

    // Polygons: solid, transparent, six hatches, three greys.
    for (int i = 0; i < 11; ++i) {
        auto* c = new Casella(fraCampitura[2]);
        c->setObjectName(QStringLiteral("picPoligono(%1)").arg(i));
        win::PlaceTwips(c, 150 + (i % 6) * 525, 240 + (i / 6) * 540, 480, 480);
        c->setDisegno([i](QPainter& p, const QRect& r) {
            if (i >= 8) {
                const int grey[] = {210, 150, 90};
                p.fillRect(r, QColor(grey[i - 8], grey[i - 8], grey[i - 8]));
            } else if (i != 1) {
                p.fillRect(r, QBrush(Qt::black, map::FillPattern(i)));
            }
        });
        connect(c, &Casella::Click, this,
                [this, i] { esegui([this, i] { picPoligono_Click(i); }); });
        picPoligono[size_t(i)] = c;
    }
}

void frmColore::mostraMarcatore(int style, long colour) {
    for (QWidget* w : std::initializer_list<QWidget*>{shpPunto, shpQuad, linTri1, linTri2, linTri3,
                                                      linCroce1, linCroce2})
        w->hide();
    ColoraMarcatori(colour);
    switch (style) {
    case 0:
        shpPunto->show();
        break;
    case 1:
        shpQuad->show();
        break;
    case 2:
        for (Linea* l : {linTri1, linTri2, linTri3})
            l->show();
        break;
    case 3:
        for (Linea* l : {linCroce1, linCroce2})
            l->show();
        break;
    default:
        break;
    }
}

// --- sizes -------------------------------------------------------------------------------------

void frmColore::cboPuntiMisura_Click() {
    Legenda& L = Legenda::get();
    L.gDimensioneSimbolo = ValoreDimensione(cboPuntiMisura->Text());
    sceltaClasse(perClasse_, indiceClasse_, &frmClassificazione::SimboloScelto::dimensione,
                 L.gDimensioneSimbolo, !caricamento_);
}

void frmColore::cboLineaSize_Click() {
    Legenda& L = Legenda::get();
    L.gSpessoreLinea = ValoreDimensione(cboLineaSize->Text());
    for (Linea* l : {lin1, lin2, lin3})
        l->setBorderWidth(L.gSpessoreLinea);
    sceltaClasse(perClasse_, indiceClasse_, &frmClassificazione::SimboloScelto::dimensione,
                 L.gSpessoreLinea, !caricamento_);
}

// --- swatches ----------------------------------------------------------------------------------

void frmColore::picPoint_Click(int i) {
    Legenda& L = Legenda::get();
    Utility& U = Utility::get();
    picPoint[size_t(std::clamp(U.gPuntoScelto, 0, 3))]->setCornice(0);
    U.gPuntoScelto = i;
    picPoint[size_t(i)]->setCornice(1);
    mostraMarcatore(i, L.gColoreSimbolo);
    L.gStileSimbolo = i;
    sceltaClasse(perClasse_, indiceClasse_, &frmClassificazione::SimboloScelto::stile,
                 L.gStileSimbolo);
}

void frmColore::picLinea_Click(int i) {
    Legenda& L = Legenda::get();
    Utility& U = Utility::get();
    picLinea[size_t(std::clamp(U.gLineaScelta, 0, 4))]->setCornice(0);
    picLinea[size_t(i)]->setCornice(1);
    U.gLineaScelta = i;
    const int code = StileLineaCasella(i);
    for (Linea* l : {lin1, lin2, lin3}) {
        l->hide();
        l->setBorderStyle(code + 1);
        l->show();
    }
    L.gStileSimbolo = code;
    sceltaClasse(perClasse_, indiceClasse_, &frmClassificazione::SimboloScelto::stile,
                 L.gStileSimbolo);
}

void frmColore::picPoligono_Click(int i) {
    Legenda& L = Legenda::get();
    Utility& U = Utility::get();
    const long sfondo = ModPendova::get().gColoreSfondo;
    class frmClassificazione* ed = EditorLegendaFinestra();
    if (!ed)
        return;
    // What the pick changes in the legend editor, handed over as one change at the end.
    frmClassificazione::SimboloScelto scelta;
    scelta.classe = indiceClasse_;
    scelta.riga = rigaClasse_;
    scelta.applica = true;
    picPoligono[size_t(std::clamp(U.gCampituraScelta, 0, 10))]->setCornice(0);
    picPoligono[size_t(i)]->setCornice(1);
    U.gCampituraScelta = i;
    L.gSenzaRiempimento = false;

    if (cboColore->Text() == QLatin1String("Bordo")) {
        // Swatches 0 and 1 switch the outline on and off. The hidden outline switch follows
        // without acting: the map changes only through the legend editor's "Applica".
        if (i == 0 || i == 1) {
            const bool on = i == 0;
            shpColore->setBorderStyle(on ? 1 : 0);
            if (on)
                shpColore->setBorderColor(L.gColoreBordo);
            L.gStileBordo = on ? 1 : 0;
            scelta.spuntaContorno = on;
        }
        if (perClasse_) {
            scelta.contorno = i == 1 ? QStringLiteral("0") : QStringLiteral("1");
            scelta.coloreContorno = QString::number(L.gColoreBordo);
        } else {
            scelta.stileBordo = L.gStileBordo != 0 ? 1 : 0;
            scelta.bordo = L.gColoreBordo;
        }
        ed->ScegliSimbolo(scelta);
        return;
    }

    // 1. The colour the style is drawn in.
    L.gColoreSimbolo =
        U.gCellaColore != 0 ? cella(U.gCellaColore)->BackColor() : shpColore->FillColor();
    // 2. The style.
    if (i == 0) {
        shpColore->setFillStyle(0);
        L.gStileSimbolo = 0;
        picCol[0]->setCornice(0);
    } else if (i == 1) {
        shpColore->setFillStyle(1);
        shpColore->setBackColor(sfondo);
        L.gStileSimbolo = 1;
        L.gSenzaRiempimento = true;
    } else if (i <= 7) {
        shpColore->setFillStyle(i);
        shpColore->setBackColor(sfondo);
        shpColore->setFillColor(L.gColoreSimbolo);
        L.gStileSimbolo = i;
    }
    // 3. The class, or the single symbol's preview.
    if (perClasse_) {
        if (i == 1 || L.gColoreSimbolo == sfondo) {
            scelta.stile = i == 1 ? QString::number(L.gStileSimbolo) : QStringLiteral("1");
            scelta.cellaVuota = true;
        } else {
            scelta.stile = QString::number(L.gStileSimbolo);
            scelta.cella = L.gColoreSimbolo;
        }
    } else {
        scelta.stileBordo = L.gStileBordo != 0 ? 1 : 0;
        scelta.bordo = shpColore->BorderColor();
        scelta.stileRiempimento = std::clamp(L.gStileSimbolo, 0, 7);
        scelta.riempimento = shpColore->FillColor();
    }
    // 4.
    scelta.sfondo = L.gStileSimbolo > 0 ? sfondo : L.gColoreSimbolo;
    ed->ScegliSimbolo(scelta);
}

} // namespace pdv
