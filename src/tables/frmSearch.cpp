#include "tables/frmSearch.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QComboBox>
#include <QCompleter>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>

#include "platform/win/ControlUnits.h"
#include "platform/data/Database.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/win/EscapeKey.h"
#include "platform/base/AppError.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/Stack.h"
#include "services/Utility.h"
#include "tables/ComuniTabelle.h"
#include "tables/CondizioneQuery.h"

namespace pdv {
namespace {

win::SingleWindow<class frmSearch>& instance() {
    static win::SingleWindow<class frmSearch> window;
    return window;
}

template <typename F> auto guarded(F handler) {
    return [handler] { win::EseguiEvento(handler); };
}

} // namespace

class frmSearch& frmSearch() {
    return instance().get([](class frmSearch& window) { window.Form_Load(); });
}

bool frmSearchLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmSearch() {
    instance().unload();
}

frmSearch::frmSearch() : QWidget(FinestraPrincipaleWidget(), Qt::Dialog) {
    setObjectName(QStringLiteral("frmSearch"));
    setWindowModality(Qt::ApplicationModal);
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    const auto y = [this](double t) { return win::TwipsToPixelsY(t, this); };
    Label1 = new QLabel(QStringLiteral("Lista degli elementi geografici."), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->move(x(45), y(225));
    Label1->adjustSize();
    cboFeatures = new QComboBox(this);
    cboFeatures->setObjectName(QStringLiteral("cboFeatures"));
    cboFeatures->setEditable(true);
    cboFeatures->setInsertPolicy(QComboBox::NoInsert);
    cboFeatures->completer()->setCompletionMode(QCompleter::PopupCompletion);
    cboFeatures->completer()->setFilterMode(Qt::MatchContains);
    cboFeatures->completer()->setCaseSensitivity(Qt::CaseInsensitive);
    cboFeatures->setGeometry(x(50), y(540), x(3735), cboFeatures->sizeHint().height());
    cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setGeometry(x(3840), y(120), x(855), y(375));
    cmdOK->setDefault(true);
    cmdAnnulla = new QPushButton(QStringLiteral("Annulla"), this);
    cmdAnnulla->setObjectName(QStringLiteral("cmdAnnulla"));
    cmdAnnulla->setGeometry(x(3840), y(510), x(855), y(375));
    setFixedSize(x(4725), std::max(y(930), cboFeatures->geometry().bottom() + 8));
    // Enter on a typed name confirms it, as "OK" does.
    connect(cboFeatures->lineEdit(), &QLineEdit::returnPressed, cmdOK, &QPushButton::click);
    connect(cmdOK, &QPushButton::clicked, this, guarded([this] { cmdOK_Click(); }));
    connect(cmdAnnulla, &QPushButton::clicked, this, guarded([this] { cmdAnnulla_Click(); }));
}

frmSearch::~frmSearch() {
    instance().forget(this);
}

void frmSearch::Form_Load() {
    legend::LegendControl& legend = Principale().MapLegend1();
    const int active = legend.ActiveEntry();
    const QString caption = active >= 0 ? legend.EntryCaption(active) : QString();
    setWindowTitle(QStringLiteral("Cerca in...") + TogliParentesi(caption).toUpper());
    RiempiLista();
    // A name typed at once replaces the one shown.
    cboFeatures->setFocus();
    cboFeatures->lineEdit()->selectAll();
}

void frmSearch::RiempiLista() {
    cboFeatures->clear();
    win::SetHourglass();
    try {
        const QString tema = Legenda::get().TemaAttivo;
        const QString table = Principale().MapMain().Layers(tema).Name();
        auto db = data::Database::open(CartellaTabelleTema(tema), QStringLiteral("DBASE IV"), true);
        data::Recordset rs = db->openRecordset(QStringLiteral("Select distinct Label from [") +
                                               table + QLatin1Char(']'));
        QStringList names;
        for (const QVariantList& row : rs.rows()) {
            if (!row.value(0).isNull())
                names << row.value(0).toString();
        }
        cboFeatures->addItems(names);
    } catch (...) {
        win::SetDefaultPointer();
        throw;
    }
    if (cboFeatures->count() > 0) {
        cboFeatures->setCurrentIndex(0);
    } else {
        win::MsgBox(QStringLiteral("Non ci sono elementi su cui effettuare la ricerca"),
                    win::mb::Critical, win::ProductTitle());
    }
    win::SetDefaultPointer();
}

void frmSearch::cmdOK_Click() {
    AttivaFinestraPrincipale();
    hide();
    const QString name = cboFeatures->currentText();
    map::MapControl& map = Principale().MapMain();
    map::LayerObj& layer = map.Layers(Legenda::get().TemaAttivo);
    std::optional<map::FoundShape> found;
    if (!name.isEmpty())
        found = layer.Find(QStringLiteral("Label = ") + LetteraleTesto(name));
    if (found) {
        SalvaExtent();
        map::MapRectObj r = found->ShapeExtent();
        if (layer.Symbol().SymbolType == 0) {
            if (r.Width() == 0 && r.Height() == 0)
                map.setExtent(map.WholeExtent());
            r.ScaleBy(-2.0);
        } else {
            r.ScaleBy(4.0);
        }
        map.setExtent(r);
        // The scale box follows the new view, as after every zoom of the main window.
        Principale().AvviaTimerScala();
        LasciaRidisegnare();
        map.BlinkShape(*found, 5);
        LasciaRidisegnare();
    }
    LasciaRidisegnare();
    Unload();
}

void frmSearch::cmdAnnulla_Click() {
    Unload();
}

void frmSearch::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    win::CentraSulloSchermo(*this);
}

void frmSearch::keyPressEvent(QKeyEvent* event) {
    if (!win::CloseOnEscape(*this, event))
        QWidget::keyPressEvent(event);
}

void frmSearch::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void frmSearch::Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    instance().forget(this);
    hide();
    deleteLater();
}

} // namespace pdv
