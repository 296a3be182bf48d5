#include "links/ListMdb.h"

#include <QApplication>
#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>
#include <memory>

#include "platform/win/ControlUnits.h"
#include "platform/data/CodePage.h"
#include "platform/data/Database.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/FieldTypes.h"
#include "platform/grid/DataGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/win/AppError.h"
#include "platform/win/AppPath.h"
#include "platform/win/Cp1252.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "services/Comandi.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/NomiPercorsi.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "services/modVisData.h"
#include "tables/ComuniTabelle.h"
#include "tables/frmDbf.h"

namespace pdv {
namespace links {
namespace {

const QString kAccess = QStringLiteral("Microsoft Access");
const QString kDbase = QStringLiteral("Dbase IV;");
const QString kText = QStringLiteral("Text;");
const QString kElenco = QStringLiteral("Elenco Tabelle");
const QString kNoAlfa =
    QStringLiteral("Impossibile collegare la tabella. Non ci sono campi di tipo alfanumerico.");
const QString kIlleggibile =
    QStringLiteral("Impossibile leggere il file di origine.\r\n"
                   "Verificare che il formato di tutti i campi della tabella di origine sia "
                   "supportato.");
const QString kNomeNonAmmesso = QStringLiteral(
    "Il nome del file contiene caratteri non ammessi. Rinominare il file e riprovare.");

// A text source without a header line: nothing but blanks, line ends and a byte-order mark.
constexpr long kFonteVuota = 3274;

bool TestoVuoto(const QString& path) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return false; // the engine says why it cannot be read
    if (f.size() > 64 * 1024)
        return false;
    QByteArray bytes = f.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    return bytes.trimmed().isEmpty();
}

bool contieneUno(const QString& name, const QString& chars) {
    for (const QChar c : chars)
        if (name.contains(c))
            return true;
    return false;
}

bool aliasCarattere(QChar c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

} // namespace

bool NomeFileNonAmmesso(const QString& name) {
    return contieneUno(name, QStringLiteral("_&*%$^?£"));
}

bool NomeTabellaNonAmmesso(const QString& name) {
    return contieneUno(name, QStringLiteral("&*%$^?£"));
}

QString NomeCampoValido(const QString& name) {
    QString out = name.left(10);
    for (QChar& c : out)
        if (!aliasCarattere(c))
            c = '_';
    if (!out.isEmpty() && out.at(0).isDigit())
        out = out.size() == 10 ? '_' + out.left(9) : '_' + out;
    return out;
}

QString EtichettaTipo(int type, bool* incluso) {
    bool in = true;
    QString label;
    switch (type) {
    case 10:
        label = QStringLiteral("Alfanumerico");
        break;
    case 3:
    case 4:
    case 6:
    case 7:
    case 20:
    case 21:
        label = QStringLiteral("Numerico");
        break;
    case 1:
        label = QStringLiteral("Booleano");
        break;
    default:
        label = QStringLiteral("Non riconosciuto");
        in = false;
    }
    if (incluso)
        *incluso = in;
    return label;
}

bool TipoCollegabile(int type) {
    return type == 10 || type == 7 || type == 21 || type == 3 || type == 4 || type == 6 ||
           type == 1;
}

QString Messaggio83(const QString& file, const QString& tipoFonte) {
    const QString ext = tipoFonte == kText ? QStringLiteral(".txt") : QStringLiteral(".dbf");
    return file.toUpper() + QStringLiteral(" nome file non valido.\r\n") +
           QStringLiteral("Il nome del file non deve superare gli 8 caratteri (estensione "
                          "esclusa):\r\n") +
           QStringLiteral("miofile1") + ext + QStringLiteral("  -> corretto \r\n") +
           QStringLiteral("miofile1999") + ext + QStringLiteral(" -> errato.");
}

std::vector<RigaCampo> RigheCampi(const QList<data::FieldDef>& fields, bool access,
                                  const std::vector<RigaStrutture>& strutture,
                                  const QString& tabella, bool tutteLeTabelle) {
    std::vector<RigaCampo> rows;
    for (const data::FieldDef& f : fields) {
        RigaCampo r;
        r.nome = f.name;
        r.tipo = int(f.type);
        r.etichetta = EtichettaTipo(r.tipo, &r.incluso);
        r.alias = access ? NomeCampoValido(f.name) : f.name;
        const QString upper = f.name.toUpper();
        for (const RigaStrutture& s : strutture) {
            if (!tutteLeTabelle && s.Tabella.toUpper() != tabella.toUpper())
                continue;
            if (s.Label.toUpper() == upper || s.Alias.toUpper() == upper) {
                r.conflitto = true;
                r.nomeConflitto = 'z' + f.name;
                break;
            }
        }
        rows.push_back(r);
    }
    return rows;
}

namespace {
void ScriviRighe(const std::vector<RigaCampo>& rows, const OrigineCampi& o);
}

void ScriviStructJoin(const std::vector<RigaCampo>& rows, const OrigineCampi& o) {
    try {
        ScriviRighe(rows, o);
    } catch (const AppError& e) {
        throw ErroreAppoggio(e);
    } catch (const std::exception& e) {
        throw ErroreAppoggio(AppError(0, QString::fromUtf8(e.what())));
    }
}

ErroreAppoggio::ErroreAppoggio(const AppError& e)
    : AppError(e.number(),
               QStringLiteral("Impossibile registrare i campi della fonte nel database di "
                              "supporto %1%2\r\n\r\nDettaglio: %3")
                   .arg(QDir::toNativeSeparators(DatabaseAppoggio::Percorso()),
                        e.description().contains(QLatin1String("disk is full"),
                                                 Qt::CaseInsensitive) ||
                                e.description().contains(QLatin1String("No space left"),
                                                         Qt::CaseInsensitive)
                            ? QStringLiteral(": il disco è pieno.")
                            : QStringLiteral("."),
                        e.description())) {}

namespace {
void ScriviRighe(const std::vector<RigaCampo>& rows, const OrigineCampi& o) {
    auto db = DatabaseAppoggio::Apri();
    DatabaseAppoggio::Transazione t(*db);
    db->execute(QStringLiteral("DELETE FROM STRUCTJOIN"));
    for (const RigaCampo& r : rows)
        db->execute(
            QStringLiteral("INSERT INTO STRUCTJOIN (INCLUSO,NOMECAMPO,ALIASCAMPO,TIPOCAMPO,"
                           "STRTIPOCAMPO,CONFLITTO,NOMECONFLITTO,PATH,FILE,TIPOFONTE,"
                           "COLLEGATOAPATH,COLLEGATOAFILE) VALUES (?,?,?,?,?,?,?,?,?,?,?,?)"),
            {r.incluso ? -1 : 0, r.nome, r.alias, r.tipo, r.etichetta, r.conflitto ? -1 : 0,
             r.nomeConflitto, o.path, o.file, o.tipoFonte, o.collegatoAPath, o.collegatoAFile});
    t.Commit();
    db->close();
}
} // namespace

QString NomeNelLavoro(const RigaCampo& row) {
    return (row.conflitto && row.alias == row.nome ? row.nomeConflitto : row.alias).left(10);
}

QString RifiutoAlias(const std::vector<RigaCampo>& rows, int row, const QString& alias,
                     const QStringList& campiTema) {
    if (alias.isEmpty())
        return QStringLiteral("L'alias del campo ") + rows[size_t(row)].nome +
               QStringLiteral(" è vuoto.");
    if (alias.size() > 10)
        return QStringLiteral("La lunghezza del nome del campo non può superare i 10 caratteri.");
    for (const QChar c : alias)
        if (!aliasCarattere(c))
            return alias.toUpper() +
                   QStringLiteral(" contiene caratteri non ammessi.\r\nL'alias può contenere "
                                  "solo lettere, cifre e \"_\".");
    for (size_t i = 0; i < rows.size(); ++i)
        if (int(i) != row && rows[i].alias.compare(alias, Qt::CaseInsensitive) == 0)
            return alias.toUpper() + QStringLiteral(" è gia presente come alias.\r\n"
                                                    "L'alias deve essere univoco.");
    for (size_t i = 0; i < rows.size(); ++i)
        if (int(i) != row && rows[i].nome.compare(alias, Qt::CaseInsensitive) == 0)
            return alias.toUpper() + QStringLiteral(" è gia presente come nome campo.\r\n"
                                                    "L'alias deve essere univoco.");
    // The joined table holds the layer's fields beside the outside ones: a name twice would
    // stop the join at "Fine".
    RigaCampo proposta = rows[size_t(row)];
    proposta.alias = alias;
    if (campiTema.contains(NomeNelLavoro(proposta), Qt::CaseInsensitive))
        return alias.toUpper() +
               QStringLiteral(" è gia presente come nome campo del tema.\r\n"
                              "L'alias deve essere diverso dai campi del tema.");
    return {};
}

QStringList ConflittiIrrisolti(const std::vector<RigaCampo>& rows, const QStringList& campiTema) {
    QStringList out;
    for (const RigaCampo& r : rows) {
        const bool marcato = r.conflitto &&
                             r.nomeConflitto.toUpper() == 'Z' + r.nome.toUpper() &&
                             r.alias == r.nome;
        if (marcato || (r.incluso && campiTema.contains(NomeNelLavoro(r), Qt::CaseInsensitive)))
            out << r.alias;
    }
    return out;
}

QString NonRegistrabile(const QStringList& texts) {
    for (const QString& t : texts)
        if (!win::IsCp1252Encodable(t))
            return t;
    return {};
}

bool Rappresentabile(const QString& text, const QString& encoding) {
    switch (data::CodePageOf(encoding)) {
    case data::CodePage::Utf8:
        return true;
    case data::CodePage::Windows1252:
        return win::IsCp1252Encodable(text);
    case data::CodePage::Latin1:
        return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 256; });
    case data::CodePage::Other:
        break;
    }
    const QByteArray utf8 = text.toUtf8();
    std::string bytes;
    data::EncodeFromUtf8(data::CodePage::Other, utf8.constData(), int(utf8.size()), bytes);
    return data::DecodeText(QByteArray::fromStdString(bytes), encoding) == text;
}

QList<ValoriPersi> ValoriNonRappresentabili(const QString& tipoFonte, const QString& file,
                                            const QString& tabellaAccess,
                                            const std::vector<RigaCampo>& rows,
                                            const QString& encoding) {
    QList<ValoriPersi> out;
    if (data::CodePageOf(encoding) == data::CodePage::Utf8)
        return out;
    QStringList columns;
    for (const RigaCampo& r : rows)
        if (r.incluso && r.tipo == 10) {
            columns << data::quoteIdentifier(r.nome);
            out.append({r.nome, 0});
        }
    if (columns.isEmpty())
        return {};
    std::unique_ptr<data::Database> db;
    QString table;
    if (tipoFonte == kAccess) {
        db = data::Database::open(file, kAccess, true);
        table = tabellaAccess;
    } else {
        const QFileInfo info(file);
        db = data::Database::open(info.path(), tipoFonte, true);
        table = tipoFonte == kText ? info.fileName() : info.completeBaseName();
    }
    const data::Recordset rs = db->openRecordset(QStringLiteral("SELECT ") + columns.join(',') +
                                                 QStringLiteral(" FROM [") + table + ']');
    for (const QVariantList& row : rs.rows())
        for (int c = 0; c < out.size() && c < row.size(); ++c)
            if (!row[c].isNull() && !Rappresentabile(row[c].toString(), encoding))
                ++out[c].valori;
    out.removeIf([](const ValoriPersi& v) { return v.valori == 0; });
    return out;
}

QList<data::FieldDef> CampiFonte(const QString& tipoFonte, const QString& file,
                                 const QString& tabellaAccess) {
    if (tipoFonte == kAccess) {
        auto db = data::Database::open(file, kAccess, true);
        return db->tableDef(tabellaAccess);
    }
    const QFileInfo info(file);
    if (tipoFonte == kText && TestoVuoto(file))
        throw AppError(kFonteVuota, QStringLiteral("Il file %1 è vuoto: non contiene campi da "
                                                   "collegare.")
                                        .arg(info.fileName()));
    if (tipoFonte == kDbase) {
        // A memo file beside the table: its memo fields cannot be brought along.
        const QDir dir(info.path());
        for (const QString& other : dir.entryList(QDir::Files))
            if (other.compare(info.completeBaseName() + QStringLiteral(".dbt"),
                              Qt::CaseInsensitive) == 0)
                throw AppError(3166, kIlleggibile);
    }
    auto db = data::Database::open(info.path(), tipoFonte, true);
    // A text table is named by its file whatever its extension (.txt, .csv, .tab, .asc).
    const QString table = tipoFonte == kText ? info.fileName() : info.completeBaseName();
    return db
        ->openRecordset(QStringLiteral("SELECT * FROM [") + table + QStringLiteral("] WHERE 0"))
        .fields();
}

} // namespace links

using namespace links;

// --- the conflict list ---------------------------------------------------------------------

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

// --- the wizard ----------------------------------------------------------------------------

namespace {

QPointer<ListMdb>& istanza() {
    static QPointer<ListMdb> window;
    return window;
}

std::vector<RigaStrutture> leggiStrutture() {
    std::vector<RigaStrutture> out;
    auto db = DatabaseAppoggio::Apri();
    data::Recordset rs =
        db->openRecordset(QStringLiteral("SELECT LABEL, ALIAS, TABELLA FROM STRUTTURE"));
    for (; !rs.eof(); rs.moveNext()) {
        RigaStrutture r;
        r.Label = rs.text(QStringLiteral("LABEL"));
        r.Alias = rs.text(QStringLiteral("ALIAS"));
        r.Tabella = rs.text(QStringLiteral("TABELLA"));
        out.push_back(r);
    }
    db->close();
    return out;
}

QString mostrata(const QString& path) {
    return QDir::toNativeSeparators(path);
}

} // namespace

ListMdb* ListMdbIfLoaded() {
    return istanza().data();
}

void ApriListMdb(QWidget* tableWindow) {
    if (ListMdb* open = istanza().data()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* w = new ListMdb(tableWindow);
    istanza() = w;
    w->Form_Load();
    win::ShowOwned(*w, tableWindow);
}

ListMdb::ListMdb(QWidget* owner) : QWidget(nullptr, Qt::Window) {
    setObjectName(QStringLiteral("ListMdb"));
    setAttribute(Qt::WA_DeleteOnClose, false);
    if (owner)
        win::SetOwner(*this, owner);
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    const auto y = [this](double t) { return win::TwipsToPixelsY(t, this); };

    Label1 = new QLabel(this);
    Label1->setObjectName(QStringLiteral("Label1"));
    QFont bold = Label1->font();
    bold.setBold(true);
    Label1->setFont(bold);
    Label1->setGeometry(x(180), y(120), x(7200), y(195) + 4);

    Frame1 = new QFrame(this);
    Frame1->setGeometry(x(380), y(420), x(2055), y(1455));
    rb_MsAccess = new QRadioButton(QStringLiteral("&Ms Access"), Frame1);
    rb_Dbase_3 = new QRadioButton(QStringLiteral("Dbase III"), Frame1);
    rb_Text = new QRadioButton(QStringLiteral("Text"), Frame1);
    rb_MsAccess->setGeometry(x(180), y(360), x(1215), y(255));
    rb_Dbase_3->setGeometry(x(180), y(720), x(1215), y(255));
    rb_Text->setGeometry(x(180), y(1080), x(1215), y(255));
    rb_MsAccess->setChecked(true);

    lbl_selMdb = new QLabel(this);
    lbl_selMdb->setGeometry(x(180), y(480), x(6135), y(255));
    cmb_ListMdb = new QComboBox(this);
    cmb_ListMdb->setGeometry(x(180), y(780), x(3015), y(315));
    lbl_fileincollegamento = new QLabel(this);
    lbl_fileincollegamento->setAutoFillBackground(true);
    lbl_fileincollegamento->setStyleSheet(QStringLiteral("background: #d4d0c8; color: black;"));
    // Two lines above the grid: the name and where it lies.
    lbl_fileincollegamento->setGeometry(x(180), y(300), x(3075), y(945 - 480 - 30));

    Data_Alias = new grid::DataControl(this);
    Data_Alias->setObjectName(QStringLiteral("Data_Alias"));
    Data_Alias->setConnect(QString());
    Data_Alias->setReadOnly(false);
    dbg_Alias = new grid::DataGrid(this);
    dbg_Alias->setObjectName(QStringLiteral("dbg_Alias"));
    dbg_Alias->setGeometry(x(90), y(945), x(6915), y(2295));
    dbg_Alias->verticalHeader()->setDefaultSectionSize(y(255));
    dbg_Alias->setSelectionMode(QAbstractItemView::SingleSelection);
    dbg_Alias->setAllowUpdate(true);
    dbg_Alias->setDataSource(Data_Alias);
    dbg_Alias->setBeforeColUpdate(
        [this](long row, int column, const QVariant&, const QVariant& nuovo) {
            bool accepted = false;
            guard([&] { accepted = dbg_Alias_BeforeColUpdate(row, column, nuovo); });
            return accepted;
        });
    dbg_Alias->setKeyFilter([this](int column, int keyAscii, const QString& testo) {
        return dbg_Alias_KeyPress(column, keyAscii, testo);
    });

    cmb_SiNo = new QComboBox(dbg_Alias->viewport());
    cmb_SiNo->addItems({QStringLiteral("Sì"), QStringLiteral("No")});
    cmb_SiNo->hide();
    // The rows are as tall as the list laid over their cell, which then covers no other row.
    dbg_Alias->verticalHeader()->setMinimumSectionSize(0);
    dbg_Alias->verticalHeader()->setDefaultSectionSize(std::max(
        y(255), cmb_SiNo->sizeHint().height() + (dbg_Alias->showGrid() ? 1 : 0)));

    btnNote = new QPushButton(QStringLiteral("!"), this);
    btnNote->setObjectName(QStringLiteral("btnNote"));
    btnNote->setToolTip(QStringLiteral("Conflitti su collegamento dati"));
    btnNote->setGeometry(x(6360), y(360), x(615), y(555));
    btnNote->hide();

    cmd_Annulla = new QPushButton(QStringLiteral("A&nnulla"), this);
    cmd_Annulla->setGeometry(x(2520), y(3420), x(1215), y(375));
    cmd_indietro = new QPushButton(QStringLiteral("<< &Indietro"), this);
    cmd_indietro->setGeometry(x(4080), y(3420), x(1215), y(375));
    cmd_avanti = new QPushButton(QStringLiteral("&Avanti >>"), this);
    cmd_avanti->setGeometry(x(5400), y(3420), x(1215), y(375));
    Command4 = new QPushButton(QStringLiteral("&Fine"), this);
    Command4->setGeometry(x(5400), y(3420), x(1215), y(375));
    Command4->hide();
    Command4->setEnabled(false);

    Frame2 = new QFrame(this);
    Frame2->setGeometry(x(90), y(1145), x(6915), y(700));
    Combo_Ext = new QComboBox(Frame2);
    Combo_Ext->setGeometry(x(90), y(200), x(3015), y(315));
    cboJoin = new QComboBox(Frame2);
    cboJoin->setGeometry(x(3400), y(200), x(3300), y(315));
    lbl_GeoDbf = new QLabel(this);
    lbl_GeoDbf->setAutoFillBackground(true);
    lbl_GeoDbf->setStyleSheet(QStringLiteral("background: #d4d0c8; color: black;"));
    lbl_textjoin = new QLabel(this);
    lbl_textjoin->setWordWrap(true);

    connect(cmd_avanti, &QPushButton::clicked, this,
            [this] { guard([this] { cmd_avanti_Click(); }); });
    connect(cmd_indietro, &QPushButton::clicked, this,
            [this] { guard([this] { cmd_indietro_Click(); }); });
    connect(cmd_Annulla, &QPushButton::clicked, this,
            [this] { guard([this] { cmd_Annulla_Click(); }); });
    connect(Command4, &QPushButton::clicked, this, [this] { guard([this] { Command4_Click(); }); });
    connect(btnNote, &QPushButton::clicked, this, [this] { guard([this] { btnNote_Click(); }); });
    for (QRadioButton* rb : {rb_MsAccess, rb_Dbase_3, rb_Text})
        connect(rb, &QRadioButton::clicked, this, [this] { cmd_avanti->setEnabled(true); });
    connect(cmb_ListMdb, &QComboBox::activated, this,
            [this] { guard([this] { cmb_ListMdb_Click(); }); });
    connect(cmb_SiNo, &QComboBox::activated, this, [this] { guard([this] { cmb_SiNo_Click(); }); });
    connect(Combo_Ext, &QComboBox::currentIndexChanged, this, [this] { ScriviFrase(); });
    connect(cboJoin, &QComboBox::currentIndexChanged, this, [this] { ScriviFrase(); });
    connect(dbg_Alias, &grid::DataGrid::RowColChange, this, [this] { PosizionaSiNo(); });
    // A scroll moves the rows under the list: it is laid over the current cell again.
    connect(dbg_Alias->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { PosizionaSiNo(); });
    connect(dbg_Alias, &grid::DataGrid::AfterColUpdate, this, [this](int column) {
        guard([this, column] {
            if (column != 2)
                return;
            LeggiGriglia();
            AggiornaNote();
        });
    });
}

ListMdb::~ListMdb() = default;

template <typename F> void ListMdb::guard(F&& handler) {
    try {
        handler();
    } catch (const std::exception& e) {
        win::SetDefaultPointer();
        MostraErrore(e);
    }
}

void ListMdb::Form_Load() {
    if (class frmDbf* table = frmDbfIfLoaded())
        table->setEnabled(false);
    bolSceltaAnnullata = bolTornaAlPasso1 = bolTipiNonSupportati = false;
    ini::get().strTabella = Legenda::get().TemaAttivo;
    bytPasso = 1;
    QString caption = QStringLiteral("Collega fonte dati esterna a:");
    if (FinestraPrincipale* main = PrincipaleSeEsiste()) {
        const int active = main->MapLegend1().ActiveEntry();
        if (active >= 0)
            caption += ' ' + TogliParentesi(main->MapLegend1().EntryCaption(active));
    }
    setWindowTitle(caption);
    setFixedSize(win::TwipsToPixelsX(7550, this), win::TwipsToPixelsY(4320, this));
    Command4->setEnabled(false);
    MostraPasso1();
    NascondiPasso2();
    NascondiPasso3();
    GestionePrj::get().colStructJoin = map::StringList();
    GestionePrj::get().colStructJoin.AddString(QStringLiteral("STRUCTJOIN = *"));
}

void ListMdb::MostraPasso1() {
    strPercorsoScelto.clear();
    modVisData::get().strPercorsoFonte.clear();
    bytPasso = 1;
    cmd_indietro->setEnabled(false);
    cmb_ListMdb->clear();
    Label1->setText(QStringLiteral("1. Selezionare il tipo di fonte dati da collegare"));
    Frame1->show();
    cmd_avanti->setEnabled(true);
}

QString ListMdb::TabellaBase() const {
    // The mountain-community layers join into the base table of their folder.
    const QString t = ini::get().strTabella;
    const QString upper = t.toUpper();
    return upper.startsWith(QLatin1String("CMON")) || upper == QLatin1String("COMMONT")
               ? QStringLiteral("combase")
               : t;
}

bool ListMdb::ConfermaCodifica() {
    const QString base =
        ResolvePathNoCase(ini::get().strPathDbf + '/' + TabellaBase() + QStringLiteral(".dbf"));
    const QString encoding = data::DbfEncoding(base);
    const win::HourglassPointer hourglass;
    const QList<ValoriPersi> persi = ValoriNonRappresentabili(
        tipoFonte_, tipoFonte_ == kAccess ? strAccessFile : cartellaFonte_ + '/' + fileFonte_,
        cmb_ListMdb->currentText(), righe, encoding);
    if (persi.isEmpty())
        return true;
    QString elenco;
    for (const ValoriPersi& v : persi)
        elenco += QStringLiteral("\r\n    %1: %2 %3")
                      .arg(v.campo)
                      .arg(v.valori)
                      .arg(v.valori == 1 ? QStringLiteral("valore") : QStringLiteral("valori"));
    win::SetDefaultPointer();
    return win::MsgBox(QStringLiteral("La tabella del tema %1 usa la codifica %2, che non può "
                                      "contenere tutti i caratteri di questi campi:%3\r\n"
                                      "Nei valori indicati i caratteri mancanti diventeranno "
                                      "\"?\". Continuare?")
                           .arg(TabellaBase().toUpper(), encoding, elenco),
                       win::mb::YesNo | win::mb::Exclamation | win::mb::DefaultButton2,
                       QStringLiteral("Pendova")) == win::MsgBoxResult::Yes;
}

QString ListMdb::TipoScelto() const {
    if (rb_MsAccess->isChecked())
        return kAccess;
    if (rb_Dbase_3->isChecked())
        return kDbase;
    if (rb_Text->isChecked())
        return kText;
    return tipoFonte_;
}

void ListMdb::LeggiTipoFonte() {
    Frame1->hide();
    tipoFonte_ = TipoScelto();
    modVisData::get().strTipoFonte = tipoFonte_;
}

void ListMdb::ScegliFileEsterno() {
    win::FileDialogOptions o;
    o.filter = tipoFonte_ == kAccess  ? QStringLiteral("Microsoft Access MDBs (*.mdb)|*.mdb")
               : tipoFonte_ == kDbase ? QStringLiteral("Dbase DBs (*.dbf)|*.dbf")
                                      : QStringLiteral("Text Files (*.txt)|*.txt");
    o.title = QStringLiteral("Collega fonte dati esterna: ") + tipoFonte_;
    o.filterIndex = 1;
    o.flags = win::FileDialogOptions::FileMustExist;
    const win::FileDialogResult r = win::ShowOpenDialog(o);
    win::SetDefaultPointer();
    if (!r.accepted || r.fileName.isEmpty()) {
        bolSceltaAnnullata = true;
        return;
    }
    const QFileInfo info(r.fileName);
    strPercorsoScelto = r.fileName;
    if (tipoFonte_ != kAccess && NomeFileNonAmmesso(info.fileName())) {
        win::MsgBox(kNomeNonAmmesso, win::mb::Critical);
        bolSceltaAnnullata = true;
        return;
    }
    // The link is saved in the layer's settings file and in the project, both Windows-1252:
    // a path they cannot hold would be lost there, and the link with it at the next opening.
    const QString stored = QDir::toNativeSeparators(r.fileName);
    if (!NonRegistrabile({stored}).isEmpty()) {
        win::MsgBox(QStringLiteral("Il percorso della fonte contiene caratteri che il progetto e "
                                   "il file delle impostazioni del tema non possono registrare:"
                                   "\r\n%1\r\nIl collegamento non potrebbe essere ripristinato "
                                   "alla riapertura. Spostare o rinominare la fonte con "
                                   "caratteri dell'alfabeto latino e riprovare.")
                        .arg(stored),
                    win::mb::Critical, QStringLiteral("Pendova"));
        bolSceltaAnnullata = true;
        return;
    }
    // The real name is kept, so that the link finds the file again whatever its case.
    strNomeDbFonte = info.fileName();
    strConnectFonte = tipoFonte_ == kAccess ? QString() : tipoFonte_;
    modVisData& v = modVisData::get();
    if (tipoFonte_ == kAccess) {
        v.strPercorsoFonte = r.fileName;
        strAccessFile = r.fileName;
    } else {
        fileFonte_ = info.fileName();
        cartellaFonte_ = info.path();
        ini::get().strFileFonte = fileFonte_;
        v.strPercorsoFonte = cartellaFonte_;
    }
    solaLettura_ = r.readOnly;
    v.bolSolaLettura = r.readOnly;
}

void ListMdb::MostraPasso2() {
    bolConflittiTrovati = false;
    if (tipoFonte_ != kAccess)
        bytPasso = 2;
    Label1->setText(
        QStringLiteral("2. Selezione della tabella esterna e definizione degli alias dei campi."));
    cmd_indietro->setEnabled(true);
    cmd_avanti->setEnabled(true);
    try {
        if (tipoFonte_ == kAccess) {
            auto db = data::Database::open(strAccessFile, kAccess, true);
            cmb_ListMdb->clear();
            cmb_ListMdb->addItem(kElenco);
            cmb_ListMdb->addItems(db->tableNames());
            cmb_ListMdb->setCurrentIndex(0);
            cmb_ListMdb_Click();
            lbl_selMdb->setText(mostrata(strAccessFile));
            lbl_selMdb->show();
            cmb_ListMdb->show();
            return;
        }
        if (fileFonte_.size() > 12) {
            win::MsgBox(Messaggio83(fileFonte_, tipoFonte_), win::mb::Critical,
                        QStringLiteral("Pendova"));
            NascondiPasso2();
            MostraPasso1();
            return;
        }
        const QList<data::FieldDef> fields =
            CampiFonte(tipoFonte_, cartellaFonte_ + '/' + fileFonte_, QString());
        bool testo = false;
        for (const data::FieldDef& f : fields)
            testo = testo || int(f.type) == 10;
        RiempiCampi(fields, false, cartellaFonte_, fileFonte_);
        if (!testo) {
            win::MsgBox(kNoAlfa, win::mb::Critical, QStringLiteral("Pendova"));
            bolChiudiWizard = true;
        }
    } catch (const ErroreAppoggio& e) {
        win::MsgBox(e.description(), win::mb::Critical, QStringLiteral("Pendova"));
        bolTornaAlPasso1 = true;
    } catch (const AppError& e) {
        if (e.number() == 3166) {
            win::MsgBox(kIlleggibile, win::mb::Information, QStringLiteral("Pendova"));
        } else if (e.number() == kFonteVuota) {
            win::MsgBox(e.description(), win::mb::Critical, QStringLiteral("Pendova"));
        } else {
            win::MsgBox(QStringLiteral("Formato dati non previsto.\r\n") + e.description(),
                        win::mb::Critical);
        }
        bolTornaAlPasso1 = true;
    }
}

void ListMdb::RiempiCampi(const QList<data::FieldDef>& fields, bool access, const QString& path,
                          const QString& file) {
    ini& in = ini::get();
    righe = RigheCampi(fields, access, leggiStrutture(), in.strTabella, access);
    campiTema.clear();
    {
        auto layer = data::Database::open(in.strPathDbf, QStringLiteral("DBASE IV"), true);
        for (const data::FieldDef& f : layer->tableDef(TabellaBase()))
            campiTema << f.name;
    }
    for (const RigaCampo& r : righe)
        bolConflittiTrovati = bolConflittiTrovati || r.conflitto;
    ScriviStructJoin(righe, {mostrata(path), file, tipoFonte_, in.strPathDbf, in.strTabella});
    RiempiGriglia();
    cmb_ListMdb->hide();
    lbl_fileincollegamento->move(lbl_selMdb->pos());
    lbl_selMdb->hide();
    strNomeFonte = access ? file.toUpper() : fileFonte_.toUpper();
    strPercorsoMostrato = mostrata(access ? strAccessFile : path);
    lbl_fileincollegamento->setToolTip(strPercorsoMostrato);
    if (strPercorsoMostrato.size() > 15)
        strPercorsoMostrato = strPercorsoMostrato.left(3) + QStringLiteral("...") +
                              QDir::separator() + strNomeDbFonte;
    lbl_fileincollegamento->setText(strNomeFonte + QStringLiteral("\n (") + strPercorsoMostrato +
                                    ')');
    lbl_fileincollegamento->show();
    dbg_Alias->show();
    AggiornaNote();
}

QString ListMdb::SorgenteAlias() const {
    // The row number goes last, so that the columns keep their places; it is hidden.
    return QStringLiteral("select INCLUSO as Includere,NOMECAMPO as Campo,ALIASCAMPO as Alias,") +
           (tipoFonte_ == kAccess ? QString() : QStringLiteral(" ")) +
           QStringLiteral("strtipocampo as Formato, tipocampo, rowid from STRUCTJOIN order by rowid");
}

void ListMdb::RiempiGriglia() {
    // The grid shows the field table as it stands in the support database.
    Data_Alias->setDatabaseName(DatabaseAppoggio::Percorso());
    Data_Alias->setRecordSource(SorgenteAlias());
    Data_Alias->Refresh();
    const double larghezze[] = {870, 2050, 1900, 1550};
    grid::DataGridColumn& includere = dbg_Alias->Columns(0);
    includere.setNumberFormat(QStringLiteral("Yes/No"));
    includere.setAlignment(2);
    includere.setButton(true);
    for (int c = 0; c < 4; ++c) {
        grid::DataGridColumn& col = dbg_Alias->Columns(c);
        col.setLocked(c != 2);
        col.setWidth(larghezze[c]);
        col.setAllowSizing(false);
    }
    dbg_Alias->Columns(4).setVisible(false);
    dbg_Alias->Columns(5).setVisible(false);
    LeggiGriglia();
}

void ListMdb::LeggiGriglia() {
    // The rows of the field table keep the grid's choices: the table is written in the order
    // of the rows, and the grid reads it in that order.
    const data::Recordset* rs = dbg_Alias->recordsetModel()->recordset();
    if (!rs)
        return;
    const auto& rows = rs->rows();
    for (size_t i = 0; i < rows.size() && i < righe.size(); ++i) {
        righe[i].incluso = rows[i].at(0).toLongLong() != 0;
        righe[i].alias = rows[i].at(2).toString();
    }
}

bool ListMdb::dbg_Alias_BeforeColUpdate(long row, int column, const QVariant& nuovo) {
    if (column != 2 || row < 0 || row >= long(righe.size()))
        return true;
    const QString alias = nuovo.toString();
    const win::HourglassPointer hourglass;
    const QString refusal = RifiutoAlias(righe, int(row), alias, campiTema);
    if (refusal.isEmpty())
        return true;
    // The row that holds the alias already is pointed out.
    for (size_t i = 0; i < righe.size(); ++i)
        if (long(i) != row && righe[i].alias.compare(alias, Qt::CaseInsensitive) == 0)
            dbg_Alias->AddSelBookmark(long(i));
    win::SetDefaultPointer();
    win::MsgBox(refusal, win::mb::Exclamation);
    return false;
}

int ListMdb::dbg_Alias_KeyPress(int column, int keyAscii, const QString& testo) {
    if (column != 2)
        return keyAscii;
    // An alias holds at most 10 characters; a longer text only takes Backspace.
    if (testo.size() > 10)
        return 8;
    return FiltraTasto(keyAscii, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789_"), true);
}

void ListMdb::AggiornaNote() {
    // The conflict list is offered while a conflict is unresolved.
    btnNote->setVisible(bytPasso == 2 && !ConflittiIrrisolti(righe, campiTema).isEmpty());
}

void ListMdb::PosizionaSiNo() {
    const long row = dbg_Alias->Bookmark();
    if (!dbg_Alias->isVisibleTo(this) || dbg_Alias->Col() != 0 || row < 0 ||
        row >= long(righe.size())) {
        cmb_SiNo->hide();
        cmb_SiNo->setEnabled(false);
        return;
    }
    const QRect cell = dbg_Alias->visualRect(dbg_Alias->model()->index(int(row), 0));
    cmb_SiNo->setGeometry(cell.left(), cell.top(), dbg_Alias->columnWidth(0), cell.height());
    cmb_SiNo->setCurrentIndex(dbg_Alias->Columns(0).Value().toLongLong() == -1 ? 0 : 1);
    cmb_SiNo->raise();
    cmb_SiNo->show();
    cmb_SiNo->setEnabled(true);
}

void ListMdb::cmb_SiNo_Click() {
    const long row = dbg_Alias->Bookmark();
    if (row < 0)
        return;
    ImpostaIncluso(int(row), cmb_SiNo->currentIndex() == 0);
    cmb_SiNo->hide();
    dbg_Alias->setBookmark(row);
}

void ListMdb::ImpostaIncluso(int row, bool incluso) {
    if (row < 0 || row >= int(righe.size()))
        return;
    // Stored through the grid's rows; when the table refuses it the row keeps its choice.
    try {
        Data_Alias->UpdateValue(row, 0, incluso ? -1 : 0);
    } catch (const std::exception&) {
    }
    LeggiGriglia();
    AggiornaAvanti();
}

bool ListMdb::ImpostaAlias(int row, const QString& alias) {
    if (row < 0 || row >= int(righe.size()))
        return false;
    // The same alias again is checked all the same: the caller means to set it.
    if (righe[size_t(row)].alias == alias)
        return dbg_Alias_BeforeColUpdate(row, 2, alias);
    // As if typed into the cell: the check runs before the table is written.
    dbg_Alias->setBookmark(row);
    if (!dbg_Alias->EditCell(row, 2, alias))
        return false;
    LeggiGriglia();
    AggiornaNote();
    return true;
}

void ListMdb::AggiornaAvanti() {
    bool any = false;
    for (const RigaCampo& r : righe)
        any = any || r.incluso;
    cmd_avanti->setEnabled(any);
}

bool ListMdb::VerificaTipiCampi() {
    // Both facts are established over every included row: an unlinkable type is reported
    // whatever its place.
    bolTipiNonSupportati = false;
    bool testo = false;
    for (const RigaCampo& r : righe) {
        if (!r.incluso)
            continue;
        testo = testo || r.tipo == 10;
        if (!TipoCollegabile(r.tipo))
            bolTipiNonSupportati = true;
    }
    return testo;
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

void ListMdb::NascondiPasso2() {
    lbl_selMdb->hide();
    cmb_ListMdb->hide();
    dbg_Alias->hide();
    // The support database is not held while the grid is away.
    Data_Alias->Close();
    lbl_fileincollegamento->hide();
    cmb_SiNo->hide();
    btnNote->hide();
}

void ListMdb::NascondiPasso3() {
    Frame2->hide();
    lbl_GeoDbf->hide();
    lbl_textjoin->hide();
    cmd_avanti->setEnabled(true);
    cmd_avanti->show();
    Command4->hide();
    Command4->setEnabled(false);
}

void ListMdb::TornaAElencoTabelle() {
    lbl_fileincollegamento->hide();
    dbg_Alias->hide();
    btnNote->hide();
    lbl_selMdb->show();
    cmb_ListMdb->setCurrentIndex(0);
    cmb_ListMdb->show();
    cmb_SiNo->hide();
    bytPasso = 1;
    cmd_avanti->setEnabled(false);
}

void ListMdb::MostraGrigliaAlias() {
    bytPasso = 2;
    lbl_fileincollegamento->resize(win::TwipsToPixelsX(3075, this),
                                   win::TwipsToPixelsY(945 - 480 - 30, this));
    Label1->setText(QStringLiteral("2. Definizione campi e alias di collegamento"));
    lbl_fileincollegamento->setText(strNomeFonte + QStringLiteral("\n (") + strPercorsoMostrato +
                                    ')');
    lbl_fileincollegamento->move(lbl_selMdb->pos());
    lbl_fileincollegamento->show();
    RiempiGriglia();
    dbg_Alias->show();
    AggiornaNote();
}

void ListMdb::cmb_ListMdb_Click() {
    const QString table = cmb_ListMdb->currentText();
    if (cmb_ListMdb->currentIndex() <= 0 || table == kElenco) {
        cmd_avanti->setEnabled(false);
        dbg_Alias->hide();
        lbl_fileincollegamento->hide();
        btnNote->hide();
        return;
    }
    if (NomeTabellaNonAmmesso(table) || !NonRegistrabile({table}).isEmpty()) {
        win::MsgBox(kNomeNonAmmesso, win::mb::Critical);
        bolSceltaAnnullata = true;
        cmd_avanti->setEnabled(false);
        return;
    }
    const win::HourglassPointer hourglass;
    QList<data::FieldDef> fields;
    try {
        fields = CampiFonte(kAccess, strAccessFile, table);
    } catch (const AppError& e) {
        // The table list stays, so that another table can be picked.
        win::MsgBox(e.number() == 3343 || e.number() == 3161 || e.description().isEmpty()
                        ? QStringLiteral("Formato dati non previsto.")
                        : e.description(),
                    win::mb::Critical);
        cmd_avanti->setEnabled(false);
        return;
    } catch (const std::exception& e) {
        const QString text = QString::fromUtf8(e.what());
        win::MsgBox(text.isEmpty() ? QStringLiteral("Formato dati non previsto.") : text,
                    win::mb::Critical);
        cmd_avanti->setEnabled(false);
        return;
    }
    cmd_avanti->setEnabled(true);
    bytPasso = 2;
    RiempiCampi(fields, true, QFileInfo(strAccessFile).path(), table);
}

void ListMdb::cmd_avanti_Click() {
    if (bytPasso == 1) {
        bolSceltaAnnullata = false;
        tipoFonte_ = TipoScelto();
        modVisData::get().strTipoFonte = tipoFonte_;
        ScegliFileEsterno();
        if (bolSceltaAnnullata)
            return;
        LeggiTipoFonte();
        MostraPasso2();
        if (bolChiudiWizard) {
            bolChiudiWizard = false;
            Unload();
            return;
        }
        if (bolTornaAlPasso1) {
            bolTornaAlPasso1 = false;
            bytPasso = 1;
            cmd_indietro_Click();
        }
    } else if (bytPasso == 2) {
        if (dbg_Alias->Col() == 2)
            dbg_Alias->setCol(1); // commits a pending edit
        LeggiGriglia();
        // Every alias is checked again: one may have come in some other way.
        for (int i = 0; i < int(righe.size()); ++i) {
            const RigaCampo& r = righe[size_t(i)];
            const QString refusal = RifiutoAlias(righe, i, r.alias, r.incluso ? campiTema
                                                                             : QStringList());
            if (!refusal.isEmpty()) {
                win::MsgBox(refusal, win::mb::Critical, QStringLiteral("Pendova"));
                return;
            }
            // The field's own name goes into the settings file and the project with the link.
            if (r.incluso && !NonRegistrabile({r.nome}).isEmpty()) {
                win::MsgBox(QStringLiteral("Il nome del campo %1 contiene caratteri che il "
                                           "progetto e il file delle impostazioni del tema non "
                                           "possono registrare: il collegamento non potrebbe "
                                           "essere ripristinato alla riapertura.\r\nEscludere "
                                           "il campo dal collegamento.")
                                .arg(r.nome),
                            win::mb::Critical, QStringLiteral("Pendova"));
                return;
            }
        }
        const bool testo = VerificaTipiCampi();
        if (!testo) {
            win::MsgBox(kNoAlfa, win::mb::Information, QStringLiteral("Pendova"));
            return;
        }
        if (bolTipiNonSupportati) {
            win::MsgBox(QStringLiteral("La tabella esterna contiene campi che non possono essere "
                                       "importati.\r\nVerificare il formato dei campi "
                                       "supportati."),
                        win::mb::Critical, QStringLiteral("Pendova"));
            return;
        }
        if (tipoFonte_ == kAccess && cmb_ListMdb->currentText() == kElenco) {
            win::MsgBox(QStringLiteral("Selezionare una tabella."), win::mb::Information);
            return;
        }
        if (!ConfermaCodifica())
            return;
        ini& in = ini::get();
        ScriviStructJoin(righe, {mostrata(tipoFonte_ == kAccess ? strAccessFile : cartellaFonte_),
                                 tipoFonte_ == kAccess ? cmb_ListMdb->currentText() : fileFonte_,
                                 tipoFonte_, in.strPathDbf, in.strTabella});
        NascondiPasso2();
        MostraPasso3();
        if (bolChiudiWizard) {
            bolChiudiWizard = false;
            Unload();
            return;
        }
        Command4->setEnabled(true);
    }
}

void ListMdb::cmd_indietro_Click() {
    if (bytPasso == 1) {
        NascondiPasso2();
        MostraPasso1();
    } else if (bytPasso == 2) {
        if (tipoFonte_ == kAccess) {
            TornaAElencoTabelle();
        } else {
            NascondiPasso2();
            MostraPasso1();
        }
    } else if (bytPasso == 3) {
        NascondiPasso3();
        MostraGrigliaAlias();
    }
}

void ListMdb::MostraPasso3() {
    bytPasso = 3;
    Label1->setText(QStringLiteral("3. Definizione del campo di collegamento. "));
    lbl_fileincollegamento->setText(QStringLiteral("Tabella esterna:\n") + strNomeFonte +
                                    QStringLiteral("\n (") + strPercorsoMostrato + ')');
    Combo_Ext->clear();
    cboJoin->clear();
    for (const RigaCampo& r : righe)
        if (r.incluso && r.tipo == 10)
            Combo_Ext->addItem(r.alias.toUpper());
    if (Combo_Ext->count() == 0) {
        win::MsgBox(kNoAlfa, win::mb::Critical, QStringLiteral("Pendova"));
        bolChiudiWizard = true;
        return;
    }
    if (righe.size() > 255) {
        win::MsgBox(
            QStringLiteral("Impossibile collegare la tabella. Il numero di campi supera 255."),
            win::mb::Critical, QStringLiteral("Pendova"));
        bolChiudiWizard = true;
        return;
    }
    Combo_Ext->setCurrentIndex(0);
    const ini& in = ini::get();
    {
        auto db = DatabaseAppoggio::Apri();
        data::Recordset rs = db->openRecordset(
            QStringLiteral("Select ALIAS, FIELDJOIN from strutture where upper(TABELLA) = "
                           "upper(?) And FIELDJOIN <> 0"),
            {in.strTabella});
        for (; !rs.eof(); rs.moveNext())
            cboJoin->addItem(rs.text(QStringLiteral("ALIAS")));
        db->close();
    }
    if (cboJoin->count() == 0) {
        // Without a layer field to link to, "Fine" would join on nothing.
        win::MsgBox(QStringLiteral("Impossibile collegare la tabella. Il tema non ha campi "
                                   "utilizzabili per il collegamento."),
                    win::mb::Critical, QStringLiteral("Pendova"));
        bolChiudiWizard = true;
        return;
    }
    cboJoin->setCurrentIndex(0);
    const auto x = [this](double t) { return win::TwipsToPixelsX(t, this); };
    // Three lines each: the grid, which the two labels would cover, is hidden in this step.
    lbl_fileincollegamento->setGeometry(lbl_selMdb->x(), lbl_selMdb->y(), x(3075),
                                        win::TwipsToPixelsY(660, this));
    lbl_fileincollegamento->show();
    Frame2->move(dbg_Alias->x(), dbg_Alias->y() + win::TwipsToPixelsY(200, this));
    lbl_GeoDbf->setGeometry(Frame2->x() + cboJoin->x(), lbl_selMdb->y(), x(3075),
                            lbl_fileincollegamento->height());
    lbl_textjoin->setGeometry(Frame2->x(), Frame2->y() + Frame2->height(), x(6915),
                              win::TwipsToPixelsY(900, this));
    const QString folder = mostrata(in.strPathDbf);
    lbl_GeoDbf->setToolTip(folder);
    const QString shown =
        folder.size() > 15 ? folder.left(3) + QStringLiteral("...") + folder.right(7) : folder;
    lbl_GeoDbf->setText(QStringLiteral("Tabella del Tema:\n") + in.strTabella.toUpper() +
                        QStringLiteral("\n (") + shown + ')');
    ScriviFrase();
    lbl_GeoDbf->show();
    Frame2->show();
    lbl_textjoin->show();
    cmd_avanti->hide();
    cmd_avanti->setEnabled(false);
    Command4->show();
}

void ListMdb::ScriviFrase() {
    const QString tabella = ini::get().strTabella.toUpper();
    const QString x = (tipoFonte_ == kAccess ? cmb_ListMdb->currentText() : fileFonte_).toUpper();
    lbl_textjoin->setText(
        QStringLiteral("Collega la tabella ") + x + QStringLiteral(" con la tabella del tema ") +
        tabella + QStringLiteral(" quando il contenuto del campo ") + Combo_Ext->currentText() +
        QStringLiteral(" della tabella ") + x +
        QStringLiteral(" è uguale al contenuto del campo ") + cboJoin->currentText() +
        QStringLiteral(" della tabella del tema ") + tabella);
}

QString ListMdb::PrepareSelect(QString& CampoJoin, QString& newCampoJoin) {
    return CreaSelectJoin(CampoJoin, newCampoJoin, ini::get().strTabella);
}

void ListMdb::RipristinaTema(const QString& tema, int indice, const QString& path, bool visibile) {
    if (FinestraPrincipale* w = PrincipaleSeEsiste())
        RimettiTema(w->MapMain(), tema, indice, path, visibile);
}

void links::RimettiTema(map::MapControl& map, const QString& tema, int indice, const QString& path,
                        bool visibile) {
    auto layerObj = std::make_shared<map::LayerObj>();
    layerObj->setFile(ResolvePathNoCase(path + '/' + tema + QStringLiteral(".shp")));
    map.Layers().Add(layerObj);
    const int target = std::min(indice, map.Layers().Count() - 1);
    map.Layers().MoveTo(0, target);
    map.Layers(target).setVisible(visibile);
}

bool ListMdb::Execute_Join() {
    const win::HourglassPointer hourglass;
    ini& in = ini::get();
    const QString T = in.strTabella;
    FinestraPrincipale* w = PrincipaleSeEsiste();

    // The layer field by its caption.
    QString L;
    {
        auto db = DatabaseAppoggio::Apri();
        data::Recordset rs = db->openRecordset(
            QStringLiteral("Select LABEL from strutture where upper(TABELLA) = upper(?) And "
                           "ALIAS = ? And FIELDJOIN <> 0"),
            {T, cboJoin->currentText()});
        L = rs.eof() ? cboJoin->currentText() : rs.text(QStringLiteral("LABEL"));
        db->close();
    }

    ParametriCollegamento p;
    p.tipoFonte = tipoFonte_;
    p.fileFonte = tipoFonte_ == kAccess ? strAccessFile : cartellaFonte_ + '/' + fileFonte_;
    p.tabellaAccess = cmb_ListMdb->currentText();
    p.solaLettura = solaLettura_;
    p.cartellaTema = in.strPathDbf;
    p.tema = T;
    p.campoInterno = L;
    p.campoEsterno = Combo_Ext->currentText();
    const QString sourceFolder =
        tipoFonte_ == kAccess ? QFileInfo(strAccessFile).path() : cartellaFonte_;
    p.PATHDB = QDir::toNativeSeparators(PercorsoDaSalvare(sourceFolder));
    p.NOMEDB = tipoFonte_ == kAccess ? QFileInfo(strAccessFile).fileName() : strNomeDbFonte;
    p.NOMETABELLA = tipoFonte_ == kAccess ? cmb_ListMdb->currentText() : strNomeDbFonte;

    // A key that meets no row would add only empty columns: the user decides.
    p.nessunaCorrispondenza = [&](long righe) {
        win::SetDefaultPointer();
        const bool avanti =
            win::MsgBox(QStringLiteral("Nessuna delle %1 righe del tema ha trovato una riga "
                                       "della tabella esterna con %2 uguale a %3: i campi "
                                       "collegati resterebbero vuoti.\r\nEseguire comunque il "
                                       "collegamento?")
                            .arg(righe)
                            .arg(p.campoEsterno, cboJoin->currentText()),
                        win::mb::YesNo | win::mb::Question | win::mb::DefaultButton2,
                        QStringLiteral("Pendova")) == win::MsgBoxResult::Yes;
        win::SetHourglass();
        return avanti;
    };

    // Where the layer lies on the map, and whether it shows.
    int position = -1;
    bool visible = true;
    if (w) {
        map::MapControl& map = w->MapMain();
        for (int i = 0; i < map.Layers().Count(); ++i)
            if (map.Layers(i).Name().toUpper() == T.toUpper()) {
                position = i;
                visible = w->MapLegend1().EntryVisible(i);
                break;
            }
    }
    p.indiceTema = std::max(position, 0);
    in.intIndiceTema = p.indiceTema;
    bool removed = false;
    bool tableClosed = false;
    // The layer as it was drawn: a join that fails puts this very layer back, renderer,
    // symbol and labels included.
    std::shared_ptr<map::LayerObj> kept;
    p.primaDelloScambio = [&] {
        if (w && position >= 0) {
            kept = w->MapMain().Layers().at(position);
            w->MapMain().Layers().Remove(position);
            removed = true;
        }
        if (frmDbfLoaded()) {
            Unload_frmDbf();
            tableClosed = true;
        }
    };

    // The layer comes back at its place and the table window reopens, whatever happened.
    auto rimetti = [&](bool joined) {
        if (removed) {
            if (joined) {
                RipristinaTema(T, position, in.strPathDbf, visible);
            } else {
                map::MapControl& map = w->MapMain();
                map.Layers().Add(kept);
                map.Layers().MoveTo(0, std::min(position, map.Layers().Count() - 1));
                map.Refresh();
            }
            legend::LegendControl& legend = w->MapLegend1();
            legend.RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                  AppPath());
            legend.setEntryActive(position, true);
        }
        if (tableClosed) {
            class frmDbf& table = frmDbf();
            table.show();
        }
    };

    EsitoCollegamento esito;
    try {
        esito = CollegaFonteEsterna(p);
    } catch (const AppError& e) {
        modVisData::get().wsPrincipale.databases.clear();
        modVisData::get().wsEsterno.databases.clear();
        rimetti(false);
        // Nothing of the layer changed; the message says what stopped the join.
        switch (e.number()) {
        case 3166:
            win::MsgBox(kIlleggibile, win::mb::Information, QStringLiteral("Pendova"));
            break;
        case 3063:
            win::MsgBox(QStringLiteral("Campo di destinazione esistente\r\n") + e.description(),
                        win::mb::OkOnly, QStringLiteral("Pendova"));
            break;
        case 3382:
            // The swap has already put the layer table back: the message only says so.
            win::MsgBox(QStringLiteral("Si è verificato un errore nel collegamento tra le "
                                       "tabelle. Il programma ripristinerà il Database di "
                                       "partenza."),
                        win::mb::OkOnly | win::mb::Critical, QStringLiteral("Pendova"));
            break;
        case 3016:
            win::MsgBox(e.description(), win::mb::OkOnly, QStringLiteral("Pendova"));
            break;
        default:
            win::MsgBox(QStringLiteral("Collegamento con tabella esterna fallito.\r\n") +
                            e.description(),
                        win::mb::Information, QStringLiteral("Pendova"));
        }
        return false;
    } catch (const std::exception& e) {
        modVisData::get().wsPrincipale.databases.clear();
        modVisData::get().wsEsterno.databases.clear();
        rimetti(false);
        // A failure of the system rather than of the engine is still a failed join.
        win::MsgBox(QStringLiteral("Collegamento con tabella esterna fallito.\r\n") +
                        QString::fromUtf8(e.what()),
                    win::mb::Information, QStringLiteral("Pendova"));
        return false;
    } catch (...) {
        modVisData::get().wsPrincipale.databases.clear();
        modVisData::get().wsEsterno.databases.clear();
        rimetti(false);
        throw;
    }
    modVisData::get().wsPrincipale.databases.clear();
    modVisData::get().wsEsterno.databases.clear();
    rimetti(esito.fatto);
    if (!esito.fatto)
        return false;

    if (w)
        w->AbilitaComando(QStringLiteral("mnuElimJoin"), true);
    if (class frmDbf* table = frmDbfIfLoaded())
        table->ToolbarDbf->Buttons(QStringLiteral("join")).setEnabled(false);
    LeggiStructJoin(T);
    SalvaJoinIni(T, GestionePrj::get().colStructJoin);
    if (w && removed)
        ScriviIniTema(T, true);
    Utility::get().bolProgettoModificato = true;
    return true;
}

void ListMdb::Command4_Click() {
    win::SetHourglass();
    QApplication::processEvents();
    bool fatto = false;
    try {
        fatto = Execute_Join();
    } catch (const std::exception& e) {
        win::SetDefaultPointer();
        MostraErrore(e);
    }
    Unload();
    if (fatto) {
        const QString tema = Legenda::get().TemaAttivo;
        if (FinestraPrincipale* w = PrincipaleSeEsiste()) {
            // The layer came back without labels: the commands say so. The join has
            // already reset the settings file's label key, which the drop leaves alone.
            Utility& u = Utility::get();
            u.bolJoinInCorso = true;
            try {
                EliminaEtichette(tema);
            } catch (const std::exception& e) {
                u.bolJoinInCorso = false;
                MostraErrore(e);
            }
            u.bolJoinInCorso = false;
            w->AbilitaPulsante(QStringLiteral("label"), true);
            w->AbilitaPulsante(QStringLiteral("nolabel"), false);
            w->AbilitaComando(QStringLiteral("mnuElimEtichette"), false);
            w->AbilitaComando(QStringLiteral("mnuInsEtichette"), true);
        }
    }
    win::SetDefaultPointer();
}

void ListMdb::cmd_Annulla_Click() {
    strPercorsoScelto.clear();
    modVisData::get().strPercorsoFonte.clear();
    if (FinestraPrincipale* w = PrincipaleSeEsiste())
        w->AbilitaPulsante(QStringLiteral("dbf"), true);
    Unload();
}

void ListMdb::Unload() {
    if (unloaded_)
        return;
    unloaded_ = true;
    if (class frmDbf* table = frmDbfIfLoaded()) {
        table->setEnabled(true);
        table->activateWindow();
    }
    hide();
    if (istanza().data() == this)
        istanza() = nullptr;
    deleteLater();
}

void ListMdb::closeEvent(QCloseEvent* event) {
    event->accept();
    Unload();
}

void ListMdb::keyPressEvent(QKeyEvent* event) {
    // An open cell editor or list takes its own Escape first; what reaches the window
    // cancels it, as "Annulla" does.
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        event->accept();
        guard([this] { cmd_Annulla_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace pdv
