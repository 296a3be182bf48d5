#include "LinkWizardFixture.h"

#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <tuple>

#include "links/ListMdbConflitti.h"
#include "platform/grid/DataGrid.h"
#include "services/GestioneJoin.h"

using namespace pdv;
using namespace pdv::links;
using pdv::win::MsgBoxResult;
using linktest::LinkWizard;

// --- the conflict list and the aliases that make a conflict ----------------------------------

namespace {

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

} // namespace
