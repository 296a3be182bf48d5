#include "links/ListMdbConflitti.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>

#include "links/ListMdb.h"
#include "platform/win/ControlUnits.h"
#include "services/DatabaseAppoggio.h"

namespace pdv {

using namespace links;

JoinConflitti::JoinConflitti(const QStringList& conflitti, QWidget* owner) : QDialog(owner) {
    setWindowTitle(QStringLiteral("Conflitti su collegamento dati"));
    setModal(true);
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    const auto y = [this](double t) { return win::TwipsToPixelsY(t, this); };
    setFixedSize(x(4740), y(3195));
    tbTestoConflitto = new QPlainTextEdit(this);
    tbTestoConflitto->setObjectName(QStringLiteral("tbTestoConflitto"));
    tbTestoConflitto->setReadOnly(true);
    tbTestoConflitto->setStyleSheet(QStringLiteral("background: #d4d0c8;"));
    tbTestoConflitto->setGeometry(x(60), y(135), x(2355), y(2400));
    lstConflitti = new QListWidget(this);
    lstConflitti->setObjectName(QStringLiteral("lstConflitti"));
    lstConflitti->setGeometry(x(2505), y(135), x(2175), y(2400));
    btnContinua = new QPushButton(QStringLiteral("&Continua"), this);
    btnContinua->setObjectName(QStringLiteral("btnContinua"));
    btnContinua->setGeometry(x(1890), y(2715), x(975), y(375));
    connect(btnContinua, &QPushButton::clicked, this, &QDialog::accept);
    lstConflitti->addItems(conflitti);
    tbTestoConflitto->setPlainText(
        conflitti.isEmpty()
            ? QStringLiteral("Tutti i conflitti sono risolti.")
            : QStringLiteral("I campi elencati sono in conflitto con i nomi definiti "
                             "nell'Pendova. Avete la possibilità di rinominarli o lasciare che "
                             "vengano rinominati in automatico.\r\nIn tal caso ai nomi in "
                             "conflitto verrà anteposta la lettera 'z'."));
}

// --- the wizard's side of it ---------------------------------------------------------------

void ListMdb::AggiornaNote() {
    // The conflict list is offered while a conflict is unresolved.
    btnNote->setVisible(bytPasso == 2 && !ConflittiIrrisolti(righe, campiTema).isEmpty());
}

bool ListMdb::VerifyConflitti() {
    auto db = DatabaseAppoggio::Apri();
    const bool any =
        db->openRecordset(QStringLiteral("Select * from structjoin where CONFLITTO=-1"))
            .recordCount() > 0;
    db->close();
    return any;
}

void ListMdb::btnNote_Click() {
    JoinConflitti dialog(ConflittiIrrisolti(righe, campiTema), this);
    dialog.exec();
}

} // namespace pdv
