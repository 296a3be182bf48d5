#include "LinkWizardFixture.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTest>
#include <algorithm>

#include "platform/data/AccessFile.h"
#include "platform/data/Database.h"
#include "platform/data/EngineWait.h"
#include "platform/grid/DataGrid.h"
#include "services/DatabaseAppoggio.h"
#include "services/EseguiJoinProgetto.h"
#include "services/GestioneJoin.h"
#include "support/DamagedAccess.h"

using namespace pdv;
using namespace pdv::links;
using linktest::LinkWizard;
using pdv::win::MsgBoxResult;

// --- the wizard on the shipped regions, step by step ----------------------------------------

namespace {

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

// The user stopping a slow read of an Access source is told the read was stopped, not that
// the source has a format the wizard does not expect.
TEST_F(LinkWizard, AStoppedAccessReadIsNotCalledAFaultOfTheSource) {
    const QString reader = source + "/lento.sh";
    {
        QFile f(reader);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write("#!/bin/sh\nsleep 20\n");
        f.close();
        f.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }
    const QString mdb = source + "/lento.mdb";
    {
        QFile f(mdb);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(QByteArray(4096, '\0'));
    }
    data::SetAccessReaderForTests(reader);
    data::SetEngineWatcher([](qint64, bool cancellable) { return cancellable; });
    ListMdb& w = *open();
    w.rb_MsAccess->setChecked(true);
    dialogs->answerFile(mdb);
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    w.cmd_avanti_Click();
    data::SetEngineWatcher({});
    data::SetAccessReaderForTests(QStringLiteral(PENDOVA_PROGRAM_DIR "/pendova-mdb"));
    ASSERT_FALSE(dialogs.calls().empty());
    const QString text = dialogs.calls().back().text;
    EXPECT_TRUE(text.startsWith("Operazione annullata dall'utente")) << text.toStdString();
    EXPECT_EQ(w.bytPasso, 1);
}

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

TEST_F(LinkWizard, SourcesThatCannotBeLinkedOrSavedAreRefusedAtStepOne) {
    const QString foreign = elsewhere.path() + QString::fromUtf8("/Dell'Anna Ελλάδα");
    ASSERT_TRUE(QDir().mkpath(foreign));
    dbftest::MakeDbf(foreign + "/fonte.dbf", {{"COD_REG", 'C', 2}}, {{"01"}});
    const QString polish = elsewhere.path() + QString::fromUtf8("/Zażółć Łodzi");
    ASSERT_TRUE(QDir().mkpath(polish));
    dbftest::MakeDbf(polish + "/fonte.dbf", {{"COD_REG", 'C', 2}}, {{"01"}});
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
             QDir::toNativeSeparators(foreign + "/fonte.dbf") + "\r\nCaratteri non registrabili: " +
             QString::fromUtf8("Ε λ ά δ α")},
        {&ListMdb::rb_Dbase_3, polish + "/fonte.dbf",
         "Il percorso della fonte contiene caratteri che il progetto e il file delle "
         "impostazioni del tema non possono registrare:\r\n" +
             QDir::toNativeSeparators(polish + "/fonte.dbf") + "\r\nCaratteri non registrabili: " +
             QString::fromUtf8("ż ł ć Ł\r\nIl collegamento non potrebbe essere ripristinato "
                               "alla riapertura. Spostare o rinominare la fonte usando solo "
                               "lettere dell'Europa occidentale")},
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

TEST_F(LinkWizard, ValuesTheLayerCodePageCannotHoldAreCountedBeforeTheJoin) {
    dbftest::MakeDbf(
        source + "/utf.dbf",
        {{"COD_REG", 'C', 2}, {"CITTA", 'C', 20}, {"PAESE", 'C', 20}, {"NOTA", 'C', 20}},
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

} // namespace
