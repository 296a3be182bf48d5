// The class-row editor "Modifica Valori".
#include "classification/frmModFlx.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <cmath>
#include <utility>

#include "classification/EditorSimboli.h"
#include "classification/HandEditedBounds.h"
#include "classification/frmClassificazione.h"
#include "platform/grid/FlexGrid.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/SingleWindow.h"
#include "services/Legenda.h"
#include "services/NumeriLocali.h"
#include "services/Utility.h"

namespace pdv {
namespace {

win::SingleWindow<class frmModFlx>& instance() {
    static win::SingleWindow<class frmModFlx> window;
    return window;
}

// What the bound boxes take: digits, the separators and the sign of a negative bound.
const QString kCaratteriEstremo = QStringLiteral("0123456789,.-");
const QString kValoreNonValido = QStringLiteral("Occorre inserire un valore valido");

} // namespace

class frmModFlx& frmModFlx() {
    return instance().get();
}

bool frmModFlxLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmModFlx() {
    if (class frmModFlx* w = instance().loaded())
        w->Unload();
}

frmModFlx::frmModFlx() : QDialog(frmClassificazioneLoaded() ? &frmClassificazione() : nullptr) {
    setObjectName(QStringLiteral("frmModFlx"));
    setWindowTitle(QStringLiteral("Modifica Valori"));
    setWindowModality(Qt::ApplicationModal);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint);
    setAttribute(Qt::WA_DeleteOnClose, false);
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    const auto y = [this](double t) { return win::TwipsToPixelsY(t, this); };
    auto label = [&](const QString& text, const char* name) {
        auto* l = new QLabel(text, this);
        l->setObjectName(QLatin1String(name));
        return l;
    };
    auto box = [&](const char* name) {
        auto* b = new QLineEdit(this);
        b->setObjectName(QLatin1String(name));
        b->installEventFilter(this);
        return b;
    };
    setFixedSize(x(3720), y(1770));

    lblDa = label(QStringLiteral("Da:"), "lblDa");
    win::PlaceTwips(lblDa, 120, 250, 480, 255);
    txtEstremoInferiore = box("txtEstremoInferiore");
    win::PlaceTwips(txtEstremoInferiore, 840, 200, 1140, 315);
    lblA = label(QStringLiteral("a:"), "lblA");
    win::PlaceTwips(lblA, 2100, 250, 240, 255);
    txtEstremoSuperiore = box("txtEstremoSuperiore");
    win::PlaceTwips(txtEstremoSuperiore, 2340, 200, 1140, 315);
    lblValore = label(QStringLiteral("Valore:"), "lblValore");
    win::PlaceTwips(lblValore, 120, 250, 720, 255);
    txtValoreUnico = box("txtValoreUnico");
    win::PlaceTwips(txtValoreUnico, 840, 200, 2640, 315);
    lblAlias = label(QStringLiteral("Alias:"), "lblAlias");
    win::PlaceTwips(lblAlias, 120, 730, 720, 255);
    txtLabel = box("txtLabel");
    win::PlaceTwips(txtLabel, 840, 680, 2640, 315);
    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    win::PlaceTwips(cmdOk, 840, 1200, 1215, 375);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    win::PlaceTwips(cmdAnnulla, 2265, 1200, 1215, 375);
    // Neither button answers Enter or Esc.
    for (QPushButton* b : {cmdOk, cmdAnnulla}) {
        b->setAutoDefault(false);
        b->setDefault(false);
    }
    setTabOrder(txtEstremoInferiore, txtEstremoSuperiore);
    setTabOrder(txtEstremoSuperiore, txtLabel);
    setTabOrder(txtLabel, txtValoreUnico);
    setTabOrder(txtValoreUnico, cmdOk);
    setTabOrder(cmdOk, cmdAnnulla);

    connect(cmdOk, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmdOk_Click(); }); });
    connect(cmdAnnulla, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmdAnnulla_Click(); }); });
    connect(qApp, &QApplication::focusChanged, this, &frmModFlx::fuocoCambiato);
}

frmModFlx::~frmModFlx() {
    instance().forget(this);
}

bool frmModFlx::legendaPerClassi() const {
    const int t = Legenda::get().TipoLegenda.toInt();
    return t == 2 || t == 3 || t == 4;
}

// The focus moved inside the dialog: the box it left runs its exit check, the lower-bound box
// it reached its entry step. A box left for one of the buttons is checked by the button
// itself, so that a refusal never swallows half a click.
void frmModFlx::fuocoCambiato(QWidget*, QWidget* now) {
    if (!now || now->window() != this || now == ultimoFuoco_)
        return;
    QWidget* left = ultimoFuoco_;
    ultimoFuoco_ = now;
    const bool pulsante = now == cmdOk || now == cmdAnnulla;
    auto run = [this](QLineEdit* box) {
        QMetaObject::invokeMethod(
            this,
            [this, box] {
                if (!isVisible())
                    return;
                win::EseguiEvento([this, box] {
                    if (box == txtEstremoInferiore)
                        txtEstremoInferiore_LostFocus();
                    else
                        txtEstremoSuperiore_LostFocus();
                });
            },
            Qt::QueuedConnection);
    };
    if (left == txtEstremoInferiore || left == txtEstremoSuperiore) {
        if (pulsante)
            uscitaSospesa_ = static_cast<QLineEdit*>(left);
        else
            run(static_cast<QLineEdit*>(left));
    } else if (uscitaSospesa_ && !pulsante && now != uscitaSospesa_) {
        run(std::exchange(uscitaSospesa_, nullptr));
    } else if (now == uscitaSospesa_) {
        uscitaSospesa_ = nullptr;
    }
    if (now == txtEstremoInferiore)
        win::EseguiEvento([this] { txtEstremoInferiore_GotFocus(); });
}

bool frmModFlx::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::KeyPress)
        return QDialog::eventFilter(watched, event);
    const auto* key = static_cast<QKeyEvent*>(event);
    const QString text = key->text();
    if (text.isEmpty() || !text.at(0).isPrint())
        return QDialog::eventFilter(watched, event);
    if (watched == txtEstremoInferiore || watched == txtEstremoSuperiore) {
        for (const QChar c : text)
            if (FiltraTasto(c.unicode(), kCaratteriEstremo, true) == 0)
                return true; // swallowed
    } else if (watched == txtLabel) {
        for (const QChar c : text)
            if (kSeparatoriLegenda.contains(c))
                return true;
    }
    return QDialog::eventFilter(watched, event);
}

void frmModFlx::txtEstremoInferiore_GotFocus() {
    if (!legendaPerClassi())
        return;
    strInferioreIniziale = txtEstremoInferiore->text();
    strSuperioreIniziale = txtEstremoSuperiore->text();
}

bool frmModFlx::rifiuta(const QString& text, QLineEdit* focus) {
    win::MsgBox(text, win::mb::Critical, QStringLiteral("Pendova"));
    ultimoFuoco_ = focus;
    focus->setFocus();
    return false;
}

bool frmModFlx::txtEstremoInferiore_LostFocus() {
    const QString lo = txtEstremoInferiore->text();
    const QString hi = txtEstremoSuperiore->text();
    const std::optional<double> vlo = LeggiEstremo(lo);
    if (!vlo)
        return rifiuta(kValoreNonValido, txtEstremoInferiore);
    const std::optional<double> vhi = LeggiEstremo(hi);
    if (!vhi)
        return rifiuta(kValoreNonValido, txtEstremoSuperiore);
    if (*vhi < *vlo) {
        // The upper bound follows a lower bound raised past it.
        const bool decimale = strInferioreIniziale.contains(QLatin1Char(',')) ||
                              strInferioreIniziale.contains(QLatin1Char('.'));
        txtEstremoSuperiore->setText(decimale ? lo : TestoGenerale(std::floor(*vlo) + 1));
        txtLabel->setText(lo + QStringLiteral(" - ") + txtEstremoSuperiore->text());
    } else if (lo != strInferioreIniziale) {
        txtLabel->setText(lo + QStringLiteral(" - ") + hi);
    }
    return true;
}

bool frmModFlx::txtEstremoSuperiore_LostFocus() {
    const QString lo = txtEstremoInferiore->text();
    const QString hi = txtEstremoSuperiore->text();
    const std::optional<double> vlo = LeggiEstremo(lo);
    if (!vlo)
        return rifiuta(kValoreNonValido, txtEstremoInferiore);
    const std::optional<double> vhi = LeggiEstremo(hi);
    if (!vhi)
        return rifiuta(kValoreNonValido, txtEstremoSuperiore);
    if (*vhi < *vlo)
        return rifiuta(QStringLiteral("ATTENZIONE! Inserire un valore superiore a ") + lo,
                       txtEstremoSuperiore);
    if (hi != strSuperioreIniziale)
        txtLabel->setText(lo + QStringLiteral(" - ") + hi);
    return true;
}

// Both bounds numbers, the upper one not below the lower one; the messages of the exits.
bool frmModFlx::estremiValidi() {
    const std::optional<double> vlo = LeggiEstremo(txtEstremoInferiore->text());
    if (!vlo)
        return rifiuta(kValoreNonValido, txtEstremoInferiore);
    const std::optional<double> vhi = LeggiEstremo(txtEstremoSuperiore->text());
    if (!vhi)
        return rifiuta(kValoreNonValido, txtEstremoSuperiore);
    if (*vhi < *vlo)
        return rifiuta(QStringLiteral("ATTENZIONE! Inserire un valore superiore a ") +
                           txtEstremoInferiore->text(),
                       txtEstremoSuperiore);
    return true;
}

void frmModFlx::reject() {
    cmdAnnulla_Click();
}

void frmModFlx::cmdOk_Click() {
    Legenda& leg = Legenda::get();
    const bool classi = legendaPerClassi();
    if (classi) {
        // The box the click took the focus from is checked first, as its exit would be;
        // then both bounds must stand as numbers in order.
        QLineEdit* pending = std::exchange(uscitaSospesa_, nullptr);
        if (pending == txtEstremoInferiore && !txtEstremoInferiore_LostFocus())
            return;
        if (pending == txtEstremoSuperiore && !txtEstremoSuperiore_LostFocus())
            return;
        if (!estremiValidi())
            return;
    }
    const QString rifiuto = RifiutoEtichetta(txtLabel->text());
    if (!rifiuto.isEmpty())
        return void(rifiuta(rifiuto, txtLabel));
    if (!frmClassificazioneLoaded())
        return Unload();
    class frmClassificazione& editor = frmClassificazione();
    grid::FlexGrid& g = *editor.flxSimboli;
    const int row = leg.gRigaSimboli;
    if (classi) {
        // The neighbouring rows follow the new bounds, so that every row shows exactly the
        // values drawn in its colour; bounds that cannot be shown so are refused.
        std::vector<classify::ClassRow> rows;
        for (int r = 2; r + 1 < g.Rows(); r += 2)
            rows.push_back({g.TextMatrix(r, 3), g.TextMatrix(r, 4)});
        const classify::ClassRowsEdit edit = classify::EditClassBounds(
            rows, (row - 2) / 2, txtEstremoInferiore->text(), txtEstremoSuperiore->text(),
            txtLabel->text(), editor.ValoriClassificati());
        if (!edit.ok()) {
            rifiuta(edit.refusal, edit.lowerRefused ? txtEstremoInferiore : txtEstremoSuperiore);
            return;
        }
        for (size_t k = 0; k < edit.rows.size(); ++k) {
            const int r = 2 + 2 * int(k);
            if (g.TextMatrix(r, 3) != edit.rows[k].value)
                g.setTextMatrix(r, 3, edit.rows[k].value);
            if (g.TextMatrix(r, 4) != edit.rows[k].label)
                g.setTextMatrix(r, 4, edit.rows[k].label);
        }
    } else {
        g.setTextMatrix(row, 4, txtLabel->text());
    }
    editor.adattaColonneGriglia();
    leg.LegendaModificata = true;
    editor.cmdOk->setEnabled(true);
    Unload();
}

void frmModFlx::cmdAnnulla_Click() {
    uscitaSospesa_ = nullptr;
    Unload();
}

void frmModFlx::Unload() {
    instance().forget(this);
    hide();
    deleteLater();
}

void frmModFlx::closeEvent(QCloseEvent* event) {
    // The close box: nothing is written.
    event->accept();
    uscitaSospesa_ = nullptr;
    instance().forget(this);
    deleteLater();
}

} // namespace pdv
