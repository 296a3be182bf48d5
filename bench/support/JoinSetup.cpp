#include "support/JoinSetup.h"

#include <QEvent>
#include <QFile>
#include <QStringList>
#include <cstdlib>

#include "platform/grid/DataGrid.h"
#include "platform/map/MapControl.h"
#include "tables/frmDbf.h"

namespace benchdata {

void WriteOutsideSources(const QString& programFolder, const QString& folder) {
    QStringList codes;
    {
        auto db = pdv::data::Database::open(programFolder + "/Italia", "dBase IV", true);
        pdv::data::Recordset rs = db->openRecordset("SELECT PRO_COM FROM comuni");
        for (; !rs.eof(); rs.moveNext())
            codes << rs.text(0);
    }
    QFile txt(folder + "/fonte.txt");
    if (!txt.open(QIODevice::WriteOnly))
        std::abort();
    txt.write("CODICE,DENOM,ABITANTI,RAPPORTO\r\n");
    for (int i = 0; i < codes.size(); ++i)
        txt.write(QStringLiteral("\"%1\",\"Comune %2\",%3,\"%4,%5\"\r\n")
                      .arg(codes[i])
                      .arg(i)
                      .arg(50 + (i * 131) % 90000)
                      .arg(i % 100)
                      .arg(i % 97)
                      .toLatin1());
    if (!txt.flush())
        std::abort();
    txt.close();
    auto db = pdv::data::Database::open(folder, "dBase IV");
    db->execute("CREATE TABLE fonte (CODICE TEXT(6), DENOM TEXT(30), ABITANTI INTEGER, "
                "RAPPORTO DOUBLE)");
    QString insert;
    for (int i = 0; i < codes.size(); ++i)
        insert += QStringLiteral("%1('%2', 'Comune %3', %4, %5.%6)")
                      .arg(i ? "," : "")
                      .arg(codes[i])
                      .arg(i)
                      .arg(50 + (i * 131) % 90000)
                      .arg(i % 100)
                      .arg(i % 97);
    db->execute("INSERT INTO fonte VALUES " + insert);
}

long JoinedRows(const pdv::data::Recordset& rs) {
    int denom = -1;
    for (int c = 0; c < rs.fieldCount(); ++c)
        if (rs.field(c).name == "DENOM")
            denom = c;
    long matched = 0;
    for (long r = 0; denom >= 0 && r < rs.recordCount(); ++r)
        matched += !rs.at(r, denom).isNull();
    return matched;
}

bool Painted::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::Paint) {
        if (watched == mapWidget)
            map = true;
        else if (watched == legendWidget)
            legend = true;
        else if (class pdv::frmDbf* shown = pdv::frmDbfIfLoaded();
                 shown && watched == shown->grdDbf->viewport())
            rows = true;
    }
    return false;
}

} // namespace benchdata
