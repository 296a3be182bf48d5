#include "support/TableWindow.h"

#include "platform/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "support/MunicipalTable.h"

namespace benchdata {

int ColumnOf(class pdv::frmDbf& w, const QString& field) {
    for (int i = 0; i < w.grdDbf->ColumnCount(); ++i)
        if (w.grdDbf->Columns(i).DataField() == field)
            return i;
    return -1;
}

bool ShowsTheMunicipalities(class pdv::frmDbf& w, int rows) {
    const pdv::data::Recordset* rs = w.dataDbf->Recordset();
    return rs && rs->recordCount() == rows && w.grdDbf->ColumnCount() == rs->fieldCount() &&
           !w.grdDbf->model()->index(0, ColumnOf(w, "LABEL")).data().toString().isEmpty();
}

bool FilterKeptHalf(class pdv::frmDbf& w) {
    const pdv::data::Recordset* rs = w.dataDbf->Recordset();
    const int field = rs ? rs->fieldIndex("POP2011") : -1;
    if (field < 0 || rs->recordCount() < 3000 || rs->recordCount() > 5000)
        return false;
    for (const QVariantList& row : rs->rows())
        if (row[field].toDouble() <= 2530)
            return false;
    return w.grdDbf->model()->rowCount() == rs->recordCount();
}

} // namespace benchdata
