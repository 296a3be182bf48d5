#include "classification/frmTipoClassificazione.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QWindow>

#include "classification/AdattaTesti.h"
#include "classification/ClassBreaks.h"
#include "classification/frmClassificazione.h"
#include "platform/grid/FlexGrid.h"
#include "platform/base/AppError.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/ListComboBox.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiTemi.h"
#include "services/RipristinoLegenda.h"
#include "services/Utility.h"

namespace pdv {
namespace {

win::SingleWindow<class frmTipoClassificazione>& instance() {
    static win::SingleWindow<class frmTipoClassificazione> window;
    return window;
}

const QString kNessuno = QStringLiteral("< NESSUNO >");

} // namespace

class frmTipoClassificazione& frmTipoClassificazione() {
    return instance().get([](class frmTipoClassificazione& w) { w.Form_Load(); });
}

bool frmTipoClassificazioneLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmTipoClassificazione() {
    instance().unload();
}

frmTipoClassificazione::frmTipoClassificazione() {
    setObjectName(QStringLiteral("frmTipoClassificazione"));
    setWindowTitle(QStringLiteral("Classificazione"));
    setModal(false);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    setFixedSize(x(3900), y(1900));

    lblNumClassi = new QLabel(QStringLiteral("Numero di classi:"), this);
    lblNumClassi->setObjectName(QStringLiteral("lblNumClassi"));
    win::PlaceTwips(lblNumClassi, 120, 180, 1500, 255);
    cboNumClassi = new win::ListComboBox(this);
    cboNumClassi->setObjectName(QStringLiteral("cboNumClassi"));
    win::PlaceTwips(cboNumClassi, 1680, 140, 2040, 315);
    lblClassificazione = new QLabel(QStringLiteral("Tipo:"), this);
    lblClassificazione->setObjectName(QStringLiteral("lblClassificazione"));
    win::PlaceTwips(lblClassificazione, 120, 660, 1500, 255);
    cboClassificazione = new win::ListComboBox(this);
    cboClassificazione->setObjectName(QStringLiteral("cboClassificazione"));
    win::PlaceTwips(cboClassificazione, 1680, 620, 2040, 315);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    win::PlaceTwips(cmdOk, 1380, 1260, 1095, 375);
    cmdCancel = new QPushButton(QStringLiteral("Annulla"), this);
    cmdCancel->setObjectName(QStringLiteral("cmdCancel"));
    win::PlaceTwips(cmdCancel, 2625, 1260, 1095, 375);
    classify::AllargaDidascalia(*lblNumClassi, cboNumClassi);
    classify::AllargaDidascalia(*lblClassificazione, cboClassificazione);
    classify::TendinaIntera(*cboNumClassi);
    classify::TendinaIntera(*cboClassificazione);
    setTabOrder(cboNumClassi, cboClassificazione);
    setTabOrder(cboClassificazione, cmdOk);
    setTabOrder(cmdOk, cmdCancel);

    cboClassificazione->installEventFilter(this);
    cboNumClassi->installEventFilter(this);
    using F = frmTipoClassificazione;
    connect(cboClassificazione, &win::ListComboBox::Click, this,
            [this] { evento(&F::cboClassificazione_Click); });
    connect(cmdOk, &QPushButton::clicked, this, [this] { evento(&F::cmdOk_Click); });
    connect(cmdCancel, &QPushButton::clicked, this, [this] { evento(&F::cmdCancel_Click); });

    // Owned by the legend editor: it stays above the editor, which stays usable.
    if (frmClassificazioneLoaded()) {
        QWidget& editor = frmClassificazione();
        editor.winId();
        winId();
        if (windowHandle() && editor.windowHandle())
            windowHandle()->setTransientParent(editor.windowHandle());
    }
}

frmTipoClassificazione::~frmTipoClassificazione() {
    instance().forget(this);
}

void frmTipoClassificazione::evento(void (frmTipoClassificazione::*handler)()) {
    win::EseguiEvento([this, handler] { (this->*handler)(); });
}

void frmTipoClassificazione::Form_Load() {
    cboClassificazione->Clear();
    cboClassificazione->AddItem(QStringLiteral("Quantile"));
    cboClassificazione->AddItem(QStringLiteral("Intervalli regolari"));
    cboNumClassi->Clear();
    for (int i = classify::kMinClasses; i <= classify::kMaxClasses; ++i)
        cboNumClassi->AddItem(QString::number(i));

    const int rows = frmClassificazioneLoaded() ? frmClassificazione().flxSimboli->Rows() : 2;
    cboNumClassi->setListIndex(classify::ClassCountPreselection(rows));

    const QString tipo = Legenda::get().TipoLegenda;
    if (tipo == QLatin1String("2") || tipo == QLatin1String("4"))
        cboClassificazione->setListIndex(0);
    else if (tipo == QLatin1String("3"))
        cboClassificazione->setListIndex(1);
    // "OK" classes only by a method: with none chosen it would empty the grid for nothing.
    cmdOk->setEnabled(cboClassificazione->ListIndex() >= 0);
}

void frmTipoClassificazione::cboClassificazione_Click() {
    cmdOk->setEnabled(cboClassificazione->ListIndex() >= 0);
}

void frmTipoClassificazione::cboClassificazione_KeyPress(int& KeyAscii) {
    KeyAscii = FiltraTasto(KeyAscii, QStringLiteral("0123456789"), true);
}

void frmTipoClassificazione::cboNumClassi_KeyDown(int KeyCode, int Shift) {
    (void)Shift;
    if (KeyCode == 13 && cboNumClassi->ListIndex() >= 0)
        cboNumClassi->AddItem(cboNumClassi->Text());
}

bool frmTipoClassificazione::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        if (watched == cboClassificazione && !key->text().isEmpty()) {
            int ascii = key->text().at(0).unicode();
            if (key->key() == Qt::Key_Backspace)
                ascii = 8;
            if (ascii >= 32 || ascii == 8) {
                cboClassificazione_KeyPress(ascii);
                if (ascii == 0)
                    return true;
            }
        } else if (watched == cboNumClassi &&
                   (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)) {
            try {
                cboNumClassi_KeyDown(13, int(key->modifiers() >> 25));
            } catch (const std::exception&) {
            }
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}

void frmTipoClassificazione::cmdOk_Click() {
    const int method = cboClassificazione->ListIndex();
    if (method < 0 || cboNumClassi->ListIndex() < 0)
        return;
    Legenda& leg = Legenda::get();
    ModPendova& mp = ModPendova::get();
    leg.TipoLegenda = QString::number(method + 2);
    const int richieste = cboNumClassi->Text().toInt();
    mp.NumClassi = richieste;

    class frmClassificazione& editor = frmClassificazione();
    editor.resetGriglia(QStringLiteral("Simbolo"));
    win::HourglassPointer hourglass;
    const QString tema = leg.TemaAttivo;
    const QString upper = tema.toUpper();
    const bool montana =
        upper.startsWith(QLatin1String("COMM")) || upper.startsWith(QLatin1String("CMON"));
    QString caption;
    if (editor.cboIndicatori->isEnabled() && montana)
        caption = editor.cboIndicatori->Text();
    else if (editor.cboIndicatori->isVisibleTo(&editor) && editor.cboAltriCampi->Text() != kNessuno)
        caption = editor.cboAltriCampi->Text();
    else
        caption = editor.cboCampo->Text();
    const QString category =
        montana && editor.cboAltriCampi->isEnabled() ? QStringLiteral("00") : mp.strCodiceCategoria;
    // An indicator's column is the one its choice classified.
    const bool indicatore = editor.cboIndicatori->isEnabled() && montana &&
                            editor.cboIndicatori->ListIndex() >= 0 &&
                            mp.CodiceIndicatore != QLatin1String("I000");
    const QString column = indicatore
                               ? mp.CodiceIndicatore
                               : CodiceCampo(caption, ChiaveFamigliaCampi(tema), mp.arrStrutture,
                                             category.isEmpty() ? QStringLiteral("00") : category);
    if (method == 0)
        editor.Quantile(tema, column, richieste);
    else
        editor.IntervalliRegolari(tema, column, richieste);
    Unload();
}

void frmTipoClassificazione::cmdCancel_Click() {
    Unload();
}

void frmTipoClassificazione::Unload() {
    instance().forget(this);
    hide();
    deleteLater();
}

void frmTipoClassificazione::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void frmTipoClassificazione::reject() {
    Unload();
}

} // namespace pdv
