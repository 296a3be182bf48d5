#pragma once

#include <QString>
#include <QStringList>
#include <QWidget>
#include <vector>

#include "links/ListMdbRegole.h"

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;
class QRadioButton;

namespace pdv {

namespace grid {
class DataControl;
class DataGrid;
} // namespace grid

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
