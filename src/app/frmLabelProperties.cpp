#include "app/frmLabelProperties.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <algorithm>
#include <optional>

#include "app/ModFontLister.h"
#include "app/TextBox.h"
#include "app/frmFont.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/preview/PreviewDocument.h"
#include "platform/base/AppError.h"
#include "platform/win/ColorFontDialog.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "services/Comandi.h"
#include "services/FinestraPrincipale.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/NumeriLocali.h"
#include "services/Utility.h"

namespace pdv {
namespace {

win::SingleWindow<class frmLabelProperties>& instance() {
    static win::SingleWindow<class frmLabelProperties> window;
    return window;
}

const QString kCifre = QStringLiteral("0123456789");

// The main window is the window that holds the map.
QWidget* finestraPrincipale() {
    FinestraPrincipale* p = PrincipaleSeEsiste();
    return p ? p->MapMain().window() : nullptr;
}

bool haEtichette(const map::LayerObj& layer) {
    const QString field = layer.LabelField();
    // Removing labels names the hidden column in small letters; either spelling means none.
    return !field.isEmpty() && field.compare(QLatin1String("DUMMY"), Qt::CaseInsensitive) != 0;
}

std::optional<double> numero(const QString& text) {
    if (text.trimmed().isEmpty())
        return std::nullopt;
    try {
        return LeggiNumero(text);
    } catch (const AppError&) {
        return std::nullopt;
    }
}

} // namespace

// --- the single instance ------------------------------------------------------------------

class frmLabelProperties& frmLabelProperties() {
    return instance().get([](class frmLabelProperties& window) { window.Form_Load(); });
}

bool frmLabelPropertiesLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmLabelProperties() {
    instance().unload();
}

// --- the window -------------------------------------------------------------------------

frmLabelProperties::frmLabelProperties() {
    setObjectName(QStringLiteral("frmLabelProperties"));
    setWindowTitle(QStringLiteral("Etichette"));
    setModal(false);
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    setFixedSize(x(4560), y(4080));

    lblTemaAttivo = new QLabel(QStringLiteral("Tema attivo: "), this);
    lblTemaAttivo->setObjectName(QStringLiteral("lblTemaAttivo"));
    // The caption whole, its blank included, however wide the font draws it; the layer's
    // name follows it.
    const int captionWidth = std::max(
        x(1080), lblTemaAttivo->fontMetrics().horizontalAdvance(lblTemaAttivo->text()) + 2);
    lblTemaAttivo->setGeometry(x(120), y(150), captionWidth, y(255));
    lblTema = new QLabel(this);
    lblTema->setObjectName(QStringLiteral("lblTema"));
    // The small face of the layer name, drawn by the font that stands for it here rather than
    // by whatever the font system picks for a name it lacks.
    QFont small(preview::DrawnFace(QStringLiteral("Small Fonts")));
    small.setPointSizeF(7);
    lblTema->setFont(small);
    const int temaLeft = std::max(x(1200), x(120) + captionWidth);
    lblTema->setGeometry(temaLeft, y(150), x(4440) - temaLeft, y(255));
    lblTema->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    lblTemaAttivo->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);

    fraSelect = new QGroupBox(QStringLiteral("Seleziona campo:"), this);
    fraSelect->setObjectName(QStringLiteral("fraSelect"));
    fraSelect->setGeometry(x(120), y(480), x(4320), y(795));
    cboCampoLabel = new QComboBox(fraSelect);
    cboCampoLabel->setObjectName(QStringLiteral("cboCampoLabel"));
    cboCampoLabel->setGeometry(x(120), y(330), x(4080), y(330));

    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    Frame1->setGeometry(x(120), y(1380), x(4320), y(1980));
    lblRotate = new QLabel(QStringLiteral("Angolo di rotazione"), Frame1);
    lblRotate->setObjectName(QStringLiteral("lblRotate"));
    lblRotate->setGeometry(x(180), y(300), x(1920), y(255));
    txtRotation = new QLineEdit(Frame1);
    txtRotation->setObjectName(QStringLiteral("txtRotation"));
    txtRotation->setGeometry(x(2160), y(255), x(915), y(330));
    lblLabelHeight = new QLabel(QStringLiteral("Altezza etichette"), Frame1);
    lblLabelHeight->setObjectName(QStringLiteral("lblLabelHeight"));
    lblLabelHeight->setGeometry(x(180), y(780), x(1920), y(255));
    txtLabelHeight = new QLineEdit(Frame1);
    txtLabelHeight->setObjectName(QStringLiteral("txtLabelHeight"));
    txtLabelHeight->setGeometry(x(2160), y(735), x(915), y(330));
    UpDwnEtichette = new UpDown(Frame1);
    UpDwnEtichette->setObjectName(QStringLiteral("UpDwnEtichette"));
    UpDwnEtichette->setGeometry(x(3075), y(735), x(255), y(330));

    cmdColor = new QPushButton(Frame1);
    cmdColor->setObjectName(QStringLiteral("cmdColor"));
    cmdColor->setIcon(win::IconaSceltaColore());
    cmdColor->setToolTip(QStringLiteral("Colore delle etichette"));
    cmdColor->setGeometry(x(2160), y(1275), x(555), y(495));
    cmdFont = new QPushButton(Frame1);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdFont->setIcon(win::IconaSceltaCarattere());
    cmdFont->setToolTip(QStringLiteral("Tipo di carattere"));
    cmdFont->setGeometry(x(2775), y(1275), x(555), y(495));

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(x(840), y(3540), x(1215), y(375));
    cmdOk->setDefault(true);
    cmdCancel = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    cmdCancel->setGeometry(x(2505), y(3540), x(1215), y(375));

    txtRotation->installEventFilter(this);
    txtLabelHeight->installEventFilter(this);
    connect(cmdOk, &QPushButton::clicked, this, [this] { run(&frmLabelProperties::cmdOk_Click); });
    connect(cmdCancel, &QPushButton::clicked, this,
            [this] { run(&frmLabelProperties::cmdCancel_Click); });
    connect(cmdColor, &QPushButton::clicked, this,
            [this] { run(&frmLabelProperties::cmdColor_Click); });
    connect(cmdFont, &QPushButton::clicked, this,
            [this] { run(&frmLabelProperties::cmdFont_Click); });
    connect(UpDwnEtichette, &UpDown::UpClick, this,
            [this] { run(&frmLabelProperties::UpDwnEtichette_UpClick); });
    connect(UpDwnEtichette, &UpDown::DownClick, this,
            [this] { run(&frmLabelProperties::UpDwnEtichette_DownClick); });
}

frmLabelProperties::~frmLabelProperties() {
    instance().forget(this);
    Form_Unload();
}

// Qt gives a slot no way to pass an error on: the user reads it instead.
void frmLabelProperties::run(void (frmLabelProperties::*handler)()) {
    win::EseguiEvento([this, handler] { (this->*handler)(); });
}

void frmLabelProperties::Form_Load() {
    win::HourglassPointer hourglass;
    FinestraPrincipale& w = Principale();
    const int i = w.MapLegend1().ActiveEntry();
    map::LayerObj& layer = w.MapMain().Layers(i);
    strNomeTema = layer.Name();
    const map::StringList fields = layer.Fields();
    const QString family = ChiaveFamigliaCampi(Legenda::get().TemaAttivo);
    const TabellaStrutture& strutture = ModPendova::get().arrStrutture;

    // The caption each offered field is listed under.
    const auto voce = [&](const QString& field) {
        return DidascaliaCampo(field, family, strutture);
    };

    cboCampoLabel->clear();
    for (long j = 2; j < fields.Count(); ++j) {
        const QString field = fields.ItemAt(j);
        if (DescrizioneCampo(field, family, strutture) == QLatin1String("DUMMY"))
            continue;
        cboCampoLabel->addItem(voce(field));
    }
    cboCampoLabel->setCurrentIndex(cboCampoLabel->count() > 0 ? 0 : -1);

    lblTema->setText(TogliParentesi(w.MapLegend1().EntryCaption(i)));

    if (haEtichette(layer)) {
        txtRotation->setText(TestoNumero(layer.LabelRotation()));
        txtLabelHeight->setText(TestoNumero(layer.LabelHeight() / 250));
        const QString wanted = voce(layer.LabelField()).toUpper();
        for (int k = 0; k < cboCampoLabel->count(); ++k) {
            if (cboCampoLabel->itemText(k).toUpper() == wanted) {
                cboCampoLabel->setCurrentIndex(k);
                break;
            }
        }
    } else {
        txtRotation->setText(QStringLiteral("0"));
        txtLabelHeight->setText(QStringLiteral("30"));
    }
}

bool frmLabelProperties::valoriValidi() const {
    return numero(txtRotation->text()) && numero(txtLabelHeight->text());
}

void frmLabelProperties::cmdOk_Click() {
    // Nothing changes until both values are usable: a refused OK must leave the old labels.
    if (!valoriValidi()) {
        win::MsgBox(QStringLiteral("Bisogna inserire un valore valido"), win::mb::Information,
                    QStringLiteral("Pendova"));
        return;
    }
    win::HourglassPointer hourglass;
    FinestraPrincipale& w = Principale();
    w.AbilitaPulsante(QStringLiteral("nolabel"), true);
    w.AbilitaComando(QStringLiteral("mnuElimEtichette"), true);
    Utility::get().bolProgettoModificato = true;
    if (haEtichette(w.MapMain().Layers(strNomeTema)))
        EliminaEtichette(strNomeTema);
    SetLabelProperties();
}

void frmLabelProperties::SetLabelProperties() {
    FinestraPrincipale& w = Principale();
    map::LayerObj& layer = w.MapMain().Layers(strNomeTema);
    const QString tema = strNomeTema;

    layer.setLabelFont(ModFontLister::get().gFontEtichette);
    QString impostazioni = layer.LabelFont() + QLatin1Char('^');

    const auto angolo = numero(txtRotation->text());
    if (!angolo) {
        win::MsgBox(QStringLiteral("Bisogna inserire un valore valido"), win::mb::Information,
                    QStringLiteral("Pendova"));
        return;
    }
    layer.setLabelRotation(*angolo);
    impostazioni += TestoNumero(layer.LabelRotation()) + QLatin1Char('^');

    const auto altezza = numero(txtLabelHeight->text());
    if (!altezza) {
        win::MsgBox(QStringLiteral("Bisogna inserire un valore valido"), win::mb::Information,
                    QStringLiteral("Pendova"));
        return;
    }
    layer.setLabelHeight(*altezza * 250);
    impostazioni += TestoNumero(layer.LabelHeight()) + QLatin1Char('^');

    layer.setLabelColor(dlgFontColore.Color);
    impostazioni += QString::number(layer.LabelColor()) + QLatin1Char('^');

    // The list shows captions of the layer's family; the field is found under the same family.
    layer.setLabelField(CodiceCampo(cboCampoLabel->currentText(),
                                    ChiaveFamigliaCampi(Legenda::get().TemaAttivo),
                                    ModPendova::get().arrStrutture));
    impostazioni += layer.LabelField() + QLatin1Char('^');

    Utility& u = Utility::get();
    ++u.intChiaveEtichetta;
    u.colTemiLabel.Add(TemaLabel{tema}, QString::number(u.intChiaveEtichetta));

    Unload();

    ScriviLabelIni(tema, true, impostazioni);
    w.MapMain().Refresh();
    w.AbilitaPulsante(QStringLiteral("nolabel"), true);
    w.AbilitaComando(QStringLiteral("mnuElimEtichette"), true);
}

void frmLabelProperties::cmdCancel_Click() {
    Unload();
}

void frmLabelProperties::cmdColor_Click() {
    dlgFontColore.Color = win::ShowColorDialog(dlgFontColore.Color).color;
}

void frmLabelProperties::cmdFont_Click() {
    win::ShowOwned(frmFont(), this);
    setEnabled(false);
}

void frmLabelProperties::txtRotation_KeyPress(int& KeyAscii) {
    KeyAscii = FiltraTasto(KeyAscii, kCifre, true);
}

void frmLabelProperties::txtLabelHeight_KeyPress(int& KeyAscii) {
    KeyAscii = FiltraTasto(KeyAscii, kCifre, true);
}

void frmLabelProperties::UpDwnEtichette_UpClick() {
    const QString text = txtLabelHeight->text();
    if (text.trimmed().isEmpty()) {
        txtLabelHeight->setText(QStringLiteral("1"));
        return;
    }
    if (const auto n = numero(text))
        txtLabelHeight->setText(TestoNumero(*n + 1));
}

void frmLabelProperties::UpDwnEtichette_DownClick() {
    if (const auto n = numero(txtLabelHeight->text()); n && *n > 1)
        txtLabelHeight->setText(TestoNumero(*n - 1));
}

bool frmLabelProperties::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress &&
        (watched == txtRotation || watched == txtLabelHeight)) {
        int code = app::CodiceTasto(*static_cast<QKeyEvent*>(event));
        if (code < 0)
            return false; // editing and moving about the box, copy and paste: no character
        if (watched == txtRotation)
            txtRotation_KeyPress(code);
        else
            txtLabelHeight_KeyPress(code);
        return code == 0;
    }
    return QDialog::eventFilter(watched, event);
}

void frmLabelProperties::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmLabelProperties::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    // The font chooser belongs to this dialog and goes with it.
    Unload_frmFont();
    if (QWidget* main = finestraPrincipale())
        main->setEnabled(true);
}

void frmLabelProperties::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void frmLabelProperties::reject() {
    Unload();
}

} // namespace pdv
