#include "tables/frmquery.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "platform/base/AppPath.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Database.h"
#include "platform/map/LayerObj.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppError.h"
#include "platform/win/ControlUnits.h"
#include "platform/win/EscapeKey.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "platform/win/SingleWindow.h"
#include "services/FinestraPrincipale.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "tables/ComuniTabelle.h"
#include "tables/CondizioneQuery.h"

namespace pdv {
namespace {

win::SingleWindow<class frmquery>& instance() {
    static win::SingleWindow<class frmquery> window;
    return window;
}

constexpr long kSogliaAnteprima = 500;

template <typename F> auto guarded(F handler) {
    return [handler] { win::EseguiEvento(handler); };
}

// The builder steps aside while the map shows what it found. Whatever way that ends, a
// failure included, the builder comes back unless it was unloaded meanwhile: a hidden builder
// would leave the main window disabled with nothing on screen to close.
class FuoriScena {
public:
    explicit FuoriScena(QWidget& window) : window_(&window) { window.hide(); }
    ~FuoriScena() {
        if (window_ && frmqueryLoaded() && &frmquery() == window_.data())
            window_->show();
    }
    FuoriScena(const FuoriScena&) = delete;
    FuoriScena& operator=(const FuoriScena&) = delete;

private:
    QPointer<QWidget> window_;
};

} // namespace

class frmquery& frmquery() {
    return instance().get([](class frmquery& window) { window.Form_Load(); });
}

bool frmqueryLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_frmquery() {
    instance().unload();
}

frmquery::frmquery() : QWidget(nullptr, Qt::Window) {
    win::SetOwner(*this, FinestraPrincipaleWidget());
    setObjectName(QStringLiteral("frmquery"));
    setWindowTitle(QStringLiteral("Query builder"));
    editor = new EditorQuery(this);
    editor->setCodiceDaEtichetta(true);
    editor->setSuggerimentiValori(true);
    lstCampi = editor->lstCampi;
    lblSelected = editor->lblCodice;
    lstValori = editor->lstValori;
    chkAnte = editor->chkAnte;
    txtQuery = editor->txtQuery;
    cmdquery = editor->cmdQuery;
    cmdAnnullaQuery_0 = editor->cmdReset;
    cmdAnnullaQuery_0->setText(QStringLiteral("Annulla query"));
    cmdAnnullaQuery_0->setObjectName(QStringLiteral("cmdAnnullaQuery_0"));
    cmdEsegui = new QPushButton(QStringLiteral("Esegui query"), this);
    cmdEsegui->setObjectName(QStringLiteral("cmdEsegui"));
    cmdAnnullaQuery_1 = new QPushButton(QStringLiteral("Chiudi"), this);
    cmdAnnullaQuery_1->setObjectName(QStringLiteral("cmdAnnullaQuery_1"));

    fraRisultati = new QWidget(this);
    Label3 = new QLabel(fraRisultati);
    Label3->setObjectName(QStringLiteral("Label3"));
    Label3->setWordWrap(true);
    lstElementi = new QListWidget(fraRisultati);
    lstElementi->setObjectName(QStringLiteral("lstElementi"));
    cmdTrova = new QPushButton(QStringLiteral("Trova su mappa"), fraRisultati);
    cmdTrova->setObjectName(QStringLiteral("cmdTrova"));
    cmdTrova->setEnabled(false);
    auto* results = new QHBoxLayout(fraRisultati);
    results->setContentsMargins(0, 0, 0, 0);
    auto* message = new QVBoxLayout;
    message->addWidget(Label3, 1);
    message->addWidget(cmdTrova);
    results->addLayout(message, 1);
    results->addWidget(lstElementi, 1);
    fraRisultati->hide();

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmdEsegui);
    buttons->addWidget(cmdAnnullaQuery_1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(editor, 1);
    all->addLayout(buttons);
    all->addWidget(fraRisultati);

    EditorQuery::Fornitore f;
    f.codice = [](const QString& caption) {
        return CodiceCampo(caption, Legenda::get().TemaAttivo, ModPendova::get().arrStrutture,
                           QString());
    };
    f.tipo = [this](const QString& code) { return tipo(Legenda::get().TemaAttivo, code); };
    f.valori = [this](const QString&) {
        return RiempiValori(Legenda::get().TemaAttivo, lblSelected->text());
    };
    f.campoSelezionato = [this] {
        editor->tipoCampo = tipo(Legenda::get().TemaAttivo, lblSelected->text());
        setEspansa(false);
    };
    editor->setFornitore(std::move(f));

    connect(cmdEsegui, &QPushButton::clicked, this, guarded([this] { cmdEsegui_Click(); }));
    connect(cmdTrova, &QPushButton::clicked, this, guarded([this] { cmdTrova_Click(); }));
    connect(cmdAnnullaQuery_0, &QPushButton::clicked, this,
            guarded([this] { cmdAnnullaQuery_Click(0); }));
    connect(cmdAnnullaQuery_1, &QPushButton::clicked, this,
            guarded([this] { cmdAnnullaQuery_Click(1); }));
    connect(lstElementi, &QListWidget::itemClicked, this, [this] { cmdTrova->setEnabled(true); });
    // Enter in the condition runs it, as the run button does.
    connect(txtQuery, &QLineEdit::returnPressed, cmdEsegui, &QPushButton::click);
    txtQuery->setFocus();
    resize(win::TwipsToPixelsX(9000, this), win::TwipsToPixelsY(kAltezzaCompatta, this));
}

frmquery::~frmquery() {
    instance().forget(this);
    Form_Unload();
}

QString frmquery::tabellaTema() const {
    return Principale().MapMain().Layers(Legenda::get().TemaAttivo).Name();
}

void frmquery::Form_Load() {
    const QString tema = Legenda::get().TemaAttivo;
    cartella_ = CartellaLayer(tema);
    long count = 0;
    {
        auto db = data::Database::open(cartella_, QStringLiteral("DBASE IV"), true);
        data::Recordset rs =
            db->openRecordset(QStringLiteral("select count(*) from [") + tema + QLatin1Char(']'));
        count = rs.value(0).toLongLong();
    }
    AbilitaFinestraPrincipale(false);
    const map::StringList names = Principale().MapMain().Layers(tema).Fields();
    const ModPendova& m = ModPendova::get();
    QStringList captions;
    for (long i = 2; i < names.Count(); ++i) {
        const QString name = names.ItemAt(i);
        if (name == QLatin1String("DUMMY"))
            continue;
        const QString caption = DescrizioneCampo(name, tema, m.arrStrutture, QString());
        captions << (caption == QLatin1String("NOMATCH") ? name : caption);
    }
    editor->setCampi(captions);
    win::SetDefaultPointer();
    editor->SelezionaCampo(0);
    setEspansa(false);
    cmdAnnullaQuery_0->setEnabled(false);
    if (count <= kSogliaAnteprima)
        editor->setAnteprima(true);
}

int frmquery::tipo(const QString& table, const QString& code) const {
    return TipoCampoQuery(cartella_, table, code);
}

QList<ValoreQuery> frmquery::RiempiValori(const QString& layer, const QString& code) const {
    return ValoriCampoQuery(cartella_, Principale().MapMain().Layers(layer).Name(), code);
}

void frmquery::setEspansa(bool expanded) {
    expanded_ = expanded;
    fraRisultati->setVisible(expanded);
    resize(width(), win::TwipsToPixelsY(expanded ? kAltezzaEspansa : kAltezzaCompatta, this));
}

void frmquery::cmdEsegui_Click() {
    if (txtQuery->text().size() > kLunghezzaMassimaCondizione) {
        win::MsgBox(TestoCondizioneTroppoLunga(), win::mb::Critical, QStringLiteral("Pendova"));
        return;
    }
    AttivaFinestraPrincipale();
    win::SetHourglass();
    data::Recordset rs;
    try {
        // The user's condition runs on a read-only connection. Decimal commas of numbers
        // become full stops; text values are left as written. The engine takes the text only
        // as one expression, which no ")" or UNION can turn into another statement.
        const data::SqlText condition = CondizioneDigitata(txtQuery->text());
        auto db = data::Database::open(cartella_, QStringLiteral("DBASE IV"), true);
        rs = db->openRecordset(QStringLiteral("Select LABEL  from [") + tabellaTema() +
                               QStringLiteral("] Where (") + condition + QStringLiteral(")"));
    } catch (const AppError& e) {
        win::SetDefaultPointer();
        win::MsgBox(TestoCondizioneRifiutata(e.description(),
                                             QStringLiteral("Errore di sintassi nella query")),
                    win::mb::Critical, QStringLiteral("Pendova"));
        return;
    }
    if (rs.recordCount() == 0) {
        win::MsgBox(QStringLiteral("La query non ha trovato nessun valore soddisfacente le "
                                   "condizioni!"),
                    win::mb::Exclamation, QStringLiteral("Pendova"));
        win::SetDefaultPointer();
        return;
    }
    intTrovati = rs.recordCount();
    if (intTrovati > 1) {
        lstElementi->clear();
        cmdTrova->setEnabled(false);
        LasciaRidisegnare();
        for (const QVariantList& row : rs.rows()) {
            if (!row.value(0).isNull())
                lstElementi->addItem(row.value(0).toString());
        }
        win::SetDefaultPointer();
        Label3->setText(QStringLiteral("La query ha trovato ") + QString::number(intTrovati) +
                        QStringLiteral(" valori. Poiché non è possibile evidenziarli sulla mappa "
                                       "contemporaneamente, è necessario selezionarne uno."));
        setEspansa(true);
        return;
    }
    win::SetDefaultPointer();
    LasciaRidisegnare();
    lstElementi->clear();
    setEspansa(false);
    LasciaRidisegnare();
    const QVariant label = rs.rows().front().value(0);
    map::LayerObj& layer = Principale().MapMain().Layers(Legenda::get().TemaAttivo);
    std::optional<map::FoundShape> found =
        label.isNull() ? std::nullopt
                       : layer.Find(QStringLiteral("LABEL = ") + LetteraleTesto(label.toString()));
    if (!found) {
        win::MsgBox(QStringLiteral("Non è stato trovato alcun elemento"), win::mb::Exclamation,
                    QStringLiteral("Pendova"));
    } else {
        const FuoriScena fuori(*this);
        while (found) {
            MostraElementoTrovato(*found, 7.0, true);
            found = layer.FindNext();
        }
        Unload();
        return;
    }
    Unload();
}

void frmquery::cmdTrova_Click() {
    LasciaRidisegnare();
    AttivaFinestraPrincipale();
    LasciaRidisegnare();
    // The label is searched whole, as listed: a name with a bracket or an apostrophe is a
    // name like any other, and no choice means nothing to search.
    QListWidgetItem* item = lstElementi->currentItem();
    std::optional<map::FoundShape> found;
    if (item && item->isSelected()) {
        map::LayerObj& layer = Principale().MapMain().Layers(Legenda::get().TemaAttivo);
        found = layer.Find(QStringLiteral("LABEL = ") + LetteraleTesto(item->text()));
    }
    if (!found) {
        win::MsgBox(QStringLiteral("Non è stato selezionato nessun elemento."),
                    win::mb::Exclamation, QStringLiteral("Pendova"));
        return;
    }
    const FuoriScena fuori(*this);
    MostraElementoTrovato(*found, 7.0, true);
    // The builder comes back beside the feature it found, not over it.
    ScostaDaElemento(*this, *found);
}

void frmquery::cmdAnnullaQuery_Click(int index) {
    if (index == 0) {
        editor->Annulla();
        setEspansa(false);
        cmdTrova->setEnabled(false);
        return;
    }
    Unload();
}

void frmquery::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (isMinimized() || isMaximized())
        return;
    win::CentraSulloSchermo(*this);
}

void frmquery::keyPressEvent(QKeyEvent* event) {
    if (!win::CloseOnEscape(*this, event))
        QWidget::keyPressEvent(event);
}

void frmquery::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void frmquery::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void frmquery::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    AbilitaFinestraPrincipale(true);
}

} // namespace pdv
