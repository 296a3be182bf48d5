#include "LinkWizardFixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QTest>
#include <algorithm>

#include "platform/grid/DataGrid.h"
#include "services/DatabaseAppoggio.h"
#include "services/GestioneJoin.h"

using namespace pdv;
using namespace pdv::links;
using pdv::win::MsgBoxResult;
using linktest::LinkWizard;

// --- the field table of step 2: inclusion, aliases, the support database ---------------------

namespace {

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
