#include "printing/frmModTesto.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QToolButton>
#include <QVBoxLayout>

#include "platform/base/AppError.h"
#include "platform/win/ColorFontDialog.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "printing/frmStampaGraph.h"
#include "printing/modStampa.h"

namespace pdv {
namespace {

QPointer<class frmModTesto>& instance() {
    static QPointer<class frmModTesto> dialog;
    return dialog;
}

} // namespace

class frmModTesto& frmModTesto(frmStampaGraph* page) {
    if (!instance()) {
        auto* dialog = new class frmModTesto(page);
        instance() = dialog;
        dialog->Form_Load();
    }
    return *instance();
}

class frmModTesto* frmModTestoLoaded() {
    return instance().data();
}

void Unload_frmModTesto() {
    if (class frmModTesto* dialog = instance().data())
        dialog->Unload();
}

frmModTesto::frmModTesto(frmStampaGraph* page) : QDialog(page) {
    setObjectName(QStringLiteral("frmModTesto"));
    setWindowTitle(QStringLiteral("Proprietà"));
    setModal(false);

    fraTesto = new QGroupBox(QStringLiteral("Modifica titolo"), this);
    fraTesto->setObjectName(QStringLiteral("fraTesto"));
    txtTitolo = new QLineEdit(fraTesto);
    txtTitolo->setObjectName(QStringLiteral("txtTitolo"));
    txtTitolo->setMinimumWidth(260);
    cmdFont = new QToolButton(fraTesto);
    cmdFont->setObjectName(QStringLiteral("cmdFont"));
    cmdFont->setText(QStringLiteral("A"));
    cmdFont->setToolTip(QStringLiteral("Carattere"));
    QFont f = cmdFont->font();
    f.setBold(true);
    f.setFamily(QStringLiteral("Liberation Serif"));
    cmdFont->setFont(f);
    cmdColore = new QToolButton(fraTesto);
    cmdColore->setObjectName(QStringLiteral("cmdColore"));
    cmdColore->setToolTip(QStringLiteral("Colore"));
    QPixmap palette(16, 16);
    palette.fill(Qt::transparent);
    {
        QPainter p(&palette);
        const QColor colours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow};
        for (int i = 0; i < 4; ++i)
            p.fillRect((i % 2) * 8, (i / 2) * 8, 8, 8, colours[i]);
    }
    cmdColore->setIcon(QIcon(palette));
    auto* row = new QHBoxLayout(fraTesto);
    row->addWidget(txtTitolo, 1);
    row->addWidget(cmdFont);
    row->addWidget(cmdColore);

    cmdOK = new QPushButton(QStringLiteral("&OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("&Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdAnnulla);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(fraTesto);
    layout->addLayout(buttons);

    connect(cmdFont, &QToolButton::clicked, this, [this] { run([this] { cmdFont_Click(); }); });
    connect(cmdColore, &QToolButton::clicked, this, [this] { run([this] { cmdColore_Click(); }); });
    connect(cmdOK, &QPushButton::clicked, this, [this] { run([this] { cmdOK_Click(); }); });
    connect(cmdAnnulla, &QPushButton::clicked, this,
            [this] { run([this] { cmdAnnulla_Click(); }); });
}

frmModTesto::~frmModTesto() {
    if (instance() == this)
        instance() = nullptr;
}

void frmModTesto::run(const std::function<void()>& handler) {
    win::EseguiEvento(handler);
}

void frmModTesto::Form_Load() {
    win::FontChoice& font = modStampaGrafico::get().fntTitoloGrafico;
    font.face = QStringLiteral("Arial");
    font.size = 20;
}

void frmModTesto::Form_Resize() {
    win::CentraSulloSchermo(*this);
}

void frmModTesto::resizeEvent(QResizeEvent* event) {
    QDialog::resizeEvent(event);
    Form_Resize();
}

void frmModTesto::cmdFont_Click() {
    try {
        win::FontChoice& font = modStampaGrafico::get().fntTitoloGrafico;
        const win::FontDialogResult chosen = win::ShowFontDialog(font);
        if (!chosen.accepted)
            return; // a cancelled font dialog gives back the font it opened on
        font.face = chosen.font.face;
        font.size = chosen.font.size;
        font.bold = chosen.font.bold;
        font.italic = chosen.font.italic;
        font.underline = chosen.font.underline;
    } catch (const AppError& e) {
        if (e.number() == err::NoFonts)
            win::MsgBox(QStringLiteral("Non è installato alcun font nel sistema"),
                        win::mb::Exclamation, QStringLiteral("Pendova"));
    }
}

void frmModTesto::cmdColore_Click() {
    int& colour = modStampaGrafico::get().lngColoreTitoloGrafico;
    const win::ColorDialogResult chosen = win::ShowColorDialog(colour);
    if (chosen.accepted)
        colour = chosen.color;
}

void frmModTesto::cmdOK_Click() {
    const QString titolo = txtTitolo->text();
    // The dialog goes first, so that a page that cannot be composed leaves no dialog behind.
    Unload();
    if (titolo.isEmpty())
        return;
    modStampaGrafico::get().strTitoloGrafico = titolo;
    // The dialog closes with its page, so a page is there to compose.
    if (frmStampaGraph* page = frmStampaGraphLoaded())
        page->DoGraphics();
}

void frmModTesto::cmdAnnulla_Click() {
    Unload();
}

void frmModTesto::Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (instance() == this)
        instance() = nullptr;
    hide();
    deleteLater();
}

void frmModTesto::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

} // namespace pdv
