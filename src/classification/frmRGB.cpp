// The custom-colour editor "Colori personalizzati".
#include "classification/frmRGB.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <algorithm>

#include "classification/AnteprimaSimbolo.h"
#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmColore.h"
#include "classification/frmColoreInterno.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/MsgBox.h"
#include "platform/win/SingleWindow.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"

namespace pdv {
namespace {

win::SingleWindow<class frmRGB>& instance() {
    static win::SingleWindow<class frmRGB> window;
    return window;
}

// The symbol editor and the legend editor take input again (or stop taking it).
void abilitaOpener(bool enabled) {
    if (frmColoreLoaded())
        frmColore().setEnabled(enabled);
    if (class frmClassificazione* ed = EditorLegendaFinestra())
        ed->setEnabled(enabled);
}

} // namespace

class frmRGB& frmRGB() {
    return instance().get([](class frmRGB& w) { w.Form_Load(); });
}

bool frmRGBLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmRGB() {
    instance().unload();
}

frmRGB::frmRGB() {
    setObjectName(QStringLiteral("frmRGB"));
    setWindowTitle(QStringLiteral("Colori personalizzati"));
    setWindowFlag(Qt::Window);
    setWindowFlag(Qt::WindowMinMaxButtonsHint, false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    const auto y = [this](double t) { return win::TwipsToPixelsY(t, this); };
    setFixedSize(x(4260), y(2610));

    fraColorepers = new QGroupBox(QStringLiteral("Bilanciamento colori"), this);
    fraColorepers->setObjectName(QStringLiteral("fraColorepers"));
    win::PlaceTwips(fraColorepers, 60, 60, 4140, 1935);
    lblLivelliColore = new QLabel(QStringLiteral("Livelli colore:"), fraColorepers);
    lblLivelliColore->setObjectName(QStringLiteral("lblLivelliColore"));
    win::PlaceTwips(lblLivelliColore, 120, 300, 1500, 255);

    QLabel** labels[] = {&lblRGBR, &lblRGBG, &lblRGBB};
    QSlider** sliders[] = {&sldRed, &sldGreen, &sldBlu};
    QLineEdit** boxes[] = {&txtRed, &txtGreen, &txtBlu};
    const char* captions[] = {"R:", "G:", "B:"};
    const char* labelNames[] = {"lblRGBR", "lblRGBG", "lblRGBB"};
    const char* sliderNames[] = {"sldRed", "sldGreen", "sldBlu"};
    const char* boxNames[] = {"txtRed", "txtGreen", "txtBlu"};
    for (int i = 0; i < 3; ++i) {
        const double top = 660 + i * 420;
        auto* l = new QLabel(QLatin1String(captions[i]), fraColorepers);
        l->setObjectName(QLatin1String(labelNames[i]));
        win::PlaceTwips(l, 120, top + 30, 300, 255);
        auto* s = new QSlider(Qt::Horizontal, fraColorepers);
        s->setObjectName(QLatin1String(sliderNames[i]));
        s->setRange(0, 255);
        s->setSingleStep(1);
        s->setPageStep(16);
        win::PlaceTwips(s, 420, top, 2100, 315);
        auto* b = new QLineEdit(fraColorepers);
        b->setObjectName(QLatin1String(boxNames[i]));
        b->setMaxLength(8);
        b->installEventFilter(this);
        win::PlaceTwips(b, 2640, top, 600, 315);
        *labels[i] = l;
        *sliders[i] = s;
        *boxes[i] = b;
    }
    shpColorePersonalizzato = new Forma(Forma::Tipo::Rettangolo, fraColorepers);
    shpColorePersonalizzato->setObjectName(QStringLiteral("shpColorePersonalizzato"));
    shpColorePersonalizzato->setBackStyle(1);
    shpColorePersonalizzato->setFillStyle(1);
    shpColorePersonalizzato->setBackColor(0);
    win::PlaceTwips(shpColorePersonalizzato, 3360, 660, 660, 1155);

    cmdPersonalizzaOK = new QPushButton(QStringLiteral("OK"), this);
    cmdPersonalizzaOK->setObjectName(QStringLiteral("cmdPersonalizzaOK"));
    win::PlaceTwips(cmdPersonalizzaOK, 1560, 2100, 1215, 375);
    cmdPersonalizzaDel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdPersonalizzaDel->setObjectName(QStringLiteral("cmdPersonalizzaDel"));
    win::PlaceTwips(cmdPersonalizzaDel, 2880, 2100, 1215, 375);
    for (QPushButton* b : {cmdPersonalizzaOK, cmdPersonalizzaDel})
        b->setAutoDefault(false);

    connect(sldRed, &QSlider::valueChanged, this,
            [this] { win::EseguiEvento([this] { sldRed_Change(); }); });
    connect(sldGreen, &QSlider::valueChanged, this,
            [this] { win::EseguiEvento([this] { sldGreen_Change(); }); });
    connect(sldBlu, &QSlider::valueChanged, this,
            [this] { win::EseguiEvento([this] { sldBlu_Change(); }); });
    connect(cmdPersonalizzaOK, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmdPersonalizzaOK_Click(); }); });
    connect(cmdPersonalizzaDel, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmdPersonalizzaDel_Click(); }); });
}

frmRGB::~frmRGB() {
    instance().forget(this);
    if (!unloaded_) {
        unloaded_ = true;
        abilitaOpener(true);
    }
}

void frmRGB::Form_Load() {
    txtRed->setText(QString::number(sldRed->value()));
    intRed = qint16(sldRed->value());
    txtGreen->setText(QString::number(sldGreen->value()));
    intGreen = qint16(sldGreen->value());
    txtBlu->setText(QString::number(sldBlu->value()));
    intBlu = qint16(sldBlu->value());
    abilitaOpener(false);
}

void frmRGB::Semina(long colour) {
    const QSignalBlocker r(sldRed), g(sldGreen), b(sldBlu);
    shpColorePersonalizzato->setBackColor(colour);
    const int levels[] = {ComponenteColore(colour, 1), ComponenteColore(colour, 2),
                          ComponenteColore(colour, 3)};
    QSlider* sliders[] = {sldRed, sldGreen, sldBlu};
    QLineEdit* boxes[] = {txtRed, txtGreen, txtBlu};
    qint16* accepted[] = {&intRed, &intGreen, &intBlu};
    for (int i = 0; i < 3; ++i) {
        const int v = std::clamp(levels[i], 0, 255);
        sliders[i]->setValue(v);
        boxes[i]->setText(QString::number(v));
        *accepted[i] = qint16(v);
    }
}

long frmRGB::Colore() const {
    return shpColorePersonalizzato->BackColor();
}

void frmRGB::aggiornaAnteprima() {
    shpColorePersonalizzato->setBackColor(long(sldRed->value()) + 256L * sldGreen->value() +
                                          65536L * sldBlu->value());
}

void frmRGB::cursoreMosso(QSlider* slider, QLineEdit* box, qint16& level) {
    aggiornaAnteprima();
    box->setText(QString::number(slider->value()));
    level = qint16(slider->value());
}

void frmRGB::sldRed_Change() {
    cursoreMosso(sldRed, txtRed, intRed);
}
void frmRGB::sldGreen_Change() {
    cursoreMosso(sldGreen, txtGreen, intGreen);
}
void frmRGB::sldBlu_Change() {
    cursoreMosso(sldBlu, txtBlu, intBlu);
}

void frmRGB::casellaConfermata(QSlider* slider, QLineEdit* box, qint16& level, int keyCode) {
    if (keyCode != 13)
        return;
    const std::optional<int> v = LivelloColore(box->text());
    if (!v) {
        win::MsgBox(QStringLiteral("Valore non valido"), win::mb::OkOnly,
                    QStringLiteral("Pendova"));
        box->setText(QString::number(level));
        return;
    }
    {
        // The slider moves without running its own step: the box keeps what was typed.
        const QSignalBlocker quiet(slider);
        slider->setValue(*v);
    }
    aggiornaAnteprima();
    level = qint16(*v);
}

void frmRGB::txtRed_KeyDown(int keyCode) {
    casellaConfermata(sldRed, txtRed, intRed, keyCode);
}
void frmRGB::txtGreen_KeyDown(int keyCode) {
    casellaConfermata(sldGreen, txtGreen, intGreen, keyCode);
}
void frmRGB::txtBlu_KeyDown(int keyCode) {
    casellaConfermata(sldBlu, txtBlu, intBlu, keyCode);
}

bool frmRGB::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(event)->key();
        const int code = key == Qt::Key_Return || key == Qt::Key_Enter ? 13 : 0;
        if (code == 13) {
            if (watched == txtRed)
                win::EseguiEvento([this] { txtRed_KeyDown(13); });
            else if (watched == txtGreen)
                win::EseguiEvento([this] { txtGreen_KeyDown(13); });
            else if (watched == txtBlu)
                win::EseguiEvento([this] { txtBlu_KeyDown(13); });
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void frmRGB::cmdPersonalizzaOK_Click() {
    Legenda& L = Legenda::get();
    Utility& U = Utility::get();
    const long c = Colore();
    const long sfondo = ModPendova::get().gColoreSfondo;
    L.gColoreSimbolo = c;
    class frmColore* colore = frmColoreLoaded() ? &frmColore() : nullptr;
    class frmClassificazione* ed = EditorLegendaFinestra();
    const bool perClasse = colore ? colore->PerClasse() : false;
    const int indice = colore ? colore->IndiceClasse() : int(L.gIndiceClasse);
    // What the colour changes in the legend editor, handed over as one change at the end.
    frmClassificazione::SimboloScelto scelta;
    if (perClasse) {
        scelta.classe = indice;
        scelta.riga = colore->RigaClasse();
    }
    switch (L.gTipoSimbolo) {
    case 2:
        if (colore && colore->cboColore->Text() == QLatin1String("Bordo")) {
            L.gColoreBordo = c;
            colore->shpColore->setBorderColor(c);
            scelta.bordo = c;
            if (perClasse) {
                scelta.coloreContorno = QString::number(c);
                scelta.contorno = QStringLiteral("1");
            }
            colore->picCol[size_t(std::clamp(L.gCellaBordo, 0, 41))]->setCornice(0);
            L.gCellaBordo = 0;
        } else {
            if (colore) {
                colore->shpColore->setFillColor(c);
                colore->picCol[size_t(std::clamp(U.gCellaColore, 0, 41))]->setCornice(0);
            }
            scelta.riempimento = c;
            if (L.gStileSimbolo > 0)
                scelta.sfondo = sfondo;
            U.gCellaColore = 0;
            // A class drawn without fill takes the colour as a fill: the mixed colour would
            // otherwise never reach the map.
            if (perClasse && ed && ed->lstStili.List(indice) == QLatin1String("1")) {
                const int code = U.gCampituraScelta <= 7 ? U.gCampituraScelta : 0;
                scelta.stile = QString::number(code == 1 ? 0 : code);
                L.gStileSimbolo = code == 1 ? 0 : code;
                if (colore) {
                    colore->shpColore->setFillStyle(L.gStileSimbolo);
                    colore->shpColore->setBackColor(L.gStileSimbolo == 0 ? c : sfondo);
                }
            }
            L.gSenzaRiempimento = false;
            if (perClasse)
                scelta.cella = c;
        }
        break;
    case 1:
        if (colore)
            for (Linea* l : {colore->lin1, colore->lin2, colore->lin3})
                l->setBorderColor(c);
        scelta.sfondo = c;
        scelta.riempimento = c;
        if (perClasse)
            scelta.cella = c;
        break;
    case 0:
        if (colore)
            colore->ColoraMarcatori(c);
        scelta.riempimento = c;
        if (perClasse)
            scelta.cella = c;
        break;
    default:
        break;
    }
    scelta.applica = true;
    if (ed)
        ed->ScegliSimbolo(scelta);
    Unload();
}

void frmRGB::cmdPersonalizzaDel_Click() {
    Unload();
}

void frmRGB::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    abilitaOpener(true);
    instance().forget(this);
}

void frmRGB::Unload() {
    close();
}

void frmRGB::closeEvent(QCloseEvent* event) {
    Form_Unload();
    event->accept();
    hide();
    deleteLater();
}

} // namespace pdv
