// The legend editor: its controls, its opening and the way it is reached.
#include "classification/frmClassificazione.h"

#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QToolTip>
#include <QWindow>

#include "classification/AdattaTesti.h"
#include "classification/frmColore.h"
#include "classification/frmModFlx.h"
#include "classification/frmTipoClassificazione.h"
#include "fennic/IUserControl1.h"
#include "platform/data/Database.h"
#include "platform/grid/FlexGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/BreaksRenderer.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/base/AppError.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/CreateObject.h"
#include "platform/win/EventGuard.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/RipristinoLegenda.h"
#include "services/Utility.h"
#include "services/ini.h"

namespace pdv {
namespace {

win::SingleWindow<class frmClassificazione>& instance() {
    static win::SingleWindow<class frmClassificazione> window;
    return window;
}

const QStringList kRampe = {
    QStringLiteral("Rosso monocromatico"),   QStringLiteral("Giallo monocromatico"),
    QStringLiteral("Blu monocromatico"),     QStringLiteral("Verde monocromatico"),
    QStringLiteral("Marrone monocromatico"), QStringLiteral("Ciano monocromatico"),
    QStringLiteral("Viola monocromatico"),   QStringLiteral("Da giallo a blu")};

} // namespace

// What the layer services reach of the editor while it is loaded.
class frmClassificazione::Servizi : public EditorLegenda {
public:
    explicit Servizi(class frmClassificazione& w) : w_(w) {}
    grid::FlexGrid& flxSimboli() override { return *w_.flxSimboli; }
    ListaNascosta& lstStili() override { return w_.lstStili; }
    ListaNascosta& lstDimensione() override { return w_.lstDimensione; }
    ListaNascosta& lstOutcolor() override { return w_.lstOutcolor; }
    ListaNascosta& lstOutline() override { return w_.lstOutline; }
    void SelezionaTipoLegenda(int position) override { w_.scegli(w_.cboTipoLegenda, position); }
    QStringList VociCampo() const override { return voci(w_.cboCampo); }
    void SelezionaCampo(int position) override { w_.scegli(w_.cboCampo, position); }
    void cboCampo_Click() override { w_.cboCampo_Click(); }
    QStringList VociAltriCampi() const override { return voci(w_.cboAltriCampi); }
    void SelezionaAltriCampi(int position) override { w_.scegli(w_.cboAltriCampi, position); }
    void AbilitaAltriCampi(bool enabled) override { w_.cboAltriCampi->setEnabled(enabled); }
    void ImpostaAltriCampi(int value) override { w_.spunta(w_.chkAltriCampi, value); }
    void AbilitaCategorie(bool enabled) override {
        w_.cboCategorie->setEnabled(enabled);
        w_.cboIndicatori->setEnabled(enabled);
    }
    void ImpostaColoreAnteprima(long color) override {
        if (w_.shape)
            w_.shape->SetFillColor(fennic::OleColor(color));
    }
    void ImpostaNumeroClassi(int position) override {
        // The class-method dialog lists the counts 1 to 32; -1 chooses none.
        if (position < -1 || position > 31)
            throw AppError(err::InvalidPropertyValue,
                           QStringLiteral("Valore della proprietà non valido (%1).").arg(position));
        // The dialog, made hidden if need be, offers the stored count when next shown.
        frmTipoClassificazione().cboNumClassi->setListIndex(position);
    }
    void Abilita() override { w_.setEnabled(true); }

private:
    static QStringList voci(const win::ListComboBox* list) {
        QStringList out;
        for (int i = 0; i < list->ListCount(); ++i)
            out << list->List(i);
        return out;
    }
    class frmClassificazione& w_;
};

// --- the single instance ------------------------------------------------------------------

class frmClassificazione& frmClassificazione() {
    return instance().get([](class frmClassificazione& w) { w.Form_Load(); });
}

bool frmClassificazioneLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmClassificazione() {
    instance().unload();
}

void ApriEditorLegenda(QWidget& owner) {
    ModPendova::get().bolEditorLegenda = true;
    class frmClassificazione* editor = nullptr;
    win::EseguiEvento([&] {
        try {
            editor = &frmClassificazione();
        } catch (...) {
            // A failed opening is said and leaves nothing half-open behind.
            owner.setEnabled(true);
            throw;
        }
    });
    if (!editor)
        return;
    if (!editor->isEnabled()) {
        Unload_frmClassificazione();
        return;
    }
    // Owned by the main window, which stays disabled behind it: a click there never buries it.
    // Every way in comes here, an editor already open included.
    win::ShowOwned(*editor, &owner);
}

// --- the window ---------------------------------------------------------------------------

frmClassificazione::frmClassificazione() : servizi_(std::make_unique<Servizi>(*this)) {
    setObjectName(QStringLiteral("frmClassificazione"));
    setWindowTitle(QStringLiteral("Editor della Legenda"));
    // A dialog-type window: the window manager keeps it above the main window it belongs to.
    // Its controls sit in fixed places, so it offers no button to maximise it.
    setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                   Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    buildControls();
    RegistraEditorLegenda(servizi_.get());
}

frmClassificazione::~frmClassificazione() {
    instance().forget(this);
    if (EditorLegendaSeAperto() == servizi_.get())
        RegistraEditorLegenda(nullptr);
}

void frmClassificazione::buildControls() {
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    const auto label = [&](const QString& text, QWidget* parent, const char* name) {
        auto* l = new QLabel(text, parent);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    // The controls sit in fixed places: the window keeps its size and cannot be maximised.
    setFixedSize(x(5865), y(7515));

    fraClassificazione = new QGroupBox(this);
    fraClassificazione->setObjectName(QStringLiteral("fraClassificazione"));
    win::PlaceTwips(fraClassificazione, 45, 45, 5790, 7410);

    lblTema = label(QStringLiteral("Tema attivo:"), fraClassificazione, "lblTema");
    win::PlaceTwips(lblTema, 120, 240, 1100, 255);
    lblTemaAttivo = label(QString(), fraClassificazione, "lblTemaAttivo");
    QFont bold = lblTemaAttivo->font();
    bold.setBold(true);
    lblTemaAttivo->setFont(bold);
    win::PlaceTwips(lblTemaAttivo, 1260, 240, 4400, 255);
    lblTipoLegenda =
        label(QStringLiteral("Tipo di legenda:"), fraClassificazione, "lblTipoLegenda");
    win::PlaceTwips(lblTipoLegenda, 120, 640, 1560, 255);
    cboTipoLegenda = new win::ListComboBox(fraClassificazione);
    cboTipoLegenda->setObjectName(QStringLiteral("cboTipoLegenda"));
    win::PlaceTwips(cboTipoLegenda, 1680, 600, 2340, 315);
    lblTipoPunto = label(QStringLiteral("Tipo: Punto"), fraClassificazione, "lblTipoPunto");
    lblTipoLinea = label(QStringLiteral("Tipo: Polilinea"), fraClassificazione, "lblTipoLinea");
    lblTipoPoligono =
        label(QStringLiteral("Tipo: Poligono"), fraClassificazione, "lblTipoPoligono");
    for (QLabel* l : {lblTipoPunto, lblTipoLinea, lblTipoPoligono})
        win::PlaceTwips(l, 4140, 640, 1560, 255);

    fraAltreClassificazioni = new QGroupBox(fraClassificazione);
    fraAltreClassificazioni->setObjectName(QStringLiteral("fraAltreClassificazioni"));
    win::PlaceTwips(fraAltreClassificazioni, 90, 2655, 5595, 4155);
    lblCampo = label(QStringLiteral("Campo:"), fraAltreClassificazioni, "lblCampo");
    win::PlaceTwips(lblCampo, 120, 300, 900, 255);
    cboCampo = new win::ListComboBox(fraAltreClassificazioni);
    cboCampo->setObjectName(QStringLiteral("cboCampo"));
    win::PlaceTwips(cboCampo, 1020, 260, 3060, 315);
    chkAltriCampi = new win::ListCheckBox(QStringLiteral("Altri Campi:"), fraAltreClassificazioni);
    chkAltriCampi->setObjectName(QStringLiteral("chkAltriCampi"));
    win::PlaceTwips(chkAltriCampi, 120, 290, 1320, 285);
    cboAltriCampi = new win::ListComboBox(fraAltreClassificazioni);
    cboAltriCampi->setObjectName(QStringLiteral("cboAltriCampi"));
    win::PlaceTwips(cboAltriCampi, 1440, 260, 2640, 315);
    cmdClassifica = new QPushButton(QStringLiteral("Classifica"), fraAltreClassificazioni);
    cmdClassifica->setObjectName(QStringLiteral("cmdClassifica"));
    win::PlaceTwips(cmdClassifica, 4260, 230, 1200, 375);
    flxSimboli = new grid::FlexGrid(fraAltreClassificazioni);
    flxSimboli->setObjectName(QStringLiteral("flxSimboli"));
    win::PlaceTwips(flxSimboli, 120, 720, 5355, 2760);
    flxSimboli->setCols(5);
    flxSimboli->setFixedCols(0);
    flxSimboli->setBackColor(long(0x80000005u));
    lblRamp = label(QStringLiteral("Scale di colori"), fraAltreClassificazioni, "lblRamp");
    win::PlaceTwips(lblRamp, 120, 3660, 1300, 255);
    cboRamp = new win::ListComboBox(fraAltreClassificazioni);
    cboRamp->setObjectName(QStringLiteral("cboRamp"));
    win::PlaceTwips(cboRamp, 1440, 3620, 2640, 315);
    cmdRamp = new QPushButton(QStringLiteral("↔"), fraAltreClassificazioni);
    cmdRamp->setObjectName(QStringLiteral("cmdRamp"));
    cmdRamp->setToolTip(QStringLiteral("Scala uniformemente i colori"));
    win::PlaceTwips(cmdRamp, 4260, 3590, 540, 375);
    cmdInvertiColori = new QPushButton(QStringLiteral("⇅"), fraAltreClassificazioni);
    cmdInvertiColori->setObjectName(QStringLiteral("cmdInvertiColori"));
    cmdInvertiColori->setToolTip(QStringLiteral("Inverti scala dei colori"));
    win::PlaceTwips(cmdInvertiColori, 4920, 3590, 540, 375);

    fraSingoloSimbolo = new QGroupBox(fraClassificazione);
    fraSingoloSimbolo->setObjectName(QStringLiteral("fraSingoloSimbolo"));
    win::PlaceTwips(fraSingoloSimbolo, 90, 4275, 5595, 675);
    lblSingoloSimbolo = label(QStringLiteral("Colore associato al simbolo"), fraSingoloSimbolo,
                              "lblSingoloSimbolo");
    win::PlaceTwips(lblSingoloSimbolo, 120, 250, 2700, 255);
    // The preview is the Fennic control, made by its identifier: the program links none of it.
    ShapeClick1 = win::CreateObject(QStringLiteral("Fennic.UserControl1"), fraSingoloSimbolo);
    ShapeClick1->setObjectName(QStringLiteral("ShapeClick1"));
    shape = qobject_cast<fennic::IUserControl1*>(ShapeClick1);
    win::PlaceTwips(ShapeClick1, 3000, 105, 1005, 465);
    if (shape) {
        shape->InitProperties();
        shape->SetEnabled(true);
        shape->SetBackColor(fennic::SystemColor(4));
        shape->SetBorderColor(qint32(fennic::SystemColor(7)));
        shape->SetBackStyle(1);
    }

    chkOutline = new win::ListCheckBox(QStringLiteral("Outline"), fraClassificazione);
    chkOutline->setObjectName(QStringLiteral("chkOutline"));
    chkOutline->hide();

    cmdOk = new QPushButton(QStringLiteral("Applica"), fraClassificazione);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdApply = new QPushButton(QStringLiteral("Chiudi"), fraClassificazione);
    cmdApply->setObjectName(QStringLiteral("cmdApply"));
    cmdApply->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("Ripristina"), fraClassificazione);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->hide();
    win::PlaceTwips(cmdOk, 3600, 6885, 975, 375);
    win::PlaceTwips(cmdApply, 4725, 6885, 975, 375);
    win::PlaceTwips(cmdCancel, 2625, 6885, 975, 375);

    // The category frame lies over the editor's frame, on the window itself.
    fraInizio = new QGroupBox(this);
    fraInizio->setObjectName(QStringLiteral("fraInizio"));
    win::PlaceTwips(fraInizio, 135, 1080, 5580, 1575);
    Label1 = label(QStringLiteral("Categoria"), fraInizio, "Label1");
    win::PlaceTwips(Label1, 120, 240, 1000, 255);
    cboCategorie = new win::ListComboBox(fraInizio, true);
    cboCategorie->setObjectName(QStringLiteral("cboCategorie"));
    cboCategorie->setPrompt(QStringLiteral("<SELEZIONARE UNA CATEGORIA>"));
    win::PlaceTwips(cboCategorie, 1140, 200, 4320, 315);
    Label2 = label(QStringLiteral("Indicatore"), fraInizio, "Label2");
    win::PlaceTwips(Label2, 120, 620, 1000, 255);
    cboIndicatori = new win::ListComboBox(fraInizio, true);
    cboIndicatori->setObjectName(QStringLiteral("cboIndicatori"));
    cboIndicatori->setPrompt(QStringLiteral("<SELEZIONARE UN INDICATORE>"));
    win::PlaceTwips(cboIndicatori, 1140, 580, 4320, 315);
    lblFonte = label(QStringLiteral("Fonte:"), fraInizio, "lblFonte");
    win::PlaceTwips(lblFonte, 120, 1020, 600, 255);
    lblFonteTxt = label(QString(), fraInizio, "lblFonteTxt");
    win::PlaceTwips(lblFonteTxt, 720, 1020, 2400, 255);
    lblAnno = label(QStringLiteral("Anno:"), fraInizio, "lblAnno");
    win::PlaceTwips(lblAnno, 3180, 1020, 540, 255);
    lblAnnoTxt = label(QString(), fraInizio, "lblAnnoTxt");
    win::PlaceTwips(lblAnnoTxt, 3720, 1020, 600, 255);
    cmdInfo = new QPushButton(QStringLiteral("Descrizione"), fraInizio);
    cmdInfo->setObjectName(QStringLiteral("cmdInfo"));
    win::PlaceTwips(cmdInfo, 4380, 960, 1080, 375);

    // Captions whole at any font, drop-downs as wide as their items.
    classify::AllargaDidascalia(*lblTema, lblTemaAttivo);
    classify::AllargaDidascalia(*lblTipoLegenda, cboTipoLegenda);
    classify::AllargaDidascalia(*lblCampo, cboCampo);
    classify::AllargaDidascalia(*chkAltriCampi, cboAltriCampi);
    classify::AllargaDidascalia(*lblRamp, cboRamp);
    classify::AllargaDidascalia(*lblSingoloSimbolo, ShapeClick1);
    classify::AllargaDidascalia(*Label1, cboCategorie);
    classify::AllargaDidascalia(*Label2, cboIndicatori);
    classify::AllargaDidascalia(*lblFonte, lblFonteTxt);
    classify::AllargaDidascalia(*lblAnno, lblAnnoTxt);
    for (win::ListComboBox* combo :
         {cboTipoLegenda, cboCampo, cboAltriCampi, cboRamp, cboCategorie, cboIndicatori})
        classify::TendinaIntera(*combo);
    classify::AllargaPulsante(*cmdInfo, {lblAnno, lblAnnoTxt}, lblFonteTxt);
    // The field lists' place depends on their longest item.
    for (win::ListComboBox* combo : {cboCampo, cboAltriCampi}) {
        QAbstractItemModel* model = combo->model();
        connect(model, &QAbstractItemModel::rowsInserted, this, [this] { larghezzaCampi(); });
        connect(model, &QAbstractItemModel::rowsRemoved, this, [this] { larghezzaCampi(); });
        connect(model, &QAbstractItemModel::modelReset, this, [this] { larghezzaCampi(); });
    }

    using F = frmClassificazione;
    connect(cboTipoLegenda, &win::ListComboBox::Click, this,
            [this] { evento(&F::cboTipoLegenda_Click); });
    connect(cboRamp, &win::ListComboBox::Click, this, [this] { evento(&F::cboRamp_Click); });
    connect(cboCampo, &win::ListComboBox::Click, this, [this] { evento(&F::cboCampo_Click); });
    connect(cboAltriCampi, &win::ListComboBox::Click, this,
            [this] { evento(&F::cboAltriCampi_Click); });
    connect(cboIndicatori, &win::ListComboBox::Click, this,
            [this] { evento(&F::cboIndicatori_Click); });
    connect(cboCategorie, &win::ListComboBox::Click, this,
            [this] { evento(&F::cboCategorie_Click); });
    cboCategorie->installEventFilter(this);
    cboIndicatori->installEventFilter(this);
    flxSimboli->viewport()->installEventFilter(this);
    connect(chkAltriCampi, &win::ListCheckBox::Click, this,
            [this] { evento(&F::chkAltriCampi_Click); });
    connect(chkOutline, &win::ListCheckBox::Click, this, [this] { evento(&F::chkOutline_Click); });
    connect(cmdRamp, &QPushButton::clicked, this, [this] { evento(&F::cmdRamp_Click); });
    connect(cmdInvertiColori, &QPushButton::clicked, this,
            [this] { evento(&F::cmdInvertiColori_Click); });
    connect(cmdClassifica, &QPushButton::clicked, this,
            [this] { evento(&F::cmdClassifica_Click); });
    connect(cmdInfo, &QPushButton::clicked, this, [this] { evento(&F::cmdInfo_Click); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { evento(&F::cmdOk_Click); });
    connect(cmdApply, &QPushButton::clicked, this, [this] { evento(&F::cmdApply_Click); });
    connect(flxSimboli, &grid::FlexGrid::Click, this, [this] { evento(&F::flxSimboli_Click); });
    connect(flxSimboli, &grid::FlexGrid::DblClick, this,
            [this] { evento(&F::flxSimboli_DblClick); });
    // The control's events are signals of its own library, reached by their signature.
    connect(ShapeClick1, SIGNAL(DblClick()), this, SLOT(onShapeDblClick()));
}

// --- events -----------------------------------------------------------------------------

void frmClassificazione::evento(void (frmClassificazione::*handler)()) {
    win::EseguiEvento([this, handler] { (this->*handler)(); }, annidati_);
}

bool frmClassificazione::eventFilter(QObject* watched, QEvent* event) {
    if (watched == flxSimboli->viewport() && event->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(event);
        const QString text = SuggerimentoGriglia(help->pos());
        if (text.isEmpty()) {
            QToolTip::hideText();
        } else {
            const QPoint cell = flxSimboli->cellAt(help->pos());
            QToolTip::showText(help->globalPos(), text, flxSimboli->viewport(),
                               flxSimboli->cellRect(cell.y(), cell.x()));
        }
        return true;
    }
    if (watched == cboCategorie && event->type() == QEvent::FocusOut)
        evento(&frmClassificazione::cboCategorie_LostFocus);
    // A list one can type in keeps Enter and Escape to itself; the window's keys come first.
    if ((watched == cboCategorie || watched == cboIndicatori) &&
        event->type() == QEvent::KeyPress &&
        !static_cast<QComboBox*>(watched)->view()->isVisible()) {
        const auto* key = static_cast<QKeyEvent*>(event);
        const bool ours = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter ||
                          key->key() == Qt::Key_Escape;
        if (ours && tastoFinestra(*key))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void frmClassificazione::onShapeDblClick() {
    evento(&frmClassificazione::ShapeClick1_DblClick);
}

void frmClassificazione::scegli(win::ListComboBox* list, int position) {
    {
        const win::EventiAnnidati::Dentro dentro(annidati_);
        list->setListIndex(position);
    }
    annidati_.Rilancia();
}

void frmClassificazione::spunta(win::ListCheckBox* box, int value) {
    {
        const win::EventiAnnidati::Dentro dentro(annidati_);
        box->setValue(value);
    }
    annidati_.Rilancia();
}

// --- opening ------------------------------------------------------------------------------

map::LayerObj& frmClassificazione::layerAttivo() const {
    return Principale().MapMain().Layers(TogliParentesi(Legenda::get().TemaAttivo));
}

void frmClassificazione::Form_Load() {
    const win::EventiAnnidati::Dentro dentro(annidati_);
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    FinestraPrincipale& main = Principale();

    RendererClassi.reset();
    RendererValori.reset();
    main.MapMain().window()->setEnabled(false);
    leg.ParametriIncompleti = false;
    leg.gColoreAperto = false;
    bolPrimaCategoria = true;

    cboRamp->Clear();
    for (const QString& name : kRampe)
        cboRamp->AddItem(name);
    cboRamp->hide();
    cboCategorie->setEnabled(false);
    cboIndicatori->setEnabled(false);
    cmdRamp->hide();
    cmdInvertiColori->hide();

    const QString tema = leg.TemaAttivo;
    const QString nome = TogliParentesi(tema);
    legend::LegendControl& legenda = main.MapLegend1();
    // The entry of the layer being edited (entry i shows map layer i), which the click that
    // came before the double-click has normally made the active one.
    const int voce = main.MapMain().Layers().indexOf(nome);
    lblTemaAttivo->setText(
        TogliParentesi(legenda.EntryCaption(voce >= 0 ? voce : legenda.ActiveEntry())).toUpper());

    cboTipoLegenda->Clear();
    cboTipoLegenda->AddItem(QStringLiteral("Singolo simbolo"));
    cboTipoLegenda->AddItem(QStringLiteral("Valori unici"));
    cboTipoLegenda->AddItem(QStringLiteral("Colori graduati"));

    RipristinaTemaIni(tema);
    leg.TipoLegenda = QString::number(ini::get().intTipoClassificazione);

    const bool montana = TemaComunitaMontana(nome);
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    const auto setTop = [&](QWidget* w, double top) { w->move(w->x(), y(top)); };
    if (montana) {
        fraInizio->show();
        setTop(fraAltreClassificazioni, 2430);
        setTop(fraSingoloSimbolo, 2610);
        for (QWidget* b : {static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdCancel),
                           static_cast<QWidget*>(cmdApply)})
            setTop(b, 6885);
        lblCampo->hide();
        cboCampo->hide();
        chkAltriCampi->show();
        cboAltriCampi->show();
        try {
            riempiCategorie();
        } catch (const AppError& e) {
            if (!DatabaseAppoggio::ErroreBloccato(e.number()))
                throw;
            DatabaseAppoggio::MostraBloccato();
        }
    } else {
        fraInizio->hide();
        setTop(fraAltreClassificazioni, 990);
        setTop(fraSingoloSimbolo, 990);
        fraClassificazione->resize(fraClassificazione->width(), y(7410 - 1575));
        for (QWidget* b : {static_cast<QWidget*>(cmdOk), static_cast<QWidget*>(cmdCancel),
                           static_cast<QWidget*>(cmdApply)})
            setTop(b, 5250);
        setFixedSize(width(), fraClassificazione->height() + y(95));
        lblCampo->show();
        cboCampo->show();
        cboAltriCampi->hide();
        chkAltriCampi->hide();
    }

    map::LayerObj& layer = layerAttivo();
    lblTipoPunto->hide();
    lblTipoPoligono->hide();
    lblTipoLinea->hide();
    const int type = layer.Symbol().SymbolType;
    (type == 0 ? lblTipoPunto : type == 1 ? lblTipoLinea : lblTipoPoligono)->show();

    if (mp.bolEditorLegenda) {
        intestazioneGriglia();
        if (leg.TipoLegenda == QLatin1String("0")) {
            dipingiAnteprima(layer);
            scegli(cboTipoLegenda, 0);
        } else if (leg.TipoLegenda == QLatin1String("1")) {
            scegli(cboTipoLegenda, 1);
        } else if (leg.TipoLegenda == QLatin1String("2")) {
            scegli(cboTipoLegenda, 2);
        }
        cmdOk->setEnabled(false);
    }
    mp.bolEditorLegenda = false;

    if (cboTipoLegenda->Text() == QLatin1String("Singolo simbolo")) {
        fraAltreClassificazioni->hide();
    } else {
        fraAltreClassificazioni->show();
        if (flxSimboli->Rows() > 2) {
            cboRamp->setEnabled(true);
            cmdRamp->setEnabled(true);
            cmdInvertiColori->setEnabled(true);
        }
    }
    adattaColonneGriglia();
    fotografia();
    loaded_ = true;
}

// The opening's preview of a single symbol, from the layer's symbol.
void frmClassificazione::dipingiAnteprima(const map::LayerObj& layer) {
    if (!shape)
        return;
    const map::SymbolObj& s = layer.Symbol();
    Legenda& leg = Legenda::get();
    switch (s.SymbolType) {
    case 0:
        shape->SetFillStyle(0);
        shape->SetFillColor(fennic::OleColor(s.Color));
        shape->SetBackColor(fennic::OleColor(s.Color));
        shape->SetBorderColor(qint32(s.OutlineColor));
        break;
    case 1:
        shape->SetFillStyle(0);
        shape->SetBorderColor(qint32(s.OutlineColor));
        shape->SetBackColor(fennic::OleColor(s.Color));
        shape->SetFillColor(fennic::OleColor(s.Color));
        break;
    case 2:
        leg.gStileBordo = s.Outline ? 1 : 0;
        if (s.Style > 0) {
            shape->SetBackColor(fennic::OleColor(ModPendova::get().gColoreSfondo));
            shape->SetFillStyle(qint16(s.Style));
            shape->SetFillColor(fennic::OleColor(s.Color));
            if (leg.gStileBordo == 1) {
                shape->SetBorderColor(qint32(s.OutlineColor));
                shape->SetBorderStyle(1);
            } else {
                shape->SetBorderStyle(0);
            }
        } else {
            shape->SetBackColor(fennic::OleColor(s.Color));
            shape->SetFillStyle(0);
            shape->SetFillColor(fennic::OleColor(s.Color));
            if (s.Outline) {
                shape->SetBorderStyle(1);
                shape->SetBorderColor(qint32(s.OutlineColor));
            } else {
                shape->SetBorderStyle(0);
            }
        }
        break;
    default:
        break;
    }
}

void frmClassificazione::riempiCategorie() {
    auto db = DatabaseAppoggio::Apri();
    data::Recordset rs = db->openQuery(QStringLiteral("qryTutteCategorie"));
    if (rs.recordCount() == 0)
        return;
    arrCategorie.clear();
    for (rs.moveFirst(); !rs.eof(); rs.moveNext()) {
        std::array<QString, 3> row;
        for (int c = 0; c < 3 && c < rs.fieldCount(); ++c)
            row[size_t(c)] = rs.text(c);
        arrCategorie.push_back(row);
        cboCategorie->AddItem(row[1]);
    }
    cboCategorie->ShowPrompt();
    ModPendova& mp = ModPendova::get();
    const QString code = mp.strCodiceCategoria;
    if (!code.isEmpty() && code != QLatin1String("00") && !cboAltriCampi->isEnabled()) {
        const int position = code.toInt() - 1;
        if (position >= 0 && position < cboCategorie->ListCount()) {
            scegli(cboCategorie, position);
            RipristinaTemaIni(Legenda::get().TemaAttivo);
        }
    } else {
        cboCategorie->ShowPrompt();
    }
    mp.intIndiceCategoria = cboCategorie->ListIndex();
}

// The class colours and the kind of drawing in force, for the closing.
void frmClassificazione::fotografia() {
    Legenda& leg = Legenda::get();
    auto colours = [this, &leg](int n) {
        leg.ColoriClassi.assign(size_t(n + 1), 0);
        for (int k = 0; k < n && 2 * k + 2 < flxSimboli->Rows(); ++k)
            leg.ColoriClassi[size_t(k)] = flxSimboli->CellBackColorAt(2 * k + 2, 1);
    };
    if (leg.UsaRendererClassi) {
        colours(rendererClassi().BreakCount());
        const int t = leg.TipoLegenda.toInt();
        if (t == 1)
            Tag = QStringLiteral("VR");
        else if (t == 2)
            Tag = QStringLiteral("QUANTILE");
        else if (t == 3)
            Tag = QStringLiteral("REGOLARI");
        else if (t == 4 || t == 5)
            Tag = QStringLiteral("PERSONALI");
    } else if (leg.UsaRendererValori) {
        colours(rendererValori().ValueCount());
        Tag = QStringLiteral("VR");
    } else {
        leg.ColoriClassi.assign(2, 0);
        leg.ColoriClassi[0] = layerAttivo().Symbol().Color;
        Tag = QStringLiteral("UNICO");
    }
}

map::BreaksRenderer& frmClassificazione::rendererClassi() {
    if (!RendererClassi)
        RendererClassi = std::make_shared<map::BreaksRenderer>();
    return *RendererClassi;
}

map::ValuesRenderer& frmClassificazione::rendererValori() {
    if (!RendererValori)
        RendererValori = std::make_shared<map::ValuesRenderer>();
    return *RendererValori;
}

// --- window events ---------------------------------------------------------------------------

void frmClassificazione::Form_Resize() {
    if (windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    win::CentraSulloSchermo(*this);
}

void frmClassificazione::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isVisible())
        Form_Resize();
}

void frmClassificazione::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    Form_Resize();
}

// "Chiudi" is the default button: Enter closes the editor wherever the focus is, unless it is
// on another button, which Enter then presses. Escape works as the close box.
bool frmClassificazione::tastoFinestra(const QKeyEvent& event) {
    if (event.modifiers() != Qt::NoModifier && event.modifiers() != Qt::KeypadModifier)
        return false;
    const int key = event.key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
        auto* focused = qobject_cast<QPushButton*>(focusWidget());
        QPushButton* button = focused && focused->isVisible() ? focused : cmdApply;
        if (button->isEnabled() && button->isVisible())
            button->click();
        return true;
    }
    if (key == Qt::Key_Escape) {
        close();
        return true;
    }
    return false;
}

void frmClassificazione::keyPressEvent(QKeyEvent* event) {
    if (tastoFinestra(*event)) {
        event->accept();
        return;
    }
    QWidget::keyPressEvent(event);
}

void frmClassificazione::closeEvent(QCloseEvent* event) {
    if (unloaded_) {
        event->accept();
        return;
    }
    int cancel = 0;
    {
        // The handlers the unload fires keep their errors; its own is shown at once.
        const win::EventiAnnidati::Dentro dentro(annidati_);
        win::EseguiEvento([&] { Form_Unload(cancel); });
    }
    if (cancel != 0) {
        event->ignore();
        return;
    }
    unloaded_ = true;
    dimentica();
    event->accept();
    hide();
    deleteLater();
}

void frmClassificazione::dimentica() {
    // The symbol windows work on this window: they go with it.
    Unload_frmModFlx();
    Unload_frmColore();
    instance().forget(this);
    if (EditorLegendaSeAperto() == servizi_.get())
        RegistraEditorLegenda(nullptr);
}

void frmClassificazione::Unload() {
    if (unloaded_)
        return;
    if (!loaded_) {
        chiusuraPulita();
        return;
    }
    close();
}

} // namespace pdv
