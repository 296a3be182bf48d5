#include "tables/queryDbf.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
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
#include "services/NomiTemi.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "tables/ComuniTabelle.h"
#include "tables/CondizioneQuery.h"
#include "tables/frmDbf.h"
#include "tables/modTabelle.h"

namespace pdv {
namespace {

win::SingleWindow<class queryDbf>& instance() {
    static win::SingleWindow<class queryDbf> window;
    return window;
}

constexpr long kSogliaAnteprima = 500;
constexpr double kAltezza = 4845;

long contaRecord(const QString& folder, const QString& table) {
    auto db = data::Database::open(folder, QStringLiteral("DBASE IV"), true);
    data::Recordset rs =
        db->openRecordset(QStringLiteral("select count(*) from [") + table + QLatin1Char(']'));
    return rs.value(0).toLongLong();
}

} // namespace

class queryDbf& queryDbf() {
    return instance().get([](class queryDbf& window) { window.Form_Load(); });
}

bool queryDbfLoaded() {
    return instance().loaded() != nullptr;
}

void Unload_queryDbf() {
    instance().unload();
}

queryDbf::queryDbf() : QWidget(nullptr, Qt::Window) {
    win::SetOwner(*this, frmDbfIfLoaded());
    setObjectName(QStringLiteral("queryDbf"));
    setWindowTitle(QStringLiteral("Query builder"));
    editor = new EditorQuery(this);
    editor->setCodiceDaEtichetta(false);
    lstCampi = editor->lstCampi;
    lbl_selected = editor->lblCodice;
    lbl_selected->setObjectName(QStringLiteral("lbl_selected"));
    lst_valori = editor->lstValori;
    lst_valori->setObjectName(QStringLiteral("lst_valori"));
    chk_ante = editor->chkAnte;
    chk_ante->setObjectName(QStringLiteral("chk_ante"));
    txt_query = editor->txtQuery;
    cmd_query = editor->cmdQuery;
    txt_query->setObjectName(QStringLiteral("txt_query"));
    Command1_0 = editor->cmdReset;
    Command1_0->setText(QStringLiteral("&Annulla"));
    Command1_0->setObjectName(QStringLiteral("Command1_0"));
    cmd_esegui = new QPushButton(QStringLiteral("&Esegui query"), this);
    cmd_esegui->setObjectName(QStringLiteral("cmd_esegui"));
    Command1_1 = new QPushButton(QStringLiteral("&Chiudi"), this);
    Command1_1->setObjectName(QStringLiteral("Command1_1"));

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(cmd_esegui);
    buttons->addWidget(Command1_1);
    auto* all = new QVBoxLayout(this);
    all->addWidget(editor, 1);
    all->addLayout(buttons);

    EditorQuery::Fornitore f;
    f.codice = [this](const QString& caption) { return codice(caption); };
    f.tipo = [this](const QString& code) { return tipo(ini::get().strTabella, code); };
    f.valori = [this](const QString& caption) {
        return RiempiValori(ini::get().strTabella, caption);
    };
    editor->setFornitore(std::move(f));

    auto guarded = [](auto handler) { return [handler] { win::EseguiEvento(handler); }; };
    connect(cmd_esegui, &QPushButton::clicked, this, guarded([this] { cmd_esegui_Click(); }));
    connect(Command1_0, &QPushButton::clicked, this, guarded([this] { Command1_Click(0); }));
    connect(Command1_1, &QPushButton::clicked, this, guarded([this] { Command1_Click(1); }));
    // Enter in the condition runs it, as the run button does.
    connect(txt_query, &QLineEdit::returnPressed, cmd_esegui, &QPushButton::click);
    txt_query->setFocus();
    resize(win::TwipsToPixelsX(9000, this), win::TwipsToPixelsY(kAltezza, this));
}

queryDbf::~queryDbf() {
    instance().forget(this);
    Form_Unload();
}

bool queryDbf::categoriaMostrata() const {
    return modTabelle::get().strTabellaCategoria != QLatin1String("FF");
}

void queryDbf::Form_Load() {
    class frmDbf* table = frmDbfIfLoaded();
    if (table)
        table->setEnabled(false);
    const QString tema = Legenda::get().TemaAttivo;
    const long count = contaRecord(CartellaLayer(tema), tema);
    editor->lstCampi->clear();

    modTabelle& t = modTabelle::get();
    QStringList fields;
    if (categoriaMostrata()) {
        ini::get().strTabella = t.strTabellaCategoria;
        strCodiceCat = t.strTabellaCategoria == QLatin1String("combase")
                           ? QStringLiteral("00")
                           : t.strTabellaCategoria.mid(1, 2);
        if (table && table->dataDbf->Recordset()) {
            for (const data::FieldDef& f : table->dataDbf->Recordset()->fields())
                fields << f.name;
        }
    } else {
        strCodiceCat = QStringLiteral("00");
        const map::StringList names = Principale().MapMain().Layers(ini::get().strTabella).Fields();
        for (long i = 2; i < names.Count(); ++i)
            fields << names.ItemAt(i);
    }
    const ModPendova& m = ModPendova::get();
    QStringList captions;
    for (const QString& name : fields) {
        if (name == QLatin1String("DUMMY"))
            continue;
        const QString caption = DescrizioneCampo(name, tema, m.arrStrutture, strCodiceCat);
        captions << (caption == QLatin1String("NOMATCH") ? name : caption);
    }
    editor->setCampi(captions);
    Command1_0->setEnabled(false);
    editor->SelezionaCampo(0);
    if (count <= kSogliaAnteprima)
        editor->setAnteprima(true);
}

QString queryDbf::codice(const QString& caption) const {
    const QString family = categoriaMostrata() ? Legenda::get().TemaAttivo : ini::get().strTabella;
    const QString code = CodiceCampo(caption, family, ModPendova::get().arrStrutture, strCodiceCat);
    return code == QLatin1String("NOMATCH") ? caption : code;
}

int queryDbf::tipo(const QString& table, const QString& code) const {
    return TipoCampoQuery(CartellaLayer(Legenda::get().TemaAttivo), table, code);
}

QList<ValoreQuery> queryDbf::RiempiValori(const QString& table, const QString& caption) const {
    const QString source = categoriaMostrata() ? modTabelle::get().strTabellaCategoria : table;
    return ValoriCampoQuery(ini::get().strPathDbf, source, codice(caption));
}

void queryDbf::ripristina(const QString& source, long sel, long poss, const QString& where) {
    class frmDbf& table = frmDbf();
    table.dataDbf->setRecordSource(source);
    table.dataDbf->Refresh();
    table.selezionati->setText(QString::number(sel));
    table.possibili->setText(QString::number(poss));
    table.setPanel(1, table.selezionati->text() + QStringLiteral(" di ") + table.possibili->text() +
                          QStringLiteral(" selezionati"));
    table.ImpostaColonne(strCodiceCat);
    modTabelle::get().strWhere = where;
}

void queryDbf::cmd_esegui_Click() {
    const QString text = txt_query->text();
    if (text.isEmpty()) {
        win::MsgBox(QStringLiteral("Nessuna query valida."), win::mb::Critical,
                    QStringLiteral("Pendova"));
        return;
    }
    if (text.size() > kLunghezzaMassimaCondizione) {
        win::MsgBox(TestoCondizioneTroppoLunga(), win::mb::Critical, QStringLiteral("Pendova"));
        return;
    }
    class frmDbf& table = frmDbf();
    modTabelle& t = modTabelle::get();
    win::SetHourglass();
    const QString savedSource = table.dataDbf->RecordSource();
    const long savedSel = table.selezionati->text().toLong();
    const long savedPoss = table.possibili->text().toLong();
    const QString savedWhere = t.strWhere;
    try {
        // Only the decimal commas of numbers become full stops; the box keeps what the user
        // wrote, and a comma inside a quoted text stays a comma.
        // One expression only: the filter goes into every statement the table window builds
        // (its rows, its order, its export), and none of them may change shape.
        const data::SqlText condition = CondizioneDigitata(text);
        t.strWhere = QStringLiteral(" WHERE ") + condition.text();
        // The statement joined from the condition's reading, which the engine does not read
        // again.
        table.dataDbf->setRecordSource(QStringLiteral("select * from ") + ini::get().strTabella +
                                       QStringLiteral(" WHERE ") + condition);
        table.dataDbf->Refresh();
        data::Recordset* rs = table.dataDbf->Recordset();
        if (rs->recordCount() == 0) {
            ripristina(savedSource, savedSel, savedPoss, savedWhere);
            win::MsgBox(QStringLiteral("Nessun record trovato."), win::mb::Exclamation,
                        QStringLiteral("Pendova"));
            win::SetDefaultPointer();
            return;
        }
        table.ImpostaColonne(strCodiceCat);
        if (t.strTabellaCategoria != QLatin1String("FF") &&
            TemaComunitaMontana(Legenda::get().TemaAttivo))
            table.SetColumnWidths();
        rs->moveLast();
        table.selezionati->setText(QStringLiteral("0"));
        table.possibili->setText(QString::number(rs->recordCount()));
        table.setPanel(1, table.selezionati->text() + QStringLiteral(" record di ") +
                              table.possibili->text() + QStringLiteral(" selezionati.      (") +
                              QString::number(t.intTotRecord) +
                              QStringLiteral(" elementi nella tabella originaria)"));
        rs->moveFirst();
        table.grdDbf->setBackColor(kVerdeFiltro);
        table.grdDbf->setForeColor(kBiancoFiltro);
        table.ToolbarDbf->Buttons(QStringLiteral("onmap")).setEnabled(true);
        table.ToolbarDbf->Buttons(QStringLiteral("Mostra")).setEnabled(true);
        win::SetDefaultPointer();
        Unload();
    } catch (const AppError& e) {
        win::SetDefaultPointer();
        win::MsgBox(TestoCondizioneRifiutata(e.description(),
                                             QStringLiteral("Errore di sintassi nella query.")),
                    win::mb::Critical, QStringLiteral("Pendova"));
        ripristina(savedSource, savedSel, savedPoss, savedWhere);
        win::SetDefaultPointer();
    }
}

void queryDbf::Command1_Click(int index) {
    if (index == 0) {
        editor->Annulla();
        resize(width(), win::TwipsToPixelsY(kAltezza, this));
        editor->setAnteprima(false);
        return;
    }
    Unload();
}

void queryDbf::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    win::CentraSulloSchermo(*this);
}

void queryDbf::keyPressEvent(QKeyEvent* event) {
    if (!win::CloseOnEscape(*this, event))
        QWidget::keyPressEvent(event);
}

void queryDbf::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void queryDbf::Unload() {
    if (unloaded_)
        return;
    instance().forget(this);
    Form_Unload();
    hide();
    deleteLater();
}

void queryDbf::Form_Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (class frmDbf* table = frmDbfIfLoaded())
        table->setEnabled(true);
}

} // namespace pdv
