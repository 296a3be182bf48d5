#include "LinkWizardFixture.h"

#include <QDir>
#include <QFile>

#include "platform/data/Database.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/base/AppPath.h"
#include "services/DatabaseAppoggio.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/Utility.h"
#include "services/ini.h"

using namespace pdv;
using pdv::win::MsgBoxResult;

namespace linktest {

QByteArray LinkWizard::bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

int LinkWizard::column(const dbftest::Table& t, const QString& name) {
    for (int i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].name == name)
            return i;
    return -1;
}

void LinkWizard::SetUp() {
    ResetSharedState();
    window.legend->AttachMap(window.map);
    // Layers on the map, regioni among them.
    for (const char* name : {"laghi", "fiumi", "regioni", "province"}) {
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(folder.file(QString("Italia/") + name));
        window.map->Layers().Add(layer);
    }
    window.legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                  AppPath());
    position = -1;
    for (int i = 0; i < window.map->Layers().Count(); ++i)
        if (window.map->Layers(i).Name().toLower() == "regioni")
            position = i;
    ASSERT_GE(position, 0);
    window.legend->setEntryVisible(position, false);
    window.map->Layers(position).setVisible(false);
    ImpostaAttesaJoinMs(0);
    ScriviIniTema("regioni", false); // the settings file of a layer on the map
    window.legend->setEntryActive(position, true);
    Legenda::get().TemaAttivo = "regioni";
    ini::get().strTabella = "regioni";
    ini::get().strPathDbf = folder.file("Italia");
    table = folder.file("Italia/regioni.dbf");
    pristine = bytes(table);
    source = elsewhere.path() + "/Dell'Anna";
    ASSERT_TRUE(QDir().mkpath(source));
}

void LinkWizard::dbaseSource(const QString& name, const QString& rows) {
    auto db = data::Database::open(source, "dBase IV");
    db->execute("CREATE TABLE fonte (COD_REG TEXT(2), NOME TEXT(30), ABIT INTEGER, DATA DATE)");
    if (!rows.isEmpty())
        db->execute("INSERT INTO fonte VALUES " + rows);
    db.reset();
    if (name != "fonte.dbf")
        QFile::rename(source + "/fonte.dbf", source + '/' + name);
}

ListMdb* LinkWizard::open() {
    auto* w = new ListMdb();
    w->Form_Load();
    return w;
}

void LinkWizard::toGrid(ListMdb& w, QRadioButton* option, const QString& file) {
    option->setChecked(true);
    dialogs->answerFile(file);
    w.cmd_avanti_Click();
}

std::vector<QVariantList> LinkWizard::rows(const QString& sql) {
    auto db = DatabaseAppoggio::Apri();
    return db->openRecordset(sql).rows();
}

QStringList LinkWizard::layerFields() {
    QStringList names;
    for (const auto& f :
         data::Database::open(folder.file("Italia"), "dBase IV")->tableDef("regioni"))
        names << f.name;
    return names;
}

QStringList LinkWizard::layerFieldsOf(const QString& dir) {
    QStringList names;
    for (const auto& f : data::Database::open(dir, "dBase IV")->tableDef("regioni"))
        names << f.name;
    return names;
}

std::vector<QVariantList> LinkWizard::layerRowsOf(const QString& dir, const QString& sql) {
    return data::Database::open(dir, "dBase IV")->openRecordset(sql).rows();
}

std::vector<QVariantList> LinkWizard::layerRows(const QString& sql) {
    return data::Database::open(folder.file("Italia"), "dBase IV")->openRecordset(sql).rows();
}

void LinkWizard::activeLayer(const QString& dir, const QString& name, int pos, bool visible) {
    while (window.map->Layers().Count() > 0)
        window.map->Layers().Remove(0);
    const QStringList others = {"laghi", "fiumi", "province", "bacini", "citta", "astrade"};
    // Every layer added arrives at position 0.
    for (int i = 0; i < others.size() - pos; ++i)
        addLayer(folder.file("Italia/" + others[i]));
    addLayer(dir + '/' + name);
    for (int i = others.size() - pos; i < others.size(); ++i)
        addLayer(folder.file("Italia/" + others[i]));
    ASSERT_EQ(window.map->Layers(pos).Name().toLower(), name);
    window.legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                  AppPath());
    window.legend->setEntryVisible(pos, visible);
    window.map->Layers(pos).setVisible(visible);
    ScriviIniTema(name, false);
    window.legend->setEntryActive(pos, true);
    Legenda::get().TemaAttivo = name;
    ini::get().strTabella = name;
    ini::get().strPathDbf = dir;
    position = pos;
    table = dir + '/' + name + ".dbf";
    pristine = bytes(table);
}

void LinkWizard::addLayer(const QString& file) {
    auto layer = std::make_shared<map::LayerObj>();
    layer->setFile(file);
    window.map->Layers().Add(layer);
}

void LinkWizard::join(QRadioButton* ListMdb::*option, const QString& file, const QString& link,
                      int messages) {
    ListMdb& w = *open();
    toGrid(w, w.*option, file);
    ASSERT_EQ(w.bytPasso, 2);
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    ASSERT_GE(w.cboJoin->findText(link), 0) << link.toStdString();
    w.cboJoin->setCurrentIndex(w.cboJoin->findText(link));
    for (int i = 0; i < messages; ++i)
        dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.Command4_Click();
}

QStringList LinkWizard::texts() {
    QStringList out;
    for (const auto& c : dialogs.calls())
        out << c.text;
    return out;
}

} // namespace linktest
