#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <gdal_priv.h>
#include <gtest/gtest.h>
#include <ogrsf_frmts.h>
#include <stdexcept>

#include "links/ListMdb.h"
#include "platform/data/Database.h"
#include "platform/grid/DataGrid.h"
#include "platform/legend/LegendControl.h"
#include "platform/map/MapControl.h"
#include "platform/map/ValuesRenderer.h"
#include "platform/win/AppError.h"
#include "platform/win/AppPath.h"
#include "services/DatabaseAppoggio.h"
#include "services/FakeMainWindow.h"
#include "services/GestioneJoin.h"
#include "services/GestionePrj.h"
#include "services/IniTema.h"
#include "services/Legenda.h"
#include "services/ModPendova.h"
#include "services/Utility.h"
#include "services/ini.h"
#include "support/DamagedAccess.h"
#include "support/DbfFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"

using namespace pdv;
using namespace pdv::links;
using pdv::win::MsgBoxResult;

namespace {

QByteArray bytes(const QString& path) {
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

// --- the rules, free of the window ------------------------------------------------------------

TEST(LinkRules, NamesTypesAndAliases) {
    struct {
        const char* name;
        bool file, table;
    } names[] = {{"prova.dbf", false, false}, {"pro_va.dbf", true, false},
                 {"a&b.txt", true, true},     {"cento%.dbf", true, true},
                 {"dell£.dbf", true, true},   {"Sant'A.dbf", false, false}};
    for (const auto& n : names) {
        EXPECT_EQ(NomeFileNonAmmesso(n.name), n.file) << n.name;
        EXPECT_EQ(NomeTabellaNonAmmesso(n.name), n.table) << n.name;
    }
    EXPECT_EQ(NomeCampoValido("Popolazione Residente 2001"), "Popolazion");
    EXPECT_EQ(NomeCampoValido("2001abcdef"), "_2001abcde");
    EXPECT_EQ(NomeCampoValido("9a"), "_9a");
    EXPECT_EQ(NomeCampoValido("Città"), "Citt_");

    struct {
        int type;
        const char* label;
        bool included;
    } types[] = {{10, "Alfanumerico", true},     {3, "Numerico", true},
                 {4, "Numerico", true},          {6, "Numerico", true},
                 {7, "Numerico", true},          {20, "Numerico", true},
                 {21, "Numerico", true},         {1, "Booleano", true},
                 {8, "Non riconosciuto", false}, {12, "Non riconosciuto", false},
                 {2, "Non riconosciuto", false}};
    for (const auto& t : types) {
        bool included = !t.included;
        EXPECT_EQ(EtichettaTipo(t.type, &included), t.label) << t.type;
        EXPECT_EQ(included, t.included) << t.type;
    }
    EXPECT_FALSE(TipoCollegabile(20));
    EXPECT_EQ(Messaggio83("abcdefghi.dbf", "Dbase IV;"),
              "ABCDEFGHI.DBF nome file non valido.\r\nIl nome del file non deve superare gli 8 "
              "caratteri (estensione esclusa):\r\nmiofile1.dbf  -> corretto \r\nmiofile1999.dbf "
              "-> errato.");

    std::vector<RigaCampo> rows(3);
    rows[0].nome = "COD";
    rows[0].alias = "COD";
    rows[1].nome = "POP";
    rows[1].alias = "POP";
    rows[1].conflitto = true;
    rows[1].nomeConflitto = "zPOP";
    rows[2].nome = "AREA";
    rows[2].alias = "SUP";
    struct {
        int row;
        const char* alias;
        const char* refusal; // the start of the message, empty when accepted
    } aliases[] = {{0, "CODICE", ""},
                   {0, "COD", ""},
                   {0, "", "L'alias del campo COD è vuoto."},
                   {0, "ABCDEFGHIJK", "La lunghezza del nome"},
                   {0, "a b", "A B contiene caratteri non ammessi."},
                   {0, "città", "CITTÀ contiene caratteri non ammessi."},
                   {0, "sup", "SUP è gia presente come alias."},
                   {0, "area", "AREA è gia presente come nome campo."},
                   {2, "AREA", ""}};
    for (const auto& a : aliases) {
        const QString refusal = RifiutoAlias(rows, a.row, a.alias);
        if (*a.refusal)
            EXPECT_TRUE(refusal.startsWith(QString::fromUtf8(a.refusal))) << refusal.toStdString();
        else
            EXPECT_TRUE(refusal.isEmpty()) << a.alias << ": " << refusal.toStdString();
    }
    EXPECT_EQ(ConflittiIrrisolti(rows), QStringList({"POP"}));
    rows[1].alias = "pop"; // a change of case resolves it
    EXPECT_TRUE(ConflittiIrrisolti(rows).isEmpty());
}

// --- the wizard on the shipped regions ---------------------------------------------------------

class LinkWizard : public ::testing::Test {
protected:
    void SetUp() override {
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

    // A dBase source of the regions' codes: COD_REG, NOME (clashes with the layer), ABIT, DATA.
    void dbaseSource(const QString& name, const QString& rows) {
        auto db = data::Database::open(source, "dBase IV");
        db->execute("CREATE TABLE fonte (COD_REG TEXT(2), NOME TEXT(30), ABIT INTEGER, DATA DATE)");
        if (!rows.isEmpty())
            db->execute("INSERT INTO fonte VALUES " + rows);
        db.reset();
        if (name != "fonte.dbf")
            QFile::rename(source + "/fonte.dbf", source + '/' + name);
    }

    ListMdb* open() {
        auto* w = new ListMdb();
        w->Form_Load();
        return w;
    }
    // Steps 1 and 2 for a file source: the option, the file dialog, the field table.
    void toGrid(ListMdb& w, QRadioButton* option, const QString& file) {
        option->setChecked(true);
        dialogs->answerFile(file);
        w.cmd_avanti_Click();
    }
    std::vector<QVariantList> rows(const QString& sql) {
        auto db = DatabaseAppoggio::Apri();
        return db->openRecordset(sql).rows();
    }
    QStringList layerFields() {
        QStringList names;
        for (const auto& f :
             data::Database::open(folder.file("Italia"), "dBase IV")->tableDef("regioni"))
            names << f.name;
        return names;
    }
    QStringList layerFieldsOf(const QString& dir) {
        QStringList names;
        for (const auto& f : data::Database::open(dir, "dBase IV")->tableDef("regioni"))
            names << f.name;
        return names;
    }
    std::vector<QVariantList> layerRowsOf(const QString& dir, const QString& sql) {
        return data::Database::open(dir, "dBase IV")->openRecordset(sql).rows();
    }
    std::vector<QVariantList> layerRows(const QString& sql) {
        return data::Database::open(folder.file("Italia"), "dBase IV")->openRecordset(sql).rows();
    }
    // Puts the layer `name` of `dir` on the map at `pos` among other layers, shown or hidden,
    // and makes it the active layer the wizard works on.
    void activeLayer(const QString& dir, const QString& name, int pos, bool visible) {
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
    void addLayer(const QString& file) {
        auto layer = std::make_shared<map::LayerObj>();
        layer->setFile(file);
        window.map->Layers().Add(layer);
    }
    // The three steps with the source's first included text field and the layer's field
    // of caption `link`, then "Fine".
    // `messages` message boxes are expected after "Fine".
    void join(QRadioButton* ListMdb::*option, const QString& file, const QString& link,
              int messages = 0) {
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
    QStringList texts() {
        QStringList out;
        for (const auto& c : dialogs.calls())
            out << c.text;
        return out;
    }

    pdvtest::TempProgramFolder folder{PENDOVA_SOURCE_DIR "/data"};
    pdvtest::FakeMainWindow window;
    pdvtest::ScriptedDialogs dialogs;
    QTemporaryDir elsewhere;
    QString source, table;
    QByteArray pristine;
    int position = -1;
};

TEST_F(LinkWizard, ADBaseSourceIsJoinedThroughTheThreeSteps) {
    dbaseSource("fonte.DBF", "('01', 'Piemonte', 4363916, NULL), ('05', 'Veneto', 4857210, NULL)");
    ListMdb& w = *open();
    EXPECT_EQ(w.Label1->text(), "1. Selezionare il tipo di fonte dati da collegare");
    EXPECT_FALSE(w.cmd_indietro->isEnabled());
    EXPECT_TRUE(w.rb_MsAccess->isChecked());
    toGrid(w, w.rb_Dbase_3, source + "/fonte.DBF");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].file.filter, "Dbase DBs (*.dbf)|*.dbf");
    EXPECT_EQ(dialogs.calls()[0].file.title, "Collega fonte dati esterna: Dbase IV;");
    EXPECT_EQ(w.bytPasso, 2);

    // The field table, written with every value bound (the folder holds an apostrophe).
    EXPECT_EQ(
        rows("SELECT INCLUSO, NOMECAMPO, ALIASCAMPO, TIPOCAMPO, STRTIPOCAMPO, CONFLITTO, "
             "NOMECONFLITTO, PATH, FILE FROM STRUCTJOIN"),
        std::vector<QVariantList>({{-1, "COD_REG", "COD_REG", 10, "Alfanumerico", -1, "zCOD_REG",
                                    QDir::toNativeSeparators(source), "fonte.DBF"},
                                   {-1, "NOME", "NOME", 10, "Alfanumerico", -1, "zNOME",
                                    QDir::toNativeSeparators(source), "fonte.DBF"},
                                   {-1, "ABIT", "ABIT", 4, "Numerico", 0, "no",
                                    QDir::toNativeSeparators(source), "fonte.DBF"},
                                   {0, "DATA", "DATA", 8, "Non riconosciuto", 0, "no",
                                    QDir::toNativeSeparators(source), "fonte.DBF"}}));
    EXPECT_EQ(w.dbg_Alias->model()->rowCount(), 4);
    EXPECT_TRUE(w.btnNote->isVisibleTo(&w)) << "conflicts remain: their list is offered";

    // NOME keeps its clash (it becomes zNOME), ABIT is renamed; a bad alias is refused.
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    EXPECT_FALSE(w.ImpostaAlias(2, "NOME"));
    EXPECT_EQ(dialogs.calls().back().text,
              "NOME è gia presente come alias.\r\nL'alias deve essere univoco.");
    EXPECT_TRUE(w.ImpostaAlias(2, "Abitanti"));
    EXPECT_TRUE(w.ImpostaAlias(0, "CODICE"));
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    EXPECT_EQ(w.Combo_Ext->count(), 2);
    EXPECT_EQ(w.Combo_Ext->itemText(0), "CODICE");
    ASSERT_GE(w.cboJoin->findText("Codice della regione"), 0);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    EXPECT_TRUE(w.lbl_textjoin->text().startsWith(
        "Collega la tabella FONTE.DBF con la tabella del tema REGIONI quando il contenuto del "
        "campo CODICE"));

    w.Command4_Click();
    EXPECT_EQ(layerFields().mid(layerFields().size() - 3),
              QStringList({"CODICE", "zNOME", "Abitanti"}));
    const auto joined = layerRows("SELECT COD_REG, zNOME, Abitanti FROM regioni");
    ASSERT_EQ(joined.size(), 20u);
    EXPECT_EQ(joined[0], QVariantList({"01", "Piemonte", 4363916}));
    EXPECT_EQ(joined[1][1], QVariant()) << "an unmatched region keeps empty outside fields";
    EXPECT_EQ(bytes(folder.file("Italia/regioni.bak")), pristine);
    EXPECT_EQ(rows("SELECT PATHDB, NOMEDB, NOMETABELLA, CAMPOJOININT, CAMPOJOINEXT, SHPCOLLEGATO "
                   "FROM LISTAJOIN"),
              std::vector<QVariantList>({{QDir::toNativeSeparators(source), "fonte.DBF",
                                          "fonte.DBF", "COD_REG", "CODICE", "regioni"}}));
    EXPECT_EQ(rows("SELECT INDICELAYER FROM CAMPIJOIN").size(), 3u);
    EXPECT_EQ(rows("SELECT DISTINCT INDICELAYER FROM CAMPIJOIN"),
              std::vector<QVariantList>({{position}}));
    EXPECT_TRUE(EsisteJoin("regioni"));
    EXPECT_TRUE(window.ComandoAbilitato("mnuElimJoin"));
    // The layer is back at its place, hidden as it was, the active entry.
    ASSERT_EQ(window.map->Layers().Count(), 4);
    EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");
    EXPECT_FALSE(window.map->Layers(position).Visible());
    EXPECT_EQ(window.legend->ActiveEntry(), position);
    EXPECT_FALSE(QFile::exists(folder.file("Italia/Copia.dbf")));
    EXPECT_TRUE(QFile::exists(source + "/fonte.DBF"));
}

TEST_F(LinkWizard, TheAliasGridChecksWhatIsTypedIntoItsCells) {
    dbaseSource("fonte.dbf", "('01', 'Piemonte', 4363916, NULL)");
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
    ASSERT_EQ(w.bytPasso, 2);
    grid::DataGrid& g = *w.dbg_Alias;
    const auto aliases = [&] {
        QStringList out;
        for (const auto& r : rows("SELECT ALIASCAMPO FROM STRUCTJOIN ORDER BY rowid"))
            out << r[0].toString();
        return out;
    };
    // Row 2 (ABIT) edited as the user does: typed keys pass the key filter, pasted text does
    // not; Enter commits the cell.
    const auto edit = [&](const QString& text, bool pasted) {
        const QModelIndex cell = g.model()->index(2, 2);
        g.setCurrentIndex(cell);
        g.edit(cell);
        auto* editor = g.viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        editor->clear();
        if (pasted)
            editor->insert(text);
        else
            for (const QChar ch : text)
                if (ch.unicode() < 128)
                    QTest::keyClick(editor, char(ch.unicode()));
                else
                    QTest::sendKeyEvent(QTest::Click, editor, Qt::Key_unknown, QString(ch),
                                        Qt::NoModifier);
        QTest::keyClick(editor, Qt::Key_Return);
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    struct {
        const char* text;
        bool pasted;
        const char* refusal; // the start of the message
        int pointedRow;      // the row holding the alias already, -1 for none
    } refused[] = {
        {"nome", false, "NOME è gia presente come alias.", 1},
        {"Cod_Reg", false, "COD_REG è gia presente come alias.", 0},
        {"ABCDEFGHIJK", false, "La lunghezza del nome del campo non può superare i 10", -1},
        {"a b", true, "A B contiene caratteri non ammessi.", -1},
        {"città", true, "CITTÀ contiene caratteri non ammessi.", -1},
        {"", true, "L'alias del campo ABIT è vuoto.", -1},
    };
    for (const auto& c : refused) {
        g.ClearSelection();
        const qsizetype before = dialogs.calls().size();
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        edit(QString::fromUtf8(c.text), c.pasted);
        ASSERT_EQ(dialogs.calls().size(), before + 1) << c.text;
        EXPECT_TRUE(dialogs.calls().back().text.startsWith(QString::fromUtf8(c.refusal)))
            << dialogs.calls().back().text.toStdString();
        EXPECT_EQ(aliases(), QStringList({"COD_REG", "NOME", "ABIT", "DATA"})) << c.text;
        EXPECT_EQ(w.righe[2].alias, "ABIT");
        EXPECT_EQ(g.model()->index(2, 2).data().toString(), "ABIT");
        if (c.pointedRow >= 0) {
            const auto& sel = g.SelBookmarks();
            EXPECT_NE(std::find(sel.begin(), sel.end(), long(c.pointedRow)), sel.end()) << c.text;
        }
    }

    // Blanks, points and accented letters typed have no effect; the rest is stored.
    const qsizetype before = dialogs.calls().size();
    edit(QString::fromUtf8("Ab.i tà_1"), false);
    EXPECT_EQ(dialogs.calls().size(), before);
    EXPECT_EQ(aliases(), QStringList({"COD_REG", "NOME", "Abit_1", "DATA"}));
    EXPECT_EQ(w.righe[2].alias, "Abit_1");

    // The Yes/No list lies over the inclusion cell and stores the choice in the row.
    g.setCurrentIndex(g.model()->index(0, 0));
    ASSERT_TRUE(w.cmb_SiNo->isVisibleTo(&w));
    EXPECT_EQ(w.cmb_SiNo->currentText(), QString::fromUtf8("Sì"));
    w.cmb_SiNo->setCurrentIndex(1);
    w.cmb_SiNo_Click();
    EXPECT_EQ(rows("SELECT INCLUSO FROM STRUCTJOIN ORDER BY rowid")[0][0], 0);
    EXPECT_EQ(g.model()->index(0, 0).data().toString(), "No");
    EXPECT_FALSE(w.righe[0].incluso);
    g.setCurrentIndex(g.model()->index(0, 1));
    EXPECT_FALSE(w.cmb_SiNo->isVisibleTo(&w));
}

TEST_F(LinkWizard, ATextSourceTakesTheChosenFieldsAndReplaysAlike) {
    // A text table may be a .csv as well as a .txt.
    QFile f(source + "/dati.csv");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("REGIONE,DESCR,QUOTA,L'ANNO\r\nPiemonte,\"Agliè\",12,2001\r\n"
            "Valle d'Aosta,Aosta,3,2002\r\n");
    f.close();
    ListMdb& w = *open();
    toGrid(w, w.rb_Text, source + "/dati.csv");
    ASSERT_EQ(w.bytPasso, 2);
    EXPECT_TRUE(w.ImpostaAlias(1, "NOMEFONTE"));
    w.ImpostaIncluso(2, false);
    // A field name with an apostrophe cannot stay its alias.
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.cmd_avanti_Click();
    EXPECT_TRUE(dialogs.calls().back().text.startsWith("L'ANNO contiene caratteri non ammessi."));
    EXPECT_EQ(w.bytPasso, 2);
    EXPECT_TRUE(w.ImpostaAlias(3, "ANNO"));
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    // REGIONE clashes with the layer's caption "Regione": it joins as zREGIONE.
    w.Combo_Ext->setCurrentIndex(w.Combo_Ext->findText("REGIONE"));
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Regione"));
    w.Command4_Click();
    const QStringList fields = layerFields();
    EXPECT_EQ(fields.mid(fields.size() - 3), QStringList({"zREGIONE", "NOMEFONTE", "ANNO"}));
    const auto joined =
        layerRows("SELECT COD_REG, NOMEFONTE FROM regioni WHERE NOMEFONTE IS NOT NULL");
    EXPECT_EQ(joined, std::vector<QVariantList>({{"01", "Agliè"}, {"02", "Aosta"}}));
    const auto afterWizard = layerRows("SELECT * FROM regioni");

    // Saved and reopened: the replay builds the same table from the saved link.
    LeggiStructJoin("regioni");
    const auto link = rows("SELECT PATHDB, NOMEDB, NOMETABELLA, CAMPOJOININT, CAMPOJOINEXT, "
                           "SHPCOLLEGATO FROM LISTAJOIN")[0];
    EXPECT_EQ(link[1], "dati.csv");
    {
        QFile t(table);
        ASSERT_TRUE(t.open(QIODevice::WriteOnly));
        t.write(pristine);
    }
    SvuotaTabelleJoin();
    EseguiJoinProgetto(link[0].toString(), link[1].toString(), link[2].toString(),
                       link[3].toString(), link[4].toString(), link[5].toString());
    EXPECT_EQ(layerRows("SELECT * FROM regioni"), afterWizard);
    EXPECT_EQ(rows("SELECT CAMPOAGGIUNTO FROM CAMPIJOIN"),
              std::vector<QVariantList>({{"zREGIONE"}, {"NOMEFONTE"}, {"ANNO"}}));
}

TEST_F(LinkWizard, WrongFilesAreRefusedAtStepOne) {
    dbaseSource("abcdefghi.dbf", "");
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    QFile::copy(source + "/fonte.dbf", source + "/con_sott.dbf");
    QFile::copy(source + "/fonte.dbf", source + "/memo.dbf");
    QFile(source + "/memo.dbt").open(QIODevice::WriteOnly);
    struct {
        const char* file;
        const char* message;
    } cases[] = {
        {"abcdefghi.dbf", "ABCDEFGHI.DBF nome file non valido."},
        {"con_sott.dbf", "Il nome del file contiene caratteri non ammessi."},
        {"memo.dbf", "Impossibile leggere il file di origine."},
    };
    for (const auto& c : cases) {
        ListMdb& w = *open();
        w.rb_Dbase_3->setChecked(true);
        dialogs->answerFile(source + '/' + c.file);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.cmd_avanti_Click();
        EXPECT_TRUE(dialogs.calls().back().text.startsWith(c.message)) << c.file;
        EXPECT_EQ(w.bytPasso, 1) << c.file;
        EXPECT_TRUE(w.Frame1->isVisibleTo(&w)) << c.file;
        w.Unload();
        dialogs->reset();
    }
    // Eight characters pass.
    QFile::copy(source + "/fonte.dbf", source + "/abcdefgh.dbf");
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, source + "/abcdefgh.dbf");
    EXPECT_EQ(w.bytPasso, 2);
}

TEST_F(LinkWizard, AFailedOrRefusedJoinLeavesEverythingAsItWas) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL), ('01', 'b', 2, NULL)");
    auto toFine = [&](ListMdb& w) {
        toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
        w.cmd_avanti_Click();
        ASSERT_EQ(w.bytPasso, 3);
        w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    };
    // A repeated link value.
    {
        ListMdb& w = *open();
        toFine(w);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.Command4_Click();
        EXPECT_EQ(dialogs.calls().back().text,
                  "Impossibile collegare le tabelle.\r\nValori non unici nel campo da collegare.");
    }
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty());
    EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");

    // A failure forced at each step of the join.
    dialogs->reset();
    QFile::remove(source + "/fonte.dbf");
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    for (const char* step :
         {"sorgente", "joinmdb", "join", "campijoin", "backup", "scambio", "conferma"}) {
        ImpostaSondaJoinProgetto([step](const char* now) {
            if (qstrcmp(now, step) == 0)
                throw AppError(75, "guasto simulato");
        });
        ListMdb& w = *open();
        toFine(w);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.Command4_Click();
        ImpostaSondaJoinProgetto(nullptr);
        EXPECT_EQ(dialogs.calls().back().text,
                  "Collegamento con tabella esterna fallito.\r\nguasto simulato")
            << step;
        EXPECT_EQ(bytes(table), pristine) << step;
        EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty()) << step;
        EXPECT_TRUE(rows("SELECT * FROM LISTAJOIN").empty()) << step;
        ASSERT_EQ(window.map->Layers().Count(), 4) << step;
        EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni") << step;
        EXPECT_FALSE(window.map->Layers(position).Visible()) << step;
        EXPECT_FALSE(QFile::exists(folder.file("Italia/regioni.bak"))) << step;
        EXPECT_TRUE(QFile::exists(source + "/fonte.dbf")) << step;
        dialogs->reset();
    }
}

TEST_F(LinkWizard, ASourceNamedLikeTheCopyIsNeverDeleted) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    QFile::copy(source + "/fonte.dbf", folder.file("Italia/Copia.dbf"));
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, folder.file("Italia/Copia.dbf"));
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    w.Command4_Click();
    EXPECT_TRUE(QFile::exists(folder.file("Italia/Copia.dbf")));
    EXPECT_TRUE(EsisteJoin("regioni"));
    // A source inside the program folder is recorded relative to it.
    EXPECT_EQ(rows("SELECT NOMEDB FROM LISTAJOIN"), std::vector<QVariantList>({{"Copia.dbf"}}));
}

TEST_F(LinkWizard, StepThreeNeedsAnIncludedTextFieldAndALayerLinkField) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    {
        ListMdb& w = *open();
        toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
        w.ImpostaIncluso(0, false);
        w.ImpostaIncluso(1, false);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.cmd_avanti_Click();
        EXPECT_EQ(dialogs.calls().back().text, "Impossibile collegare la tabella. Non ci sono "
                                               "campi di tipo alfanumerico.");
        EXPECT_EQ(w.bytPasso, 2);
        w.ImpostaIncluso(0, true);
        w.ImpostaIncluso(3, true); // a date cannot be linked
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.cmd_avanti_Click();
        EXPECT_TRUE(dialogs.calls().back().text.startsWith(
            "La tabella esterna contiene campi che non possono essere importati."));
        EXPECT_EQ(w.bytPasso, 2);
        w.Unload();
    }
    // 255 fields pass, 256 are refused.
    for (int columns : {255, 256}) {
        QStringList header, values;
        for (int i = 0; i < columns; ++i) {
            header << QString("C%1").arg(i);
            values << QString("v%1").arg(i);
        }
        const QString name = QString("largo%1.txt").arg(columns);
        QFile wide(source + '/' + name);
        ASSERT_TRUE(wide.open(QIODevice::WriteOnly));
        wide.write((header.join(',') + "\r\n" + values.join(',') + "\r\n").toUtf8());
        wide.close();
        ListMdb& w = *open();
        toGrid(w, w.rb_Text, source + '/' + name);
        ASSERT_EQ(w.bytPasso, 2) << columns;
        if (columns == 256)
            dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.cmd_avanti_Click();
        if (columns == 256) {
            EXPECT_EQ(dialogs.calls().back().text,
                      "Impossibile collegare la tabella. Il numero di campi supera 255.");
        } else {
            EXPECT_EQ(w.bytPasso, 3);
            w.Unload();
        }
    }
    // A layer without link fields: step 3 is refused rather than joining on nothing.
    {
        auto db = DatabaseAppoggio::Apri();
        db->execute("UPDATE STRUTTURE SET FIELDJOIN = 0 WHERE TABELLA = 'REGIONI'");
    }
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.cmd_avanti_Click();
    EXPECT_TRUE(dialogs.calls().back().text.startsWith("Impossibile collegare la tabella. Il tema "
                                                       "non ha campi"));
    EXPECT_EQ(bytes(table), pristine);
}

} // namespace

namespace {

TEST_F(LinkWizard, AnAccessTableIsPickedFromItsDatabaseAndJoined) {
    const QString mdb =
        QStringLiteral(PENDOVA_SHARED_FIXTURES_DIR) + QStringLiteral("/access/indexTestV2003.mdb");
    if (!QFile::exists(mdb))
        GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
    ListMdb& w = *open();
    toGrid(w, w.rb_MsAccess, mdb);
    EXPECT_EQ(dialogs.calls()[0].file.filter, "Microsoft Access MDBs (*.mdb)|*.mdb");
    EXPECT_EQ(w.bytPasso, 1);
    EXPECT_EQ(w.cmb_ListMdb->itemText(0), "Elenco Tabelle");
    EXPECT_FALSE(w.cmd_avanti->isEnabled());
    const int table2 = w.cmb_ListMdb->findText("Table2");
    ASSERT_GT(table2, 0);
    w.cmb_ListMdb->setCurrentIndex(table2);
    w.cmb_ListMdb_Click();
    EXPECT_EQ(w.bytPasso, 2);
    EXPECT_TRUE(w.cmd_avanti->isEnabled());
    ASSERT_FALSE(w.righe.empty());
    // Back to the table list, and forward again.
    w.cmd_indietro_Click();
    EXPECT_EQ(w.bytPasso, 1);
    EXPECT_EQ(w.cmb_ListMdb->currentText(), "Elenco Tabelle");
    EXPECT_FALSE(w.cmd_avanti->isEnabled());
    w.cmb_ListMdb->setCurrentIndex(table2);
    w.cmb_ListMdb_Click();
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Regione"));
    // The texts of the Access table name no region: the user is told, and links all the same.
    const size_t asked = dialogs.calls().size();
    dialogs->answerMsgBox(win::MsgBoxResult::Yes);
    w.Command4_Click();
    ASSERT_EQ(dialogs.calls().size(), asked + 1);
    EXPECT_TRUE(dialogs.calls()[asked].text.startsWith("Nessuna delle 20 righe"));
    EXPECT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(rows("SELECT NOMEDB, NOMETABELLA FROM LISTAJOIN"),
              std::vector<QVariantList>({{"indexTestV2003.mdb", "Table2"}}));
    EXPECT_EQ(layerRows("SELECT COUNT(*) FROM regioni"), std::vector<QVariantList>({{20}}));
}

} // namespace

namespace {

long long shapeFeatures(const QString& shp) {
    RegisterOGRShape();
    GDALDataset* ds = static_cast<GDALDataset*>(
        GDALOpenEx(shp.toUtf8().constData(), GDAL_OF_VECTOR, nullptr, nullptr, nullptr));
    if (!ds)
        return -1;
    const long long n = ds->GetLayer(0)->GetFeatureCount();
    GDALClose(ds);
    return n;
}

int column(const dbftest::Table& t, const QString& name) {
    for (int i = 0; i < t.fields.size(); ++i)
        if (t.fields[i].name == name)
            return i;
    return -1;
}

TEST_F(LinkWizard, AHiddenLayerAtFourComesBackThereAndOthersReadTheJoinedTable) {
    activeLayer(folder.file("Italia"), "regioni", 4, false);
    const dbftest::Table before = dbftest::ReadDbf(table);
    ASSERT_GT(before.rows.size(), 0);
    dbaseSource("fonte.dbf", "('05', 'Veneto', 4857210, NULL), ('01', 'Piemonte', 4363916, NULL)");
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione");
    ASSERT_TRUE(EsisteJoin("regioni"));
    ASSERT_EQ(window.map->Layers().Count(), 7);
    EXPECT_EQ(window.map->Layers(4).Name().toLower(), "regioni");
    EXPECT_FALSE(window.map->Layers(4).Visible());
    EXPECT_FALSE(window.legend->EntryVisible(4));
    EXPECT_EQ(window.legend->ActiveEntry(), 4);
    EXPECT_EQ(rows("SELECT DISTINCT INDICELAYER FROM CAMPIJOIN"), std::vector<QVariantList>({{4}}));

    // Read as another program reads it: one record per shape, in the shapefile's order, the
    // layer's own values untouched, the outside values beside the right rows.
    const dbftest::Table after = dbftest::ReadDbf(table);
    EXPECT_EQ(after.features, shapeFeatures(folder.file("Italia/regioni.shp")));
    ASSERT_EQ(after.rows.size(), before.rows.size());
    const int own = before.fields.size();
    ASSERT_EQ(after.fields.size(), own + 3);
    const int code = column(before, "COD_REG"), nome = column(after, "zNOME"),
              abit = column(after, "ABIT");
    ASSERT_GE(code, 0);
    ASSERT_GE(nome, own);
    ASSERT_GE(abit, own);
    for (int i = 0; i < after.rows.size(); ++i) {
        EXPECT_EQ(after.rows[i].mid(0, own), before.rows[i]) << i;
        const QString c = before.rows[i][code];
        EXPECT_EQ(after.rows[i][nome], c == "01"   ? "Piemonte"
                                       : c == "05" ? "Veneto"
                                                   : QString())
            << i;
        EXPECT_EQ(after.rows[i][abit], c == "01"   ? "4363916"
                                       : c == "05" ? "4857210"
                                                   : QString())
            << i;
    }
}

TEST_F(LinkWizard, ALayerFolderWithAnUnderscoreIsJoinedThere) {
    const QString dir = elsewhere.path() + "/strati_tema";
    ASSERT_TRUE(QDir().mkpath(dir));
    for (const QString& f : QDir(folder.file("Italia")).entryList({"regioni.*"}))
        ASSERT_TRUE(QFile::copy(folder.file("Italia/" + f), dir + '/' + f));
    const QByteArray shipped = bytes(folder.file("Italia/regioni.dbf"));
    activeLayer(dir, "regioni", 1, true);
    dbaseSource("fonte.dbf", "('01', 'Piemonte', 4363916, NULL)");
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione");
    EXPECT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(layerFieldsOf(dir).mid(layerFieldsOf(dir).size() - 3),
              QStringList({"zCOD_REG", "zNOME", "ABIT"}));
    EXPECT_EQ(bytes(dir + "/regioni.bak"), pristine);
    EXPECT_EQ(bytes(folder.file("Italia/regioni.dbf")), shipped);
    EXPECT_EQ(window.map->Layers(1).Name().toLower(), "regioni");
    EXPECT_TRUE(window.map->Layers(1).Visible());
    EXPECT_EQ(rows("SELECT PATH FROM CAMPIJOIN WHERE CAMPOAGGIUNTO = 'ABIT'"),
              std::vector<QVariantList>({{QDir::toNativeSeparators(dir + "/regioni.bak")}}));
}

TEST_F(LinkWizard, TheMountainCommunitiesJoinIntoTheirBaseTable) {
    activeLayer(folder.file("Italia"), "commont", 3, true);
    const QByteArray base = bytes(folder.file("Italia/combase.dbf"));
    {
        auto db = data::Database::open(source, "dBase IV");
        db->execute("CREATE TABLE cm (CM TEXT(5), QUOTA INTEGER)");
        db->execute("INSERT INTO cm VALUES ('01001', 7)");
    }
    join(&ListMdb::rb_Dbase_3, source + "/cm.dbf", "Codice della comunità montana");
    ASSERT_TRUE(EsisteJoin("commont"));
    const auto joined = layerRowsOf(folder.file("Italia"),
                                    "SELECT PROG_MONT, QUOTA FROM combase WHERE QUOTA IS NOT NULL");
    EXPECT_EQ(joined, std::vector<QVariantList>({{"01001", 7}}));
    EXPECT_EQ(bytes(folder.file("Italia/combase.bak")), base);
    EXPECT_EQ(bytes(folder.file("Italia/commont.dbf")), pristine) << "the layer's own table";
    EXPECT_EQ(rows("SELECT CAMPOAGGIUNTO, PATH FROM CAMPIJOIN"),
              std::vector<QVariantList>(
                  {{"CM", QDir::toNativeSeparators(folder.file("Italia/combase.bak"))},
                   {"QUOTA", QDir::toNativeSeparators(folder.file("Italia/combase.bak"))}}));
    EXPECT_EQ(window.map->Layers(3).Name().toLower(), "commont");
    EXPECT_EQ(window.legend->ActiveEntry(), 3);
}

TEST_F(LinkWizard, AUtf8DBaseSourceKeepsItsAccents) {
    dbftest::MakeDbf(source + "/utf.dbf", {{"COD_REG", 'C', 2}, {"DESCR", 'C', 20}},
                     {{"01", QString::fromUtf8("Agliè")}, {"02", "Aosta"}}, "UTF-8");
    join(&ListMdb::rb_Dbase_3, source + "/utf.dbf", "Codice della regione");
    ASSERT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(layerRows("SELECT COD_REG, DESCR FROM regioni WHERE DESCR IS NOT NULL"),
              std::vector<QVariantList>({{"01", QString::fromUtf8("Agliè")}, {"02", "Aosta"}}));
    const dbftest::Table read = dbftest::ReadDbf(table);
    const int descr = column(read, "DESCR");
    ASSERT_GE(descr, 0);
    EXPECT_TRUE(std::any_of(read.rows.begin(), read.rows.end(), [&](const QStringList& r) {
        return r[descr] == QString::fromUtf8("Agliè");
    }));
}

TEST_F(LinkWizard, ASourceFieldWithABlankJoinsUnderItsAlias) {
    QFile f(source + "/blank.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COD_REG,NOME COMUNE\r\n01,Agliè\r\n");
    f.close();
    ListMdb& w = *open();
    toGrid(w, w.rb_Text, source + "/blank.txt");
    ASSERT_EQ(w.bytPasso, 2);
    ASSERT_EQ(w.righe.size(), 2u);
    EXPECT_EQ(w.righe[1].nome, "NOME COMUNE");
    EXPECT_TRUE(w.ImpostaAlias(1, "COMUNE"));
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    w.Command4_Click();
    ASSERT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(layerFields().last(), "COMUNE");
    EXPECT_EQ(layerRows("SELECT COD_REG, COMUNE FROM regioni WHERE COMUNE IS NOT NULL"),
              std::vector<QVariantList>({{"01", QString::fromUtf8("Agliè")}}));
}

TEST_F(LinkWizard, TheConflictListNamesWhatRemainsAndGoesWhenAllAreResolved) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
    ASSERT_EQ(w.bytPasso, 2);
    // The list as its button shows it.
    auto shown = [&] {
        QStringList items;
        QString text, caption;
        QTimer::singleShot(0, [&] {
            auto* d = w.findChild<JoinConflitti*>();
            if (!d)
                return;
            caption = d->windowTitle();
            text = d->tbTestoConflitto->toPlainText();
            for (int i = 0; i < d->lstConflitti->count(); ++i)
                items << d->lstConflitti->item(i)->text();
            d->btnContinua->click();
        });
        w.btnNote_Click();
        return std::make_tuple(caption, text, items);
    };
    const QString explanation = QString::fromUtf8(
        "I campi elencati sono in conflitto con i nomi definiti nell'Pendova. Avete la "
        "possibilità di rinominarli o lasciare che vengano rinominati in automatico.\r\nIn tal "
        "caso ai nomi in conflitto verrà anteposta la lettera 'z'.");
    EXPECT_TRUE(w.btnNote->isVisibleTo(&w));
    auto [caption, text, items] = shown();
    EXPECT_EQ(caption, "Conflitti su collegamento dati");
    EXPECT_EQ(QString(text).remove('\r'), QString(explanation).remove('\r'));
    EXPECT_EQ(items, QStringList({"COD_REG", "NOME"}));

    EXPECT_TRUE(w.ImpostaAlias(1, "NOMEFONTE"));
    EXPECT_TRUE(w.btnNote->isVisibleTo(&w));
    std::tie(caption, text, items) = shown();
    EXPECT_EQ(items, QStringList({"COD_REG"}));

    EXPECT_TRUE(w.ImpostaAlias(0, "CODICE"));
    EXPECT_FALSE(w.btnNote->isVisibleTo(&w)) << "no conflict is left";
    std::tie(caption, text, items) = shown();
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(text, "Tutti i conflitti sono risolti.");
}

TEST_F(LinkWizard, AnAccessTableThatCannotBeOpenedLeavesTheTableList) {
    const QString fixture =
        QStringLiteral(PENDOVA_SHARED_FIXTURES_DIR) + QStringLiteral("/access/indexTestV2003.mdb");
    if (!QFile::exists(fixture))
        GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
    const QString mdb = source + "/danno.mdb";
    ASSERT_TRUE(QFile::copy(fixture, mdb));
    QFile(mdb).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    const QByteArray whole = bytes(mdb);
    ListMdb& w = *open();
    toGrid(w, w.rb_MsAccess, mdb);
    ASSERT_EQ(w.bytPasso, 1);
    const int table2 = w.cmb_ListMdb->findText("Table2");
    ASSERT_GT(table2, 0);
    // The file is damaged after its table list was read: only its first pages remain.
    dbftest::WriteBytes(mdb, whole.left(3 * 4096));
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    const qsizetype before = dialogs.calls().size();
    w.cmb_ListMdb->setCurrentIndex(table2);
    w.cmb_ListMdb_Click();
    ASSERT_EQ(dialogs.calls().size(), before + 1);
    EXPECT_FALSE(dialogs.calls().back().text.isEmpty());
    EXPECT_EQ(w.bytPasso, 1);
    EXPECT_TRUE(w.cmb_ListMdb->isVisibleTo(&w));
    EXPECT_FALSE(w.dbg_Alias->isVisibleTo(&w));
    EXPECT_FALSE(w.cmd_avanti->isEnabled());
    // Mended, the same table can be picked again.
    dbftest::WriteBytes(mdb, whole);
    w.cmb_ListMdb_Click();
    EXPECT_EQ(w.bytPasso, 2);
    EXPECT_TRUE(w.cmd_avanti->isEnabled());
}

// A damaged Access file froze or crashed the program at step two; now the wizard
// says why it cannot read it, stays at step one, and reads a good file next.
TEST_F(LinkWizard, ADamagedAccessFileIsRefusedWithItsReason) {
    const QString good = pdvtest::SharedAccessFile("indexTestV2003.mdb");
    if (good.isEmpty())
        GTEST_SKIP() << "Access fixtures not found: the shared fixtures folder is absent";
    pdvtest::ShortAccessTimeLimit limit;
    for (const pdvtest::DamagedAccessCase& c : pdvtest::DamagedAccessCases()) {
        const QString mdb = source + "/danno.mdb";
        ASSERT_TRUE(pdvtest::WriteDamagedAccessFile(c.damage, mdb)) << c.name;
        ListMdb& w = *open();
        w.rb_MsAccess->setChecked(true);
        dialogs->answerFile(mdb);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.cmd_avanti_Click();
        ASSERT_FALSE(dialogs.calls().empty()) << c.name;
        const QString text = dialogs.calls().back().text;
        EXPECT_TRUE(text.startsWith("Formato dati non previsto.\r\n")) << text.toStdString();
        EXPECT_TRUE(text.contains("danno.mdb")) << text.toStdString();
        EXPECT_TRUE(text.contains(QString::fromUtf8(c.reason))) << text.toStdString();
        EXPECT_EQ(w.bytPasso, 1) << c.name;
        w.Unload();
        dialogs->reset();
    }
    ListMdb& w = *open();
    toGrid(w, w.rb_MsAccess, good);
    EXPECT_GT(w.cmb_ListMdb->findText("Table2"), 0);
}

TEST_F(LinkWizard, EachFailureOfTheJoinShowsItsOwnMessage) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    struct Case {
        const char* name;
        std::function<void()> fail;
        QString message;
    };
    const Case cases[] = {
        {"3382", [] { throw AppError(3382, "tabelle"); },
         QString::fromUtf8("Si è verificato un errore nel collegamento tra le tabelle. Il "
                           "programma ripristinerà il Database di partenza.")},
        {"3016", [] { throw AppError(3016, "Descrizione propria dell'errore"); },
         "Descrizione propria dell'errore"},
        {"3063", [] { throw AppError(3063, "campo doppio"); },
         "Campo di destinazione esistente\r\ncampo doppio"},
        {"not numbered", [] { throw std::runtime_error("memoria esaurita"); },
         "Collegamento con tabella esterna fallito.\r\nmemoria esaurita"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ImpostaSondaJoinProgetto([&c](const char* now) {
            if (qstrcmp(now, "scambio") == 0)
                c.fail();
        });
        join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione", 1);
        ImpostaSondaJoinProgetto(nullptr);
        EXPECT_EQ(texts().filter("Collegamento con tabella esterna fallito.").size(),
                  c.message.startsWith("Collegamento") ? 1 : 0);
        EXPECT_EQ(dialogs.calls().back().text, c.message);
        EXPECT_EQ(bytes(table), pristine);
        EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty());
        EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");
        dialogs->reset();
    }
}

TEST_F(LinkWizard, ATextSourceThatFailsShowsItsOwnError) {
    QFile f(source + "/dati.txt");
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("COD_REG,DESCR\r\n01,a\r\n");
    f.close();
    ListMdb& w = *open();
    toGrid(w, w.rb_Text, source + "/dati.txt");
    ASSERT_EQ(w.bytPasso, 2);
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    // The file changes under the wizard: the column DESCR it chose is gone.
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write("COD_REG,ALTRO\r\n01,a\r\n");
    f.close();
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.Command4_Click();
    const QString shown = dialogs.calls().back().text;
    EXPECT_TRUE(shown.contains("DESCR")) << shown.toStdString();
    EXPECT_FALSE(shown.contains(QString::fromUtf8("La tabella di lavoro non è stata creata.")))
        << shown.toStdString();
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_TRUE(rows("SELECT * FROM CAMPIJOIN").empty());
    EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");
}

TEST_F(LinkWizard, FineReportsALabelDropThatFails) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    // The layer is gone from the map by the time the labels are dropped.
    ImpostaSondaJoinProgetto([](const char* now) {
        if (qstrcmp(now, "conferma") == 0)
            Legenda::get().TemaAttivo = "nessuno";
    });
    join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione", 1);
    ImpostaSondaJoinProgetto(nullptr);
    EXPECT_TRUE(EsisteJoin("regioni"));
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_TRUE(dialogs.calls().back().text.contains("nessuno"))
        << dialogs.calls().back().text.toStdString();
    EXPECT_FALSE(Utility::get().bolJoinInCorso);
    EXPECT_TRUE(window.PulsanteAbilitato("label"));
    EXPECT_FALSE(window.PulsanteAbilitato("nolabel"));
}

} // namespace

namespace {

// --- faults a new user met --------------------------------------------------------------------

TEST_F(LinkWizard, EscapeCancelsTheWizardUnlessACellEditorTakesIt) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    const auto settle = [] {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    };
    // At step 1, from the window and from a button that has the focus.
    for (bool fromButton : {false, true}) {
        QPointer<ListMdb> w = open();
        w->show();
        QTest::keyClick(fromButton ? static_cast<QWidget*>(w->cmd_avanti) : w.data(),
                        Qt::Key_Escape);
        settle();
        EXPECT_TRUE(w.isNull()) << (fromButton ? "from a button" : "from the window");
    }
    // At step 2 an open alias editor takes Escape for itself; the next one cancels.
    QPointer<ListMdb> w = open();
    w->show();
    toGrid(*w, w->rb_Dbase_3, source + "/fonte.dbf");
    ASSERT_EQ(w->bytPasso, 2);
    grid::DataGrid& g = *w->dbg_Alias;
    const QModelIndex cell = g.model()->index(2, 2);
    g.setCurrentIndex(cell);
    g.edit(cell);
    auto* editor = g.viewport()->findChild<QLineEdit*>();
    ASSERT_NE(editor, nullptr);
    editor->setText("XYZ");
    QTest::keyClick(editor, Qt::Key_Escape);
    settle();
    ASSERT_FALSE(w.isNull()) << "Escape in a cell editor cancels the edit only";
    EXPECT_EQ(w->righe[2].alias, "ABIT");
    QTest::keyClick(&g, Qt::Key_Escape);
    settle();
    EXPECT_TRUE(w.isNull());
    EXPECT_EQ(bytes(table), pristine);
}

TEST_F(LinkWizard, AFailedJoinPutsTheLayerBackAsItWasDrawn) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    // REGIONI classified by unique values of its name, its legend showing the classes.
    const std::shared_ptr<map::LayerObj> drawn = window.map->Layers().at(position);
    auto renderer = std::make_shared<map::ValuesRenderer>();
    renderer->setField("NOME");
    renderer->setValueCount(3);
    for (int i = 0; i < 3; ++i) {
        renderer->setValueItem(i, QStringList({"Piemonte", "Veneto", "Lazio"})[i]);
        renderer->ValueSymbol(i).Color = 255 << (8 * i);
    }
    drawn->setRenderer(renderer);
    drawn->Symbol().Color = 12345;
    window.legend->RebuildEntries(QString(), nullptr, DatabaseAppoggio::Percorso(), QString(),
                                  AppPath());
    window.legend->setEntryActive(position, true);
    const QStringList classes = window.legend->classLabels(position);
    ASSERT_EQ(classes.size(), 3);
    // The join fails where the table is swapped (a backup that cannot be made) and just
    // before the swap is confirmed.
    for (const char* step : {"backup", "scambio", "conferma"}) {
        SCOPED_TRACE(step);
        ImpostaSondaJoinProgetto([step](const char* now) {
            if (qstrcmp(now, step) == 0)
                throw AppError(75, "Impossibile eliminare regioni.bak");
        });
        join(&ListMdb::rb_Dbase_3, source + "/fonte.dbf", "Codice della regione", 1);
        ImpostaSondaJoinProgetto(nullptr);
        EXPECT_EQ(bytes(table), pristine);
        ASSERT_EQ(window.map->Layers().Count(), 4);
        EXPECT_EQ(window.map->Layers().at(position), drawn) << "the very layer comes back";
        EXPECT_EQ(drawn->Renderer(), renderer);
        EXPECT_EQ(drawn->Symbol().Color, 12345);
        EXPECT_FALSE(drawn->Visible());
        EXPECT_EQ(window.legend->classLabels(position), classes);
        EXPECT_EQ(window.legend->ActiveEntry(), position);
        dialogs->reset();
    }
}

TEST_F(LinkWizard, SourcesThatCannotBeLinkedOrSavedAreRefusedAtStepOne) {
    const QString foreign = elsewhere.path() + QString::fromUtf8("/Dell'Anna Ελλάδα");
    ASSERT_TRUE(QDir().mkpath(foreign));
    dbftest::MakeDbf(foreign + "/fonte.dbf", {{"COD_REG", 'C', 2}}, {{"01"}});
    QFile(source + "/vuoto.txt").open(QIODevice::WriteOnly);
    {
        QFile blank(source + "/bianco.txt");
        ASSERT_TRUE(blank.open(QIODevice::WriteOnly));
        blank.write("\xEF\xBB\xBF\r\n  \r\n");
    }
    struct {
        QRadioButton* ListMdb::*option;
        QString file;
        QString message; // the start of the refusal
    } cases[] = {
        {&ListMdb::rb_Text, source + "/vuoto.txt",
         QString::fromUtf8("Il file vuoto.txt è vuoto: non contiene campi da collegare.")},
        {&ListMdb::rb_Text, source + "/bianco.txt",
         QString::fromUtf8("Il file bianco.txt è vuoto")},
        {&ListMdb::rb_Dbase_3, foreign + "/fonte.dbf",
         "Il percorso della fonte contiene caratteri che il progetto e il file delle "
         "impostazioni del tema non possono registrare:\r\n" +
             QDir::toNativeSeparators(foreign + "/fonte.dbf")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file.toStdString());
        ListMdb& w = *open();
        (w.*c.option)->setChecked(true);
        dialogs->answerFile(c.file);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        w.cmd_avanti_Click();
        ASSERT_FALSE(dialogs.calls().empty());
        EXPECT_TRUE(dialogs.calls().back().text.startsWith(c.message))
            << dialogs.calls().back().text.toStdString();
        EXPECT_EQ(w.bytPasso, 1);
        EXPECT_TRUE(w.Frame1->isVisibleTo(&w));
        EXPECT_TRUE(rows("SELECT * FROM STRUCTJOIN").empty());
        w.Unload();
        dialogs->reset();
    }
    EXPECT_EQ(bytes(table), pristine);
}

TEST_F(LinkWizard, AnAliasEqualToALayerFieldIsAConflictWhenStoredAndAtAvanti) {
    // LABEL clashes with the layer's field LABEL (it would join as zLABEL).
    dbftest::MakeDbf(source + "/fonte.dbf",
                     {{"COD_REG", 'C', 2}, {"LABEL", 'C', 20}, {"ABIT", 'N', 9}},
                     {{"01", "Piemonte", "4363916"}});
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
    ASSERT_EQ(w.bytPasso, 2);
    ASSERT_TRUE(w.btnNote->isVisibleTo(&w));
    struct {
        int row;
        const char* alias;
    } refused[] = {{1, "label"}, {1, "Label"}, {2, "nome"}, {2, "POP2011"}, {0, "cod_reg"}};
    for (const auto& c : refused) {
        SCOPED_TRACE(c.alias);
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        EXPECT_FALSE(w.ImpostaAlias(c.row, c.alias));
        EXPECT_EQ(dialogs.calls().back().text,
                  QString(c.alias).toUpper() +
                      QString::fromUtf8(" è gia presente come nome campo del tema.\r\n"
                                        "L'alias deve essere diverso dai campi del tema."));
        EXPECT_TRUE(w.btnNote->isVisibleTo(&w)) << "the conflict is still there";
    }
    EXPECT_EQ(w.righe[1].alias, "LABEL");
    // Its own name keeps the automatic renaming; another name solves the conflict.
    EXPECT_TRUE(w.ImpostaAlias(1, "LABEL"));
    EXPECT_TRUE(w.ImpostaAlias(1, "ETICHETTA"));
    EXPECT_TRUE(w.ImpostaAlias(0, "CODICE"));
    EXPECT_FALSE(w.btnNote->isVisibleTo(&w));

    // An alias that reached the field table without the cell's check is refused at "Avanti",
    // with every alias typed still there.
    w.Data_Alias->UpdateValue(2, 2, "densita");
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.cmd_avanti_Click();
    EXPECT_TRUE(dialogs.calls().back().text.startsWith(
        QString::fromUtf8("DENSITA è gia presente come nome campo del tema.")))
        << dialogs.calls().back().text.toStdString();
    EXPECT_EQ(w.bytPasso, 2);
    EXPECT_EQ(w.righe[1].alias, "ETICHETTA");
    EXPECT_TRUE(w.ImpostaAlias(2, "ABITANTI"));
    w.cmd_avanti_Click();
    ASSERT_EQ(w.bytPasso, 3);
    w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
    w.Combo_Ext->setCurrentIndex(w.Combo_Ext->findText("CODICE"));
    w.Command4_Click();
    ASSERT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(layerFields().mid(layerFields().size() - 3),
              QStringList({"CODICE", "ETICHETTA", "ABITANTI"}));
}

TEST_F(LinkWizard, ValuesTheLayerCodePageCannotHoldAreCountedBeforeTheJoin) {
    dbftest::MakeDbf(source + "/utf.dbf",
                     {{"COD_REG", 'C', 2}, {"CITTA", 'C', 20}, {"PAESE", 'C', 20},
                      {"NOTA", 'C', 20}},
                     {{"01", QString::fromUtf8("Łódź"), QString::fromUtf8("Ελλάδα"), "a"},
                      {"02", QString::fromUtf8("東京"), QString::fromUtf8("Agliè"), "b"},
                      {"03", QString::fromUtf8("Forlì"), "", "c"}},
                     "UTF-8");
    ListMdb& w = *open();
    toGrid(w, w.rb_Dbase_3, source + "/utf.dbf");
    ASSERT_EQ(w.bytPasso, 2);
    const QString expected = QString::fromUtf8(
        "La tabella del tema REGIONI usa la codifica CP1252, che non può contenere tutti i "
        "caratteri di questi campi:\r\n    CITTA: 2 valori\r\n    PAESE: 1 valore\r\n"
        "Nei valori indicati i caratteri mancanti diventeranno \"?\". Continuare?");
    // "No" stays at step 2; excluding the fields leaves nothing to ask.
    dialogs->answerMsgBox(MsgBoxResult::No);
    w.cmd_avanti_Click();
    EXPECT_EQ(dialogs.calls().back().text, expected);
    EXPECT_EQ(w.bytPasso, 2);
    w.ImpostaIncluso(1, false);
    w.ImpostaIncluso(2, false);
    const qsizetype asked = dialogs.calls().size();
    w.cmd_avanti_Click();
    EXPECT_EQ(dialogs.calls().size(), asked);
    EXPECT_EQ(w.bytPasso, 3);
    w.cmd_indietro_Click();
    w.ImpostaIncluso(1, true);
    w.ImpostaIncluso(2, true);
    // "Sì" goes on, knowing what the table will hold.
    dialogs->answerMsgBox(MsgBoxResult::Yes);
    w.cmd_avanti_Click();
    EXPECT_EQ(dialogs.calls().back().text, expected);
    EXPECT_EQ(w.bytPasso, 3);
}

TEST_F(LinkWizard, TheInclusionColumnSaysSiAndItsListCoversOnlyItsCell) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    ListMdb& w = *open();
    w.show();
    toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
    ASSERT_EQ(w.bytPasso, 2);
    grid::DataGrid& g = *w.dbg_Alias;
    EXPECT_EQ(g.model()->index(0, 0).data().toString(), QString::fromUtf8("Sì"));
    EXPECT_EQ(g.model()->index(3, 0).data().toString(), "No");
    for (int row : {0, 1, 2}) {
        SCOPED_TRACE(row);
        g.setCurrentIndex(g.model()->index(row, 1));
        g.setCurrentIndex(g.model()->index(row, 0));
        ASSERT_TRUE(w.cmb_SiNo->isVisibleTo(&w));
        const QRect list = w.cmb_SiNo->geometry();
        const QRect cell = g.visualRect(g.model()->index(row, 0));
        const QRect next = g.visualRect(g.model()->index(row + 1, 0));
        EXPECT_EQ(list.top(), cell.top());
        EXPECT_LE(list.bottom(), cell.bottom());
        EXPECT_LT(list.bottom(), next.top()) << "the next row stays readable";
        EXPECT_GE(list.height(), w.cmb_SiNo->sizeHint().height()) << "the list is not squeezed";
    }
}

TEST_F(LinkWizard, AKeyThatMeetsNoRowSaysSoBeforeTheJoin) {
    dbaseSource("fonte.dbf", "('98', 'a', 1, NULL), ('99', 'b', 2, NULL)");
    const QString question = QString::fromUtf8(
        "Nessuna delle 20 righe del tema ha trovato una riga della tabella esterna con COD_REG "
        "uguale a Codice della regione: i campi collegati resterebbero vuoti.\r\nEseguire "
        "comunque il collegamento?");
    const auto toFine = [&] {
        ListMdb& w = *open();
        toGrid(w, w.rb_Dbase_3, source + "/fonte.dbf");
        w.cmd_avanti_Click();
        EXPECT_EQ(w.bytPasso, 3);
        w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
        return &w;
    };
    // "No": nothing changes.
    ListMdb* w = toFine();
    dialogs->answerMsgBox(MsgBoxResult::No);
    w->Command4_Click();
    ASSERT_FALSE(dialogs.calls().empty());
    EXPECT_EQ(dialogs.calls().back().text, question);
    EXPECT_EQ(bytes(table), pristine);
    EXPECT_FALSE(EsisteJoin("regioni"));
    EXPECT_EQ(window.map->Layers(position).Name().toLower(), "regioni");
    // "Sì": joined with empty columns, as asked.
    dialogs->reset();
    w = toFine();
    dialogs->answerMsgBox(MsgBoxResult::Yes);
    w->Command4_Click();
    EXPECT_EQ(dialogs.calls().back().text, question);
    EXPECT_TRUE(EsisteJoin("regioni"));
    EXPECT_EQ(layerRows("SELECT COUNT(*) FROM regioni WHERE zNOME IS NOT NULL"),
              std::vector<QVariantList>({{0}}));
}

TEST_F(LinkWizard, AFieldTableThatCannotBeWrittenSaysWhatAndWhere) {
    dbaseSource("fonte.dbf", "('01', 'a', 1, NULL)");
    {
        // The support database refuses the rows as a full disk does.
        auto db = DatabaseAppoggio::Apri();
        db->execute("CREATE TRIGGER pieno BEFORE INSERT ON STRUCTJOIN BEGIN "
                    "SELECT RAISE(ABORT, 'database or disk is full'); END");
    }
    ListMdb& w = *open();
    w.rb_Dbase_3->setChecked(true);
    dialogs->answerFile(source + "/fonte.dbf");
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.cmd_avanti_Click();
    ASSERT_FALSE(dialogs.calls().empty());
    const QString shown = dialogs.calls().back().text;
    EXPECT_TRUE(shown.startsWith(
        QString::fromUtf8("Impossibile registrare i campi della fonte nel database di supporto ") +
        QDir::toNativeSeparators(DatabaseAppoggio::Percorso()) +
        QString::fromUtf8(": il disco è pieno.\r\n\r\nDettaglio: ")))
        << shown.toStdString();
    EXPECT_FALSE(shown.contains("Formato dati non previsto.")) << shown.toStdString();
    EXPECT_EQ(w.bytPasso, 1);
}

} // namespace
