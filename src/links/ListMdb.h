#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "platform/data/Recordset.h"
#include "platform/win/AppError.h"

class QComboBox;
class QFrame;
class QLabel;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;

namespace pdv {
namespace map {
class MapControl;
}

struct RigaStrutture;

namespace grid {
class DataControl;
class DataGrid;
} // namespace grid

namespace links {

// --- rules of the link wizard, free of the window ------------------------------------------

// True when a dBase or text file name holds a character the link cannot carry.
bool NomeFileNonAmmesso(const QString& name);
// True when an Access table name holds a character the link cannot carry.
bool NomeTabellaNonAmmesso(const QString& name);
// The alias proposed for an Access field: cut to 10 characters, every character other than
// A-Z, a-z, 0-9 and "_" made "_", and "_" put in front of a leading digit.
QString NomeCampoValido(const QString& name);
// The label of a field type and whether such a field starts included.
QString EtichettaTipo(int type, bool* incluso = nullptr);
// True for the types a link may carry: text, the numbers and yes/no.
bool TipoCollegabile(int type);
// The message for a dBase or text file name longer than 8.3.
QString Messaggio83(const QString& file, const QString& tipoFonte);

// One outside field as the field table holds it.
struct RigaCampo {
    bool incluso = true;
    QString nome;
    QString alias;
    int tipo = 10;
    QString etichetta;
    bool conflitto = false;
    QString nomeConflitto = QStringLiteral("no");
};

// The field rows of a source's fields: labels, inclusion, proposed alias (the name itself,
// or NomeCampoValido for an Access table) and the name conflicts with the layer's fields
// (`tabella` only, or every layer when `tutteLeTabelle`).
std::vector<RigaCampo> RigheCampi(const QList<data::FieldDef>& fields, bool access,
                                  const std::vector<RigaStrutture>& strutture,
                                  const QString& tabella, bool tutteLeTabelle);

// Where the field rows come from and which layer they link to.
struct OrigineCampi {
    QString path, file, tipoFonte, collegatoAPath, collegatoAFile;
};
// A failed write of the field table: the message names the support database and what
// failed, with the engine's own text only as detail.
class ErroreAppoggio : public AppError {
public:
    explicit ErroreAppoggio(const AppError& e);
};

// Replaces the STRUCTJOIN rows with `rows`, every value bound. Throws ErroreAppoggio.
void ScriviStructJoin(const std::vector<RigaCampo>& rows, const OrigineCampi& origine);

// The refusal of alias `alias` for row `row`, empty when it is accepted: 1 to 10 of A-Z,
// a-z, 0-9 and "_", no other row's alias, no other row's field name and no field of the
// layer table `campiTema` (case ignored; the row's own name, which the join renames, aside).
QString RifiutoAlias(const std::vector<RigaCampo>& rows, int row, const QString& alias,
                     const QStringList& campiTema = {});

// The name a row's field takes in the work table and the joined table: its conflict name
// while it keeps its own name as alias, its alias otherwise; at most 10 characters.
QString NomeNelLavoro(const RigaCampo& row);

// The aliases of the fields whose name conflict is unresolved, in row order: a marked
// conflict that keeps the field's own name, or a name in the work table that a field of the
// layer table `campiTema` already has (case ignored).
QStringList ConflittiIrrisolti(const std::vector<RigaCampo>& rows,
                               const QStringList& campiTema = {});

// The first text of `texts` that settings and project files (Windows-1252) cannot hold,
// empty when all of them can.
QString NonRegistrabile(const QStringList& texts);

// True when `text` survives being written in code page `encoding` ("CP1252", "UTF-8", ...).
bool Rappresentabile(const QString& text, const QString& encoding);

// Values of an included text field that the layer table's code page cannot hold.
struct ValoriPersi {
    QString campo;
    int valori = 0;
};
// For each included text field of the source (rows `rows`), how many of its values the
// code page `encoding` cannot hold; fields without such values are left out.
QList<ValoriPersi> ValoriNonRappresentabili(const QString& tipoFonte, const QString& file,
                                            const QString& tabellaAccess,
                                            const std::vector<RigaCampo>& rows,
                                            const QString& encoding);

// The fields of a dBase or text file or of an Access table, as the wizard reads them. Throws
// AppError 3166 for a dBase file with a memo file beside it.
QList<data::FieldDef> CampiFonte(const QString& tipoFonte, const QString& file,
                                 const QString& tabellaAccess);

// Puts the layer `tema` of folder `path` back on `map` at position `indice` (or last) with
// its visibility: what "Fine" does once the layer's table has been joined.
void RimettiTema(map::MapControl& map, const QString& tema, int indice, const QString& path,
                 bool visibile);

} // namespace links

// The conflict list: the aliases of the outside fields that clash with the layer's names.
class JoinConflitti : public QDialog {
    Q_OBJECT
public:
    explicit JoinConflitti(const QStringList& conflitti, QWidget* owner);
    QPlainTextEdit* tbTestoConflitto = nullptr;
    QListWidget* lstConflitti = nullptr;
    QPushButton* btnContinua = nullptr;
};

// The link wizard: joins an outside Access table, dBase file or text file to the attribute
// table of the active layer in three steps. The table window stays disabled while it is open.
class ListMdb : public QWidget {
    Q_OBJECT
public:
    explicit ListMdb(QWidget* owner = nullptr);
    ~ListMdb() override;

    // --- controls ------------------------------------------------------------------------
    QLabel* Label1 = nullptr;
    QFrame* Frame1 = nullptr;
    QRadioButton* rb_MsAccess = nullptr;
    QRadioButton* rb_Dbase_3 = nullptr;
    QRadioButton* rb_Text = nullptr;
    QLabel* lbl_selMdb = nullptr;
    QComboBox* cmb_ListMdb = nullptr;
    QLabel* lbl_fileincollegamento = nullptr;
    // The field table's rows, bound to STRUCTJOIN of the support database while step 2 shows.
    grid::DataControl* Data_Alias = nullptr;
    grid::DataGrid* dbg_Alias = nullptr;
    QComboBox* cmb_SiNo = nullptr;
    QPushButton* btnNote = nullptr;
    QPushButton* cmd_Annulla = nullptr;
    QPushButton* cmd_indietro = nullptr;
    QPushButton* cmd_avanti = nullptr;
    QPushButton* Command4 = nullptr;
    QFrame* Frame2 = nullptr;
    QComboBox* Combo_Ext = nullptr;
    QComboBox* cboJoin = nullptr;
    QLabel* lbl_GeoDbf = nullptr;
    QLabel* lbl_textjoin = nullptr;

    // --- state ---------------------------------------------------------------------------
    int bytPasso = 1;
    QString strConnectFonte;
    QString strNomeDbFonte;
    QString strNomeFonte;
    QString strPercorsoMostrato;
    bool bolTornaAlPasso1 = false;
    bool bolTipiNonSupportati = false;
    bool bolChiudiWizard = false;
    bool bolConflittiTrovati = false;
    bool bolSceltaAnnullata = false;
    QString strPercorsoScelto;
    QString strAccessFile; // the Access file whose tables are listed
    std::vector<links::RigaCampo> righe;
    // The fields of the layer table the join writes into (the names an alias may not take).
    QStringList campiTema;

    // --- procedures ------------------------------------------------------------------------
    void Form_Load();
    void cmd_avanti_Click();
    void cmd_indietro_Click();
    void cmd_Annulla_Click();
    void cmb_ListMdb_Click();
    void Command4_Click();
    void cmb_SiNo_Click();
    void btnNote_Click();
    bool VerificaTipiCampi();
    bool VerifyConflitti();
    // The select list of the included fields; newCampoJoin goes out as the link field's name
    // in the work table.
    QString PrepareSelect(QString& CampoJoin, QString& newCampoJoin);
    // Runs the join; true when the layer table was replaced and the link recorded.
    bool Execute_Join();
    // Puts the layer `tema` of folder `path` on the map at position `indice`, visible as its
    // legend entry was.
    static void RipristinaTema(const QString& tema, int indice, const QString& path,
                               bool visibile);
    // Sets the alias of a row as the grid commits a typed one: false, with its message, when
    // refused (the row keeps its alias).
    bool ImpostaAlias(int row, const QString& alias);
    // Sets the inclusion of a row as the Yes/No list does.
    void ImpostaIncluso(int row, bool incluso);
    // The record source of the alias grid.
    QString SorgenteAlias() const;

    // Unloads the wizard (the table window is enabled again).
    void Unload();

protected:
    void closeEvent(QCloseEvent* event) override;
    // Escape that no control of the wizard took: "Annulla", the wizard's cancel button.
    void keyPressEvent(QKeyEvent* event) override;

private:
    void MostraPasso1();
    void ScegliFileEsterno();
    void LeggiTipoFonte();
    void MostraPasso2();
    void MostraPasso3();
    void NascondiPasso2();
    void NascondiPasso3();
    void TornaAElencoTabelle();
    void MostraGrigliaAlias();
    void RiempiCampi(const QList<data::FieldDef>& fields, bool access, const QString& path,
                     const QString& file);
    void RiempiGriglia();
    bool dbg_Alias_BeforeColUpdate(long row, int column, const QVariant& nuovo);
    int dbg_Alias_KeyPress(int column, int keyAscii, const QString& testo);
    void LeggiGriglia();
    void AggiornaAvanti();
    void AggiornaNote();
    void ScriviFrase();
    void PosizionaSiNo();
    QString TipoScelto() const;
    QString TabellaBase() const;
    bool ConfermaCodifica();
    template <typename F> void guard(F&& handler);

    QString tipoFonte_;
    QString fileFonte_;   // dBase or text: the file name with its extension
    QString cartellaFonte_; // dBase or text: the folder
    bool solaLettura_ = false;
    bool unloaded_ = false;
};

// The wizard, when it is open.
ListMdb* ListMdbIfLoaded();
// Opens the wizard over the table window.
void ApriListMdb(QWidget* tableWindow);

} // namespace pdv
