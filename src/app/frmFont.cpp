#include "app/frmFont.h"

#include <QCloseEvent>
#include <QLabel>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>

#include "app/ModFontLister.h"
#include "platform/win/ControlUnits.h"
#include "app/frmLabelProperties.h"
#include "platform/win/SingleWindow.h"

namespace pdv {
namespace {

win::SingleWindow<class frmFont>& instance() {
    static win::SingleWindow<class frmFont> window;
    return window;
}

} // namespace

class frmFont& frmFont() {
    return instance().get([](class frmFont& window) { window.Form_Load(); });
}

bool frmFontLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmFont() {
    instance().unload();
}

frmFont::frmFont() {
    setObjectName(QStringLiteral("frmFont"));
    setWindowTitle(QStringLiteral("Font"));
    setModal(false);
    const auto x = [this](double twips) { return win::TwipsToPixelsX(twips, this); };
    const auto y = [this](double twips) { return win::TwipsToPixelsY(twips, this); };
    setFixedSize(x(3900), y(4230));

    Label1 = new QLabel(QStringLiteral("Selezionare il tipo di carattere:"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(x(120), y(120), x(3660), y(255));

    LstFonts = new QListWidget(this);
    LstFonts->setObjectName(QStringLiteral("LstFonts"));
    LstFonts->setSortingEnabled(true);
    LstFonts->setGeometry(x(120), y(420), x(3660), y(3060));

    cmdOk = new QPushButton(QStringLiteral("OK"), this);
    cmdOk->setObjectName(QStringLiteral("cmdOk"));
    cmdOk->setGeometry(x(600), y(3660), x(1215), y(375));
    cmdOk->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setGeometry(x(2085), y(3660), x(1215), y(375));

    // A face is picked by selecting it (a click or the arrow keys). The list's own current
    // entry is no pick: the list moves it to the first family when it takes the focus
    // without one, which must not replace a face that is not installed.
    connect(LstFonts, &QListWidget::itemSelectionChanged, this, [this] { LstFonts_Click(); });
    connect(cmdOk, &QPushButton::clicked, this, &frmFont::cmdOk_Click);
    connect(cmdAnnulla, &QPushButton::clicked, this, &frmFont::cmdAnnulla_Click);
}

frmFont::~frmFont() {
    instance().forget(this);
    Form_Unload();
}

void frmFont::Form_Load() {
    ElencaFont(*LstFonts);
    // The list opens on the face the labels use now, so that OK without a click keeps it.
    strFont.clear();
    const QString current = ModFontLister::get().gFontEtichette;
    const QList<QListWidgetItem*> found = LstFonts->findItems(current, Qt::MatchFixedString);
    if (!found.isEmpty()) {
        LstFonts->setCurrentItem(found.first());
        LstFonts->scrollToItem(found.first(), QAbstractItemView::PositionAtCenter);
    }
    strFont = found.isEmpty() ? QString() : found.first()->text();
}

void frmFont::LstFonts_Click() {
    const QList<QListWidgetItem*> picked = LstFonts->selectedItems();
    if (!picked.isEmpty())
        strFont = picked.first()->text();
}

void frmFont::cmdOk_Click() {
    // A face is only ever replaced by another face: with nothing chosen the labels keep theirs.
    if (!strFont.isEmpty())
        ModFontLister::get().gFontEtichette = strFont;
    Unload();
}

void frmFont::cmdAnnulla_Click() {
    Unload();
}

void frmFont::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmFont::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (frmLabelPropertiesLoaded())
        frmLabelProperties().setEnabled(true);
}

void frmFont::closeEvent(QCloseEvent* event) {
    Unload();
    event->accept();
}

void frmFont::reject() {
    // Escape closes the chooser like Annulla.
    Unload();
}

} // namespace pdv
