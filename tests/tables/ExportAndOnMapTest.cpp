#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <unistd.h>
#include <gdal_priv.h>
#include <ogrsf_frmts.h>

#include "../support/FakePrinters.h"
#include "TablesFixture.h"
#include "platform/data/Database.h"
#include "platform/data/Recordset.h"
#include "platform/map/MapControl.h"
#include "services/DatabaseAppoggio.h"
#include "services/DefinizioneReport.h"
#include "platform/win/Pointer.h"
#include "tables/ComuniTabelle.h"
#include "services/Utility.h"
#include "tables/frmDbf.h"
#include "tables/modTabelle.h"

using namespace pdv;
using pdvtest::ScriptedDialogs;
using pdvtest::TablesFixture;

namespace {

class ExportAndOnMap : public TablesFixture {
protected:
    void tasto(const char* key) {
        frmDbf().ToolbarDbf_ButtonClick(&frmDbf().ToolbarDbf->Buttons(QString::fromLatin1(key)));
    }
    void filtra(const QString& where) {
        frmDbf().dataDbf->setRecordSource(QStringLiteral("select * from comuni") + where);
        frmDbf().dataDbf->Refresh();
        frmDbf().ImpostaColonne(QString());
        modTabelle::get().strWhere = where;
    }
    // ogrinfo's summary of a dBase file: its feature count and field lines.
    static QString ogrinfo(const QString& path) {
        QProcess p;
        p.start(QStringLiteral("ogrinfo"), {QStringLiteral("-so"), QStringLiteral("-al"), path});
        p.waitForFinished(20000);
        return QString::fromUtf8(p.readAllStandardOutput());
    }
    // Reads the exported file through OGR and holds it against the table window: the same
    // fields (no "DUMMY") in the same order, each of the kind the column shows, and the first,
    // a middle and the last row giving the grid's own texts.
    void confrontaConLaTabella(const QString& path) {
        GDALAllRegister();
        std::unique_ptr<GDALDataset> ds(static_cast<GDALDataset*>(GDALOpenEx(
            path.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr)));
        ASSERT_NE(ds, nullptr) << path.toStdString();
        OGRLayer* layer = ds->GetLayer(0);
        ASSERT_NE(layer, nullptr);
        OGRFeatureDefn* defn = layer->GetLayerDefn();
        const data::Recordset& rs = *frmDbf().dataDbf->Recordset();
        grid::DataGrid& grid = *frmDbf().grdDbf;
        std::vector<int> colonne; // grid column of each exported field
        for (int c = 0; c < grid.ColumnCount(); ++c)
            if (grid.Columns(c).DataField().compare("DUMMY", Qt::CaseInsensitive) != 0)
                colonne.push_back(c);
        ASSERT_EQ(defn->GetFieldCount(), int(colonne.size()));
        for (int f = 0; f < defn->GetFieldCount(); ++f) {
            const int c = colonne[size_t(f)];
            const QString nome = QString::fromUtf8(defn->GetFieldDefn(f)->GetNameRef());
            SCOPED_TRACE(nome.toStdString());
            EXPECT_EQ(nome.compare(grid.Columns(c).DataField(), Qt::CaseInsensitive), 0);
            const OGRFieldType tipo = defn->GetFieldDefn(f)->GetType();
            switch (rs.field(c).type) {
            case data::FieldType::Byte:
            case data::FieldType::Integer:
            case data::FieldType::Long:
                EXPECT_TRUE(tipo == OFTInteger || tipo == OFTInteger64) << tipo;
                break;
            case data::FieldType::Single:
            case data::FieldType::Double:
            case data::FieldType::Currency:
                EXPECT_EQ(tipo, OFTReal);
                break;
            case data::FieldType::Date:
                EXPECT_EQ(tipo, OFTDate);
                break;
            default:
                EXPECT_EQ(tipo, OFTString);
                break;
            }
        }
        const long n = rs.recordCount();
        ASSERT_EQ(layer->GetFeatureCount(), n);
        for (const long riga : {0L, n / 2, n - 1}) {
            std::unique_ptr<OGRFeature> feature(layer->GetFeature(GIntBig(riga)));
            ASSERT_NE(feature, nullptr) << riga;
            for (int f = 0; f < defn->GetFieldCount(); ++f) {
                const int c = colonne[size_t(f)];
                const data::FieldType tipo = rs.field(c).type;
                QVariant valore;
                if (feature->IsFieldSetAndNotNull(f)) {
                    switch (defn->GetFieldDefn(f)->GetType()) {
                    case OFTInteger:
                    case OFTInteger64:
                        valore = qlonglong(feature->GetFieldAsInteger64(f));
                        break;
                    case OFTReal:
                        valore = feature->GetFieldAsDouble(f);
                        break;
                    default:
                        valore = QString::fromUtf8(feature->GetFieldAsString(f));
                        break;
                    }
                }
                const QString mostrato = grid.model()->index(int(riga), c).data().toString();
                EXPECT_EQ(grid::RecordsetModel::TestoValore(valore, tipo), mostrato)
                    << "row " << riga << ", " << grid.Columns(c).DataField().toStdString();
            }
        }
    }
};

} // namespace

TEST_F(ExportAndOnMap, ExportWritesTheShownRowsToADbaseFileOtherProgramsRead) {
    // A column named dummy in any case is left out.
    execTables("Italia", "ALTER TABLE comuni ADD COLUMN dUmMy INTEGER");
    loadLayers({"comuni"}, "comuni");
    openTable();
    filtra(" WHERE COD_PRO = '001'");
    const long rows = frmDbf().dataDbf->Recordset()->recordCount();
    QDir().mkpath(folder.file("uscita di prova/l'anno"));
    const struct {
        const char* typed;
        const char* written;
    } cases[] = {
        {"uscita di prova/l'anno/torino.dbf", "uscita di prova/l'anno/torino.dbf"},
        {"uscita di prova/senza", "uscita di prova/senza.dbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ScriptedDialogs dialogs;
        dialogs->answerFile(folder.file(c.typed));
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        tasto("Export");
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_EQ(dialogs.calls()[0].file.title, "Esporta tabella");
        EXPECT_EQ(dialogs.calls()[0].file.filter, "Formato dbf (*.dbf)|*.dbf");
        const QString out = folder.file(c.written);
        EXPECT_EQ(dialogs.calls()[1].text,
                  "File esportato con successo in " + QDir::toNativeSeparators(out));
        const QString info = ogrinfo(out);
        EXPECT_TRUE(info.contains("Feature Count: " + QString::number(rows))) << info.toStdString();
        EXPECT_TRUE(info.contains("POP2011: Integer")) << info.toStdString();
        EXPECT_TRUE(info.contains("AREA: Real")) << info.toStdString();
        EXPECT_TRUE(info.contains("LABEL: String")) << info.toStdString();
        EXPECT_FALSE(info.contains("dUmMy", Qt::CaseInsensitive)) << info.toStdString();
        confrontaConLaTabella(out);
        // Nothing of the work is left beside it.
        EXPECT_EQ(QDir(QFileInfo(out).absolutePath()).entryList({"~*"}, QDir::Files).size(), 0);
    }
}

TEST_F(ExportAndOnMap, AFailedExportKeepsTheOldFileAndSaysSo) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    const QString out = folder.file("vecchio.dbf");
    {
        QFile f(out);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("contenuto di prima");
    }
    // A filter the engine refuses makes the export fail.
    modTabelle::get().strWhere = QStringLiteral(" WHERE NONCE = 1");
    ScriptedDialogs dialogs;
    dialogs->answerFile(out);
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    tasto("Export");
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_TRUE(dialogs.calls()[1].text.startsWith("Esportazione non riuscita"));
    QFile f(out);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), "contenuto di prima");
}

TEST_F(ExportAndOnMap, RowsAreFoundOnTheMapWhateverTheirFirstColumn) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    data::Recordset& rs = *w.dataDbf->Recordset();
    // The first column is the numeric AREA: it goes in bare, at full precision.
    rs.setAbsolutePosition(0);
    EXPECT_EQ(w.EspressioneRiga(),
              "\"AREA\" = " + QString::number(rs.value(0).toDouble(), 'g', 17));

    // No selection: the current row is shown and stays selected.
    w.grdDbf->ClearSelection();
    w.grdDbf->setBookmark(3);
    tasto("onmap");
    EXPECT_TRUE(w.bolTrovato);
    EXPECT_EQ(w.grdDbf->SelBookmarks(), std::vector<long>{3});
    EXPECT_TRUE(w.isVisible());

    // Two rows, in the order they were picked: the map ends on the second.
    w.grdDbf->ClearSelection();
    w.grdDbf->ClickRow(5, true);
    w.grdDbf->ClickRow(1, true);
    tasto("onmap");
    EXPECT_TRUE(w.bolTrovato);
    rs.setAbsolutePosition(1);
    const auto shape = window.MapMain().Layers(QStringLiteral("comuni")).Find(w.EspressioneRiga());
    ASSERT_TRUE(shape.has_value());
    map::MapRectObj r = shape->ShapeExtent();
    r.ScaleBy(7);
    const map::MapRectObj shown = window.MapMain().Extent();
    EXPECT_NEAR((shown.Edge1() + shown.Edge3()) / 2, (r.Edge1() + r.Edge3()) / 2,
                std::abs(r.Width()) * 0.05);
    EXPECT_NEAR((shown.Edge2() + shown.Edge4()) / 2, (r.Edge2() + r.Edge4()) / 2,
                std::abs(r.Height()) * 0.05);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ExportAndOnMap, ANullFirstColumnFindsNothingAndSaysSo) {
    execTables("Italia", "UPDATE comuni SET AREA = NULL WHERE PRO_COM = '001001'");
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    data::Recordset& rs = *w.dataDbf->Recordset();
    rs.setAbsolutePosition(0);
    EXPECT_EQ(w.EspressioneRiga(), "");
    ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    w.grdDbf->ClearSelection();
    w.grdDbf->ClickRow(0, true);
    tasto("onmap");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "Nessun elemento valido su cui fare la ricerca");
    EXPECT_FALSE(w.bolTrovato);
    EXPECT_TRUE(w.isVisible());
    // The table window is still open: the main window stays disabled.
    EXPECT_FALSE(window.isEnabled());
}

TEST_F(ExportAndOnMap, PrintBuildsTheReportFromTheShownTableAndFilter) {
    execTables("Italia", "ALTER TABLE comuni ADD COLUMN Dummy INTEGER");
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    filtra(" WHERE COD_PRO = '001'");
    const long rows = w.dataDbf->Recordset()->recordCount();
    QString source = w.dataDbf->RecordSource();
    const QString sql = w.BuildSelectSql(w.dataDbf->DatabaseName(), "comuni", source);
    EXPECT_TRUE(sql.endsWith("from [comuni] WHERE COD_PRO = '001'")) << sql.toStdString();
    EXPECT_FALSE(sql.contains("dummy", Qt::CaseInsensitive));
    {
        pdvtest::FakePrinters none{QString()};
        ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        tasto("stampa");
        EXPECT_EQ(dialogs.calls()[0].text, "Non è installata alcuna stampante. Impossibile "
                                           "visualizzare il preview di stampa");
    }
    pdvtest::FakePrinters one;
    tasto("stampa");
    auto db = DatabaseAppoggio::Apri();
    EXPECT_EQ(db->openRecordset("SELECT COUNT(*) FROM TempRpt").value(0).toLongLong(), rows);
    EXPECT_TRUE(QFile::exists(folder.file("dati/TempRpt.vrd")));
}

TEST_F(ExportAndOnMap, APointIsFoundByItsNumericFirstColumn) {
    loadLayers({"citta"}, "citta");
    class frmDbf& w = openTable();
    data::Recordset& rs = *w.dataDbf->Recordset();
    long row = -1;
    for (long i = 0; i < rs.recordCount() && row < 0; ++i) {
        rs.setAbsolutePosition(i);
        if (rs.text(QStringLiteral("LABEL")) == "L'Aquila")
            row = i;
    }
    ASSERT_GE(row, 0);
    EXPECT_EQ(w.EspressioneRiga(), "\"ID\" = " + rs.text(0));
    w.grdDbf->ClearSelection();
    w.grdDbf->ClickRow(row, true);
    tasto("onmap");
    EXPECT_TRUE(w.bolTrovato);
    EXPECT_TRUE(w.isVisible());
}

TEST_F(ExportAndOnMap, ACategoryTableIsSearchedOnItsLayer) {
    loadLayers({"commont"}, "commont");
    class frmDbf& w = openTable();
    ASSERT_NE(modTabelle::get().strTabellaCategoria, "FF");
    w.grdDbf->ClearSelection();
    w.grdDbf->ClickRow(0, true);
    tasto("onmap");
    EXPECT_TRUE(w.bolTrovato);
}

TEST_F(ExportAndOnMap, ATextFirstColumnIsQuotedWithItsApostrophesDoubled) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    w.dataDbf->setRecordSource(QStringLiteral("select LABEL, AREA from comuni"));
    w.dataDbf->Refresh();
    data::Recordset& rs = *w.dataDbf->Recordset();
    long row = -1;
    for (long i = 0; i < rs.recordCount() && row < 0; ++i) {
        rs.setAbsolutePosition(i);
        if (rs.text(0).contains('\''))
            row = i;
    }
    ASSERT_GE(row, 0);
    const QString label = rs.text(0);
    EXPECT_EQ(w.EspressioneRiga(), "\"LABEL\" = '" + QString(label).replace("'", "''") + "'");
    w.grdDbf->ClearSelection();
    w.grdDbf->ClickRow(row, true);
    tasto("onmap");
    EXPECT_TRUE(w.bolTrovato) << label.toStdString();
}

TEST_F(ExportAndOnMap, AMapErrorBringsTheTableWindowBackAndReportsIt) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    // The layer leaves the map while its table is open: the search cannot find it.
    clearLayers();
    w.grdDbf->ClickRow(2);
    ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    tasto("onmap");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_TRUE(dialogs.calls()[0].text.contains("comuni")) << dialogs.calls()[0].text.toStdString();
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(w.isEnabled());
    EXPECT_FALSE(win::IsHourglass());
    // The table window holds the main window while it is open; closing it gives it back.
    w.close();
    pdvtest::processDeferredDeletes();
    EXPECT_TRUE(window.isEnabled());
}

TEST_F(ExportAndOnMap, ARowMatchingNoShapeSaysNothingWasFound) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    // A first column of areas no municipality has.
    w.dataDbf->setRecordSource(QStringLiteral("select AREA + 1000000000 AS AREA, LABEL from comuni"));
    w.dataDbf->Refresh();
    w.grdDbf->ClickRow(4);
    w.dataDbf->Recordset()->setAbsolutePosition(4);
    ASSERT_FALSE(w.EspressioneRiga().isEmpty());
    ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    tasto("onmap");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "Nessun elemento valido su cui fare la ricerca");
    EXPECT_FALSE(w.bolTrovato);
    EXPECT_TRUE(w.isVisible());
    // The table window is still open: the main window stays disabled.
    EXPECT_FALSE(window.isEnabled());
}

namespace {

class PrintTable : public ExportAndOnMap {
protected:
    PrintTable() {
        RegistraFinestraStampaTabella([this] { ++mostrati; });
    }
    ~PrintTable() override { RegistraFinestraStampaTabella({}); }
    static long righeTempRpt() {
        auto db = DatabaseAppoggio::Apri();
        return db->openRecordset("SELECT COUNT(*) FROM TempRpt").value(0).toLongLong();
    }
    static QStringList campiTempRpt() {
        auto db = DatabaseAppoggio::Apri();
        const data::Recordset rs = db->openRecordset("SELECT * FROM TempRpt");
        QStringList out;
        for (const data::FieldDef& f : rs.fields())
            out << f.name.toUpper();
        return out;
    }
    int mostrati = 0;
    pdvtest::FakePrinters stampante;
};

} // namespace

TEST_F(PrintTable, AFailedReportTableStopsWithAMessageAndShowsNoOldReport) {
    loadLayers({"comuni"}, "comuni");
    class frmDbf& w = openTable();
    filtra(" WHERE COD_PRO = '001'");
    tasto("stampa");
    ASSERT_EQ(mostrati, 1);
    const long prima = righeTempRpt();
    QFile vrd(folder.file("dati/TempRpt.vrd"));
    ASSERT_TRUE(vrd.open(QIODevice::ReadOnly));
    const QByteArray definizione = vrd.readAll();
    vrd.close();

    // A filter the engine refuses: the report table cannot be made.
    w.dataDbf->setRecordSource(QStringLiteral("select * from comuni WHERE NONCE = 1"));
    ScriptedDialogs dialogs;
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    tasto("stampa");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "Impossibile preparare la stampa della tabella.");
    EXPECT_EQ(mostrati, 1);
    EXPECT_EQ(righeTempRpt(), prima);
    ASSERT_TRUE(vrd.open(QIODevice::ReadOnly));
    EXPECT_EQ(vrd.readAll(), definizione);
    EXPECT_FALSE(win::IsHourglass());
    EXPECT_TRUE(w.isVisible());
}

TEST_F(PrintTable, ACategoryTableIsPrintedWithItsFilter) {
    loadLayers({"commont"}, "commont");
    class frmDbf& w = openTable();
    ASSERT_GT(w.cboCategorieFormDbf->count(), 1);
    w.cboCategorieFormDbf->setCurrentIndex(1);
    w.cboCategorieFormDbf_Click();
    const QString categoria = modTabelle::get().strTabellaCategoria;
    ASSERT_NE(categoria, "FF");
    ASSERT_NE(categoria, "combase");
    // The shown rows narrowed to those of the first row's first value.
    data::Recordset& tutte = *w.dataDbf->Recordset();
    tutte.setAbsolutePosition(0);
    ASSERT_FALSE(w.EspressioneRiga().isEmpty());
    const QString where = " WHERE " + w.EspressioneRiga();
    w.dataDbf->setRecordSource("select * from [" + categoria + "]" + where);
    w.dataDbf->Refresh();
    modTabelle::get().strWhere = where;
    const long righe = w.dataDbf->Recordset()->recordCount();
    ASSERT_GE(righe, 1);
    QStringList campi;
    for (const data::FieldDef& f : w.dataDbf->Recordset()->fields())
        if (f.name.compare("DUMMY", Qt::CaseInsensitive) != 0)
            campi << f.name.toUpper();

    tasto("stampa");
    EXPECT_EQ(mostrati, 1);
    EXPECT_EQ(campiTempRpt(), campi);
    EXPECT_EQ(righeTempRpt(), righe);
    EXPECT_FALSE(win::IsHourglass());
}

namespace {

QByteArray contenuto(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

} // namespace

TEST_F(ExportAndOnMap, ExportNeverReplacesATableOfTheProgram) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    filtra(" WHERE POP2011 > 1000000");
    const QString comuni = folder.file("Italia/comuni.dbf");
    const QByteArray tabella = contenuto(comuni);
    QDir().mkpath(folder.file("altrove"));
    ASSERT_TRUE(QFile::link(comuni, folder.file("altrove/collegamento.dbf")));
    ASSERT_EQ(::link(QFile::encodeName(comuni).constData(),
                     QFile::encodeName(folder.file("altrove/stesso.dbf")).constData()),
              0);
    const struct {
        const char* target;
        const char* guarded; // a file that must stay as it was
    } cases[] = {
        {"Italia/comuni.dbf", "Italia/comuni.dbf"},     // the table being shown
        {"Italia/COMUNI.DBF", "Italia/comuni.dbf"},     // another letter case
        {"Italia/Comuni", "Italia/comuni.dbf"},         // the extension added by the dialog
        {"altrove/collegamento.dbf", "Italia/comuni.dbf"}, // a link to it
        {"altrove/stesso.dbf", "Italia/comuni.dbf"},       // a second name of the same file
        {"Italia/combase.dbf", "Italia/combase.dbf"},      // a table of the layer folder
        {"Italia/05/cmont_05.dbf", "Italia/05/cmont_05.dbf"},
        {"originali/comuni.dbf", "originali/comuni.dbf"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        const QString guarded = folder.file(c.guarded);
        const QByteArray before = contenuto(guarded);
        ASSERT_FALSE(before.isEmpty());
        ScriptedDialogs dialogs;
        dialogs->answerFile(folder.file(c.target));
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        tasto("Export");
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_TRUE(dialogs.calls()[1].text.startsWith("Impossibile esportare in "))
            << dialogs.calls()[1].text.toStdString();
        EXPECT_TRUE(dialogs.calls()[1].text.contains("non può essere sostituito"));
        EXPECT_EQ(dialogs.calls()[1].icon, win::MsgBoxIcon::Exclamation);
        EXPECT_EQ(contenuto(guarded), before);
        EXPECT_EQ(contenuto(comuni), tabella);
    }
    // Another table of the user's is replaced after the dialog's question, as before.
    ScriptedDialogs dialogs;
    dialogs->answerFile(folder.file("altrove/mia.dbf"));
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    tasto("Export");
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_TRUE(dialogs.calls()[1].text.startsWith("File esportato con successo"));
    EXPECT_TRUE(ogrinfo(folder.file("altrove/mia.dbf")).contains("Feature Count: 2"));
}

TEST_F(ExportAndOnMap, ExportIntoAFolderWhoseNameHoldsBracketsQuotesAndApostrophes) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    filtra(" WHERE POP2011 > 1000000");
    const QString dir = folder.file("dati \"utente\" [2024] l'anno");
    ASSERT_TRUE(QDir().mkpath(dir));
    ScriptedDialogs dialogs;
    dialogs->answerFile(dir + "/grandi.dbf");
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    tasto("Export");
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[1].text,
              "File esportato con successo in " + QDir::toNativeSeparators(dir + "/grandi.dbf"));
    EXPECT_TRUE(ogrinfo(dir + "/grandi.dbf").contains("Feature Count: 2"));
}

TEST_F(ExportAndOnMap, AnExportOverAnOlderFileLeavesNoCodePageOfTheOldOneBehind) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    filtra(" WHERE LABEL = 'Agliè'");
    const QString dir = folder.file("uscita");
    QDir().mkpath(dir);
    // An earlier file of the same name, in another code page than the new one.
    for (const char* cpg : {"UTF-8", "CP866"}) {
        SCOPED_TRACE(cpg);
        QFile old(dir + "/agliè.cpg");
        ASSERT_TRUE(old.open(QIODevice::WriteOnly));
        old.write(cpg);
        old.close();
        ScriptedDialogs dialogs;
        dialogs->answerFile(dir + "/agliè.dbf");
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        tasto("Export");
        ASSERT_EQ(dialogs.calls().size(), 2);
        ASSERT_TRUE(dialogs.calls()[1].text.startsWith("File esportato con successo"));
        auto db = data::Database::open(dir, QStringLiteral("dBase IV"));
        data::Recordset rs = db->openRecordset(QStringLiteral("SELECT LABEL FROM [agliè]"));
        ASSERT_EQ(rs.recordCount(), 1);
        EXPECT_EQ(rs.text(0), QString::fromUtf8("Agliè"));
        db->close();
        EXPECT_FALSE(QFile::exists(dir + "/~pendova_export_" +
                                   QString::number(QCoreApplication::applicationPid()) +
                                   ".cpg.backup"));
    }
}

TEST_F(ExportAndOnMap, WorkFilesOfAKilledExportGoAtTheNextExportIntoThatFolder) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    filtra(" WHERE POP2011 > 1000000");
    // A process that has ended: its number names the work files a kill left.
    QProcess ended;
    ended.start("true");
    ASSERT_TRUE(ended.waitForFinished());
    const QString morto = QString::number(ended.processId() ? ended.processId() : 4194301);
    const QString vivo = QString::number(qint64(getppid()));
    const QString dir = folder.file("uscita");
    QDir().mkpath(dir);
    const QStringList avanzi = {"~pendova_export_" + morto + ".dbf",
                                "~pendova_export_" + morto + ".dbf.aB3dE9",
                                "~pendova_export_" + morto + ".cpg",
                                "~pendova_export_" + morto + ".cpg.Zx81Qa",
                                "~pendova_export_" +
                                    QString::number(QCoreApplication::applicationPid()) + ".dbf"};
    const QStringList restano = {"~pendova_export_" + vivo + ".dbf", // another copy at work
                                 "~pendova_export_note.txt", "~pendova_export_" + morto + ".txt",
                                 "mia.dbf"};
    for (const QString& name : avanzi + restano) {
        QFile f(dir + "/" + name);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("x");
    }
    ScriptedDialogs dialogs;
    dialogs->answerFile(dir + "/grandi.dbf");
    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    tasto("Export");
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_TRUE(dialogs.calls()[1].text.startsWith("File esportato con successo"));
    for (const QString& name : avanzi)
        EXPECT_FALSE(QFile::exists(dir + "/" + name)) << name.toStdString();
    for (const QString& name : restano)
        EXPECT_TRUE(QFile::exists(dir + "/" + name)) << name.toStdString();
}

TEST_F(ExportAndOnMap, AFailedExportSaysInItalianWhatFailedOnTheChosenFile) {
    loadLayers({"comuni"}, "comuni");
    openTable();
    QDir().mkpath(folder.file("uscita/cartella.dbf"));
    const struct {
        QString target;
        const char* reason;
    } cases[] = {
        {folder.file("manca/tabella.dbf"), "la cartella"},
        {QStringLiteral("/proc/tabella.dbf"), "/proc"},
        {folder.file("uscita/cartella.dbf"), "esiste già una cartella con quel nome"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target.toStdString());
        ScriptedDialogs dialogs;
        dialogs->answerFile(c.target);
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        tasto("Export");
        ASSERT_EQ(dialogs.calls().size(), 2);
        const QString text = dialogs.calls()[1].text;
        EXPECT_EQ(dialogs.calls()[1].icon, win::MsgBoxIcon::Critical);
        EXPECT_TRUE(text.startsWith("Esportazione non riuscita: impossibile scrivere il file " +
                                    QDir::toNativeSeparators(c.target) + " perché "))
            << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_FALSE(text.contains("~pendova")) << text.toStdString();
        // The system's own words come only after, as detail.
        const QString said = text.section("Dettaglio:", 0, 0);
        for (const char* english : {"No such file", "not permitted", "Permission denied",
                                    "Is a directory", "directory"})
            EXPECT_FALSE(said.contains(english, Qt::CaseInsensitive)) << text.toStdString();
    }
    EXPECT_EQ(QDir(folder.file("uscita")).entryList({"~*"}, QDir::Files).size(), 0);
}
