#include "links/ListMdb.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QPushButton>

#include "platform/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Pointer.h"
#include "services/DatabaseAppoggio.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "services/ini.h"

// The field table of the wizard's second step: the outside fields, their inclusion and
// their aliases, kept in STRUCTJOIN of the support database while the grid shows them.

namespace pdv {

using namespace links;

namespace {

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

} // namespace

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
    ScriviStructJoin(righe, {QDir::toNativeSeparators(path), file, tipoFonte_, in.strPathDbf,
                             in.strTabella});
    RiempiGriglia();
    cmb_ListMdb->hide();
    lbl_fileincollegamento->move(lbl_selMdb->pos());
    lbl_selMdb->hide();
    strNomeFonte = access ? file.toUpper() : fileFonte_.toUpper();
    strPercorsoMostrato = QDir::toNativeSeparators(access ? strAccessFile : path);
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

} // namespace pdv
