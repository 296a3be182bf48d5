#include "TablesFixture.h"

#include <QCoreApplication>

#include "links/ListMdb.h"
#include "platform/data/Database.h"
#include "platform/map/LayerObj.h"
#include "platform/base/AppPath.h"
#include "services/DatabaseAppoggio.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "tables/frmDbf.h"
#include "tables/frmSearch.h"
#include "tables/frmquery.h"
#include "tables/modTabelle.h"
#include "tables/queryDbf.h"

namespace pdvtest {

void processDeferredDeletes() {
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
}

TablesFixture::TablesFixture() : folder(QStringLiteral(PENDOVA_SOURCE_DIR "/data")) {
    pdv::ResetSharedState();
    pdv::modTabelle::get() = pdv::modTabelle();
    pdv::ModPendova& m = pdv::ModPendova::get();
    m.strCodiceCategoria = QStringLiteral("00");
    m.CodiceIndicatore = QStringLiteral("I000");
    auto db = pdv::data::Database::open(pdv::DatabaseAppoggio::Percorso(), QString(), true);
    pdv::data::Recordset rs = db->openRecordset(
        QStringLiteral("Select Label,Alias,Tabella,Tematizza,Fieldjoin from STRUTTURE"));
    for (; !rs.eof(); rs.moveNext())
        m.arrStrutture.push_back({rs.text(0), rs.text(1), rs.text(2), rs.text(3), rs.text(4)});
    m.bolStruttureCaricate = true;
    // As the main window does at start-up: "Collega" opens the link wizard.
    pdv::RegistraCollegamento([](QWidget& tableWindow) { pdv::ApriListMdb(&tableWindow); });
    window.show();
}

TablesFixture::~TablesFixture() {
    pdv::RegistraCollegamento({});
    pdv::Unload_queryDbf();
    pdv::Unload_frmDbf();
    pdv::Unload_frmquery();
    pdv::Unload_frmSearch();
    processDeferredDeletes();
}

void TablesFixture::loadLayers(const QStringList& layers, const QString& active) {
    for (const QString& name : layers) {
        auto layer = std::make_shared<pdv::map::LayerObj>();
        const QString sub = name.startsWith("cmont_") || name.startsWith("comu_")
                                ? "Italia/" + name.right(2) + "/" + name
                                : "Italia/" + name;
        layer->setFile(folder.file(sub));
        window.map->Layers().Add(layer);
    }
    window.legend->AttachMap(window.map);
    window.legend->RebuildEntries(QString(), nullptr, pdv::DatabaseAppoggio::Percorso(), QString(),
                                  pdv::AppPath());
    window.legend->setEntryActive(window.map->Layers().indexOf(active), true);
    pdv::Legenda::get().TemaAttivo = active;
}

class pdv::frmDbf& TablesFixture::openTable() {
    class pdv::frmDbf& table = pdv::frmDbf();
    table.show();
    return table;
}

void TablesFixture::clearLayers() {
    while (window.map->Layers().Count() > 0)
        window.map->Layers().Remove(0);
}

void TablesFixture::execTables(const QString& sub, const QString& sql) const {
    auto db = pdv::data::Database::open(folder.file(sub), QStringLiteral("dBase IV"));
    db->execute(sql);
}

QStringList TablesFixture::shownCaptions() const {
    QStringList out;
    pdv::grid::DataGrid* grid = pdv::frmDbf().grdDbf;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Columns(i).Visible())
            out << grid->Columns(i).Caption();
    return out;
}

int TablesFixture::columnOf(const QString& field) const {
    pdv::grid::DataGrid* grid = pdv::frmDbf().grdDbf;
    for (int i = 0; i < grid->ColumnCount(); ++i)
        if (grid->Columns(i).DataField().compare(field, Qt::CaseInsensitive) == 0)
            return i;
    return -1;
}

QStringList TablesFixture::columnTexts(const QString& field) const {
    pdv::grid::DataGrid* grid = pdv::frmDbf().grdDbf;
    const int column = columnOf(field);
    QStringList out;
    for (int r = 0; r < grid->model()->rowCount(); ++r)
        out << grid->model()->index(r, column).data().toString();
    return out;
}

} // namespace pdvtest
