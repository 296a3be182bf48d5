#include "links/ListMdb.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <algorithm>

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/win/ControlUnits.h"
#include "platform/base/Cp1252.h"
#include "platform/win/EventGuard.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Owner.h"
#include "platform/win/Pointer.h"
#include "services/DatabaseAppoggio.h"
#include "services/FinestraPrincipale.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/NomiTemi.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "services/modVisData.h"
#include "tables/ComuniTabelle.h"
#include "tables/frmDbf.h"

namespace pdv {

using namespace links;

namespace {

const QString kElenco = QStringLiteral("Elenco Tabelle");
const QString kNoAlfa =
    QStringLiteral("Impossibile collegare la tabella. Non ci sono campi di tipo alfanumerico.");
const QString kNomeNonAmmesso = QStringLiteral(
    "Il nome del file contiene caratteri non ammessi. Rinominare il file e riprovare.");

QPointer<ListMdb>& istanza() {
    static QPointer<ListMdb> window;
    return window;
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
            win::EseguiEvento([&] { accepted = dbg_Alias_BeforeColUpdate(row, column, nuovo); });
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
    dbg_Alias->verticalHeader()->setDefaultSectionSize(
        std::max(y(255), cmb_SiNo->sizeHint().height() + (dbg_Alias->showGrid() ? 1 : 0)));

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
            [this] { win::EseguiEvento([this] { cmd_avanti_Click(); }); });
    connect(cmd_indietro, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmd_indietro_Click(); }); });
    connect(cmd_Annulla, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { cmd_Annulla_Click(); }); });
    connect(Command4, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { Command4_Click(); }); });
    connect(btnNote, &QPushButton::clicked, this,
            [this] { win::EseguiEvento([this] { btnNote_Click(); }); });
    for (QRadioButton* rb : {rb_MsAccess, rb_Dbase_3, rb_Text})
        connect(rb, &QRadioButton::clicked, this, [this] { cmd_avanti->setEnabled(true); });
    connect(cmb_ListMdb, &QComboBox::activated, this,
            [this] { win::EseguiEvento([this] { cmb_ListMdb_Click(); }); });
    connect(cmb_SiNo, &QComboBox::activated, this,
            [this] { win::EseguiEvento([this] { cmb_SiNo_Click(); }); });
    connect(Combo_Ext, &QComboBox::currentIndexChanged, this, [this] { ScriviFrase(); });
    connect(cboJoin, &QComboBox::currentIndexChanged, this, [this] { ScriviFrase(); });
    connect(dbg_Alias, &grid::DataGrid::RowColChange, this, [this] { PosizionaSiNo(); });
    // A scroll moves the rows under the list: it is laid over the current cell again.
    connect(dbg_Alias->verticalScrollBar(), &QScrollBar::valueChanged, this,
            [this] { PosizionaSiNo(); });
    connect(dbg_Alias, &grid::DataGrid::AfterColUpdate, this, [this](int column) {
        win::EseguiEvento([this, column] {
            if (column != 2)
                return;
            LeggiGriglia();
            AggiornaNote();
        });
    });
}

ListMdb::~ListMdb() = default;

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
    return TabellaCollegamento(ini::get().strTabella);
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
                                   "\r\n%1\r\nCaratteri non registrabili: %2\r\nIl "
                                   "collegamento non potrebbe essere ripristinato alla "
                                   "riapertura. Spostare o rinominare la fonte usando solo "
                                   "lettere dell'Europa occidentale (come à, ç, ñ, ß, ø) e "
                                   "riprovare.")
                        .arg(stored, base::CharactersNotInCp1252(stored).join(' ')),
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
        } else if (e.number() == err::DbQueryCancelled) {
            // The user stopped the read: nothing is wrong with the source.
            win::MsgBox(e.description(), win::mb::Information, QStringLiteral("Pendova"));
        } else {
            win::MsgBox(QStringLiteral("Formato dati non previsto.\r\n") + e.description(),
                        win::mb::Critical);
        }
        bolTornaAlPasso1 = true;
    }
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
            const QString refusal =
                RifiutoAlias(righe, i, r.alias, r.incluso ? campiTema : QStringList());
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
        win::EseguiEvento([this] { cmd_Annulla_Click(); });
        return;
    }
    QWidget::keyPressEvent(event);
}

} // namespace pdv
