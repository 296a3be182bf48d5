#include "tables/EditorQuery.h"
#include "platform/data/Database.h"
#include "platform/grid/RecordsetModel.h"
#include "platform/base/AppError.h"
#include "platform/win/EventGuard.h"

#include <QCheckBox>
#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "services/Utility.h"
#include "tables/ComuniTabelle.h"
#include "tables/CondizioneQuery.h"

namespace pdv {

const std::array<const char*, 11> EditorQuery::kOperatori = {"=", "<>", "and", ">", ">=", "or",
                                                             "<", "<=", "not", "(", ")"};

EditorQuery::EditorQuery(QWidget* parent) : QWidget(parent) {
    auto* campi = new QLabel(QStringLiteral("Campi:"), this);
    lstCampi = new QListWidget(this);
    lstCampi->setObjectName(QStringLiteral("lstCampi"));
    lstCampi->setMinimumWidth(190);
    auto* valori = new QLabel(QStringLiteral("Valori:"), this);
    lstValori = new QListWidget(this);
    lstValori->setObjectName(QStringLiteral("lstValori"));
    lstValori->setMinimumWidth(190);
    chkAnte = new QCheckBox(QStringLiteral("Anteprima valori"), this);
    chkAnte->setObjectName(QStringLiteral("chkAnte"));
    auto* nome = new QLabel(QStringLiteral("Nome originale del campo:"), this);
    lblCodice = new QLabel(this);
    lblCodice->setObjectName(QStringLiteral("lblSelected"));
    QFont bold = lblCodice->font();
    bold.setBold(true);
    lblCodice->setFont(bold);
    txtQuery = new QLineEdit(this);
    txtQuery->setObjectName(QStringLiteral("txtQuery"));
    // One character more than a condition may hold: a longer text is cut there, and the
    // run can tell the user so instead of running what is left of it.
    txtQuery->setMaxLength(kLunghezzaMassimaCondizione + 1);
    cmdReset = new QPushButton(this);
    cmdReset->setEnabled(false);

    auto* operators = new QGridLayout;
    for (int i = 0; i < 11; ++i) {
        cmdQuery[size_t(i)] = new QPushButton(QString::fromLatin1(kOperatori[size_t(i)]), this);
        cmdQuery[size_t(i)]->setObjectName(QStringLiteral("cmdquery_%1").arg(i));
        cmdQuery[size_t(i)]->setFocusPolicy(Qt::NoFocus);
        if (i == 2 || i == 5 || i == 8) {
            QFont serif(QStringLiteral("Liberation Serif"));
            serif.setStyleHint(QFont::Serif);
            cmdQuery[size_t(i)]->setFont(serif);
        }
        if (i < 9)
            operators->addWidget(cmdQuery[size_t(i)], i / 3, i % 3);
        connect(cmdQuery[size_t(i)], &QPushButton::clicked, this,
                [this, i] { win::EseguiEvento([this, i] { cmdQuery_Click(i); }); });
    }
    auto* parens = new QHBoxLayout;
    parens->addWidget(cmdQuery[9]);
    parens->addWidget(cmdQuery[10]);
    operators->addLayout(parens, 3, 0, 1, 3);

    auto* left = new QVBoxLayout;
    left->addWidget(campi);
    left->addWidget(lstCampi, 1);
    auto* middle = new QVBoxLayout;
    middle->addLayout(operators);
    middle->addStretch(1);
    middle->addWidget(cmdReset);
    auto* right = new QVBoxLayout;
    right->addWidget(valori);
    right->addWidget(lstValori, 1);
    right->addWidget(chkAnte);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 3);
    top->addLayout(middle, 2);
    top->addLayout(right, 3);
    auto* code = new QHBoxLayout;
    code->addWidget(nome);
    code->addWidget(lblCodice, 1);
    auto* all = new QVBoxLayout(this);
    all->setContentsMargins(0, 0, 0, 0);
    all->addLayout(top, 1);
    all->addLayout(code);
    all->addWidget(txtQuery);

    connect(lstCampi, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        win::EseguiEvento([this, item] { SelezionaCampo(lstCampi->row(item)); });
    });
    connect(lstCampi, &QListWidget::itemDoubleClicked, this,
            [this] { win::EseguiEvento([this] { lstCampi_DblClick(); }); });
    connect(lstValori, &QListWidget::itemDoubleClicked, this,
            [this] { win::EseguiEvento([this] { lstValori_DblClick(); }); });
    connect(chkAnte, &QCheckBox::clicked, this,
            [this] { win::EseguiEvento([this] { chkAnte_Click(); }); });
    connect(txtQuery, &QLineEdit::textChanged, this, [this] { txtQuery_Change(); });
}

void EditorQuery::setCampi(const QStringList& captions) {
    lstCampi->clear();
    lstCampi->addItems(captions);
}

void EditorQuery::SelezionaCampo(int row) {
    if (row < 0 || row >= lstCampi->count())
        return;
    lstCampi->setCurrentRow(row);
    if (lstValori->count() > 0)
        lstValori->clear();
    lblCodice->setText(fornitore_.codice ? fornitore_.codice(lstCampi->item(row)->text())
                                         : lstCampi->item(row)->text());
    if (fornitore_.campoSelezionato)
        fornitore_.campoSelezionato();
    chkAnte_Click();
}

void EditorQuery::setAnteprima(bool checked) {
    chkAnte->setChecked(checked);
    chkAnte_Click();
}

void EditorQuery::chkAnte_Click() {
    if (!chkAnte->isChecked()) {
        lstValori->clear();
        win::SetDefaultPointer();
        return;
    }
    win::SetHourglass();
    lstValori->clear();
    QListWidgetItem* field = lstCampi->currentItem();
    if (field && field->isSelected()) {
        try {
            const QList<ValoreQuery> values =
                fornitore_.valori ? fornitore_.valori(field->text()) : QList<ValoreQuery>();
            for (const ValoreQuery& v : values) {
                auto* item = new QListWidgetItem(v.testo, lstValori);
                item->setData(Qt::UserRole, v.letterale);
                if (suggerimentiValori_)
                    item->setToolTip(v.testo);
            }
        } catch (...) {
            win::SetDefaultPointer();
            throw;
        }
        win::SetDefaultPointer();
        return;
    }
    win::MsgBox(QStringLiteral("E' necessario selezionare un campo dalla lista!"),
                win::mb::Information, QStringLiteral("Pendova"));
    chkAnte->setChecked(false);
    chkAnte_Click();
    win::SetDefaultPointer();
}

void EditorQuery::lstCampi_DblClick() {
    QListWidgetItem* field = lstCampi->currentItem();
    if (!field)
        return;
    const win::HourglassPointer hourglass;
    QString code;
    if (codiceDaEtichetta_) {
        code = lblCodice->text();
    } else {
        code = fornitore_.codice ? fornitore_.codice(field->text()) : field->text();
        lstCampi->setToolTip(field->text());
    }
    tipoCampo = fornitore_.tipo ? fornitore_.tipo(code) : 0;
    const QString item = code.contains('_') ? QLatin1Char('[') + code + QLatin1Char(']') : code;
    Inserisci(item, int(item.size()));
}

void EditorQuery::lstValori_DblClick() {
    QListWidgetItem* value = lstValori->currentItem();
    if (!value)
        return;
    const QVariant literal = value->data(Qt::UserRole);
    const QString text = RaddoppiaApici(literal.isValid() ? literal.toString() : value->text());
    const QString item = tipoCampo == 10 ? QLatin1Char('\'') + text + QLatin1Char('\'') : text;
    Inserisci(item, int(text.size()) + 2);
}

void EditorQuery::Inserisci(const QString& item, int length) {
    const QString text = txtQuery->text();
    if (text.isEmpty() || txtQuery->hasSelectedText()) {
        txtQuery->setText(item);
        txtQuery->setFocus();
        txtQuery->setSelection(0, std::min<int>(length, int(item.size())));
    } else {
        const int start = int(text.size());
        txtQuery->setText(text + item);
        txtQuery->setFocus();
        txtQuery->setSelection(start, std::min<int>(length, int(item.size())));
    }
}

void EditorQuery::cmdQuery_Click(int index) {
    txtQuery->setText(txtQuery->text() + QLatin1Char(' ') +
                      QString::fromLatin1(kOperatori[size_t(index)]) + QLatin1Char(' '));
}

void EditorQuery::txtQuery_Change() {
    // The text stays as the user wrote it: a value that begins or ends with an apostrophe is
    // a quoted text, not something to strip.
    cmdReset->setEnabled(!txtQuery->text().isEmpty());
}

void EditorQuery::Annulla() {
    txtQuery->clear();
}

int TipoCampoQuery(const QString& folder, const QString& table, const QString& code) {
    try {
        auto db = data::Database::open(folder, QStringLiteral("DBASE IV"), true);
        for (const data::FieldDef& f : db->tableDef(table)) {
            if (f.name.compare(code, Qt::CaseInsensitive) == 0)
                return int(f.type);
        }
        return 0;
    } catch (const AppError& e) {
        return e.number() == err::DbFieldCountMismatch ? -1 : 0;
    }
}

QList<ValoreQuery> ValoriCampoQuery(const QString& folder, const QString& table,
                                    const QString& code) {
    auto db = data::Database::open(folder, QStringLiteral("DBASE IV"), true);
    data::Recordset rs = db->openRecordset(
        QStringLiteral("Select distinct [%1] from [%2] ORDER BY [%1] Asc;").arg(code, table));
    const data::FieldType type =
        rs.fields().isEmpty() ? data::FieldType::Text : rs.fields().first().type;
    QList<ValoreQuery> values;
    for (const QVariantList& row : rs.rows()) {
        const QVariant& v = row.value(0);
        if (v.isNull())
            continue;
        const bool real = v.typeId() == QMetaType::Double || v.typeId() == QMetaType::Float;
        values.append({grid::RecordsetModel::TestoValore(v, type),
                       real ? QString::number(v.toDouble(), 'g', 15) : v.toString()});
    }
    return values;
}

} // namespace pdv
