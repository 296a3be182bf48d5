#include "printing/frmModMappa.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>

#include "platform/base/AppError.h"
#include "platform/win/ColorFontDialog.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "printing/frmStampaNew.h"
#include "printing/modStampa.h"

namespace pdv {
namespace {

win::SingleWindow<class frmModMappa>& instance() {
    static win::SingleWindow<class frmModMappa> window;
    return window;
}

} // namespace

class frmModMappa& frmModMappa() {
    return instance().get([](class frmModMappa& dialog) { dialog.Form_Load(); });
}

class frmModMappa* frmModMappaLoaded() {
    return instance().loaded();
}

void Unload_frmModMappa() {
    instance().unload();
}

frmModMappa::frmModMappa(QWidget* owner)
    : QDialog(owner ? owner : static_cast<QWidget*>(frmStampaNewLoaded())) {
    setObjectName(QStringLiteral("frmModMappa"));
    setWindowTitle(QStringLiteral("Proprietà"));
    setModal(true);
    Frame1 = new QGroupBox(this);
    Frame1->setObjectName(QStringLiteral("Frame1"));
    win::PlaceTwips(Frame1, 15, 0, 4335, 1815);
    Label1 = new QLabel(QStringLiteral("Modifica:"), Frame1);
    Label1->setObjectName(QStringLiteral("Label1"));
    win::PlaceTwips(Label1, 120, 240, 840, 255);
    cboTipo = new QComboBox(Frame1);
    cboTipo->setObjectName(QStringLiteral("cboTipo"));
    win::PlaceTwips(cboTipo, 960, 180, 2415, 315);
    for (int i = 0; i < 2; ++i) {
        fraTesto[size_t(i)] = new QFrame(Frame1);
        fraTesto[size_t(i)]->setObjectName(QStringLiteral("fraTesto%1").arg(i));
        fraTesto[size_t(i)]->setAutoFillBackground(true);
        win::PlaceTwips(fraTesto[size_t(i)], 120, 600, 3375, 1095);
    }
    txtTitolo = new QLineEdit(fraTesto[0]);
    txtTitolo->setObjectName(QStringLiteral("txtTitolo"));
    win::PlaceTwips(txtTitolo, 120, 120, 3135, 315);
    txtNomeTema = new QLineEdit(fraTesto[1]);
    txtNomeTema->setObjectName(QStringLiteral("txtNomeTema"));
    win::PlaceTwips(txtNomeTema, 120, 120, 3135, 315);
    txtLegenda = new QLineEdit(fraTesto[1]);
    txtLegenda->setObjectName(QStringLiteral("txtLegenda"));
    win::PlaceTwips(txtLegenda, 120, 600, 3135, 315);
    cmdFont = new QPushButton(Frame1);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdFont->setIcon(win::IconaSceltaCarattere());
    cmdFont->setToolTip(QStringLiteral("Carattere"));
    win::PlaceTwips(cmdFont, 3615, 660, 495, 435);
    cmdColore = new QPushButton(Frame1);
    cmdColore->setObjectName(QStringLiteral("cmdColore"));
    cmdColore->setIcon(win::IconaSceltaColore());
    cmdColore->setToolTip(QStringLiteral("Colore"));
    win::PlaceTwips(cmdColore, 3615, 1155, 495, 435);
    Frame2 = new QGroupBox(QStringLiteral("Inserisci "), this);
    Frame2->setObjectName(QStringLiteral("Frame2"));
    win::PlaceTwips(Frame2, 15, 1860, 2055, 615);
    Check1 = new QCheckBox(QStringLiteral("Nord"), Frame2);
    Check1->setObjectName(QStringLiteral("Check1"));
    win::PlaceTwips(Check1, 120, 270, 855, 255);
    Check2 = new QCheckBox(QStringLiteral("Scala"), Frame2);
    Check2->setObjectName(QStringLiteral("Check2"));
    win::PlaceTwips(Check2, 1080, 270, 855, 255);
    cmdOk = new QPushButton(QStringLiteral("&OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    win::PlaceTwips(cmdOk, 2175, 2040, 1035, 375);
    cmdAnnulla = new QPushButton(QStringLiteral("&Esci"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    win::PlaceTwips(cmdAnnulla, 3300, 2040, 1035, 375);
    setFixedSize(win::TwipsToPixelsX(4365, this), win::TwipsToPixelsY(2505, this));

    connect(cboTipo, &QComboBox::currentIndexChanged, this,
            [this] { run(&frmModMappa::cboTipo_Click); });
    connect(cmdFont, &QPushButton::clicked, this, [this] { run(&frmModMappa::cmdFont_Click); });
    connect(cmdColore, &QPushButton::clicked, this, [this] { run(&frmModMappa::cmdColore_Click); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { run(&frmModMappa::cmdOk_Click); });
    connect(cmdAnnulla, &QPushButton::clicked, this,
            [this] { run(&frmModMappa::cmdAnnulla_Click); });
}

frmModMappa::~frmModMappa() {
    instance().forget(this);
}

void frmModMappa::run(void (frmModMappa::*handler)()) {
    win::EseguiEvento([this, handler] { (this->*handler)(); });
}

void frmModMappa::Form_Load() {
    cboTipo->addItem(QStringLiteral("Titolo"));
    cboTipo->addItem(QStringLiteral("Titolo / Nome Legenda"));
    cboTipo->setCurrentIndex(0);
    cboTipo_Click();
    // The switches open as the page has them, so that changing a title alone keeps them.
    Check1->setChecked(modStampa::get().blnNord);
    Check2->setChecked(modStampa::get().blnScala);
}

void frmModMappa::Form_Resize() {
    win::CentraSulloSchermo(*this);
}

void frmModMappa::cboTipo_Click() {
    const int k = cboTipo->currentIndex();
    if (k < 0 || k > 1)
        return;
    davanti_ = k;
    fraTesto[size_t(k)]->raise();
}

void frmModMappa::cmdColore_Click() {
    // A cancelled colour dialog changes nothing.
    const win::ColorDialogResult chosen =
        win::ShowColorDialog(modStampa::get().lngColoreTitoloMappa);
    if (chosen.accepted)
        modStampa::get().lngColoreTitoloMappa = chosen.color;
}

void frmModMappa::cmdFont_Click() {
    try {
        modStampa& s = modStampa::get();
        const win::FontDialogResult chosen = win::ShowFontDialog(s.fntTitoloMappa);
        if (!chosen.accepted)
            return; // a cancelled font dialog changes nothing
        s.fntTitoloMappa.face = chosen.font.face;
        s.fntTitoloMappa.size = chosen.font.size;
        s.fntTitoloMappa.bold = chosen.font.bold;
        s.fntTitoloMappa.italic = chosen.font.italic;
        s.fntTitoloMappa.underline = chosen.font.underline;
    } catch (const AppError& e) {
        if (e.number() == err::NoFonts)
            win::MsgBox(QStringLiteral("Non è installato alcun font nel sistema"),
                        win::mb::Exclamation, QStringLiteral("Pendova"));
        // Any other failure of the font step ends it without a word; the dialog stays.
    }
}

void frmModMappa::cmdOk_Click() {
    {
        const win::HourglassPointer hourglass;
        modStampa& s = modStampa::get();
        const int mode = cboTipo->currentIndex();
        if (mode == 0 || mode == 1) {
            const QLineEdit* titolo = mode == 0 ? txtTitolo : txtNomeTema;
            if (!titolo->text().isEmpty())
                s.strTitoloMappa = titolo->text();
            if (!txtLegenda->text().isEmpty())
                s.strTitoloLegenda = txtLegenda->text();
            s.blnNord = Check1->isChecked();
            s.blnScala = Check2->isChecked();
            try {
                if (class frmStampaNew* page = frmStampaNewLoaded())
                    page->DoGraphics();
            } catch (...) {
                Unload();
                throw;
            }
        }
    }
    Unload();
}

void frmModMappa::cmdAnnulla_Click() {
    Unload();
}

void frmModMappa::Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    instance().forget(this);
    if (isVisible())
        done(QDialog::Rejected);
    hide();
    deleteLater();
}

void frmModMappa::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmModMappa::showEvent(QShowEvent* event) {
    QDialog::showEvent(event);
    Form_Resize();
}

void frmModMappa::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void frmModMappa::reject() {
    Unload();
}

} // namespace pdv
