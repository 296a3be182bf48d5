#include "LinkWizardFixture.h"

#include <QFile>

#include "links/ListMdbRegole.h"
#include "platform/data/Database.h"
#include "services/GestioneJoin.h"

// "Fine" with a source whose texts the layer table's code page cannot all hold: what the
// question before it promises, the layer's table keeps its page and its own bytes.

using namespace pdv;
using linktest::LinkWizard;
using pdv::win::MsgBoxResult;

namespace {

TEST(LinkCodePage, WhatALayersCodePageHoldsIsAskedOfThatPage) {
    const struct {
        const char* text;
        const char* page;
        bool held;
    } cases[] = {
        {"Forlì", "CP1252", true},  {"Città €", "CP1252", true}, {"Łódź", "CP1252", false},
        {"Forlì ½", "CP850", true}, {"─", "CP850", true},        {"Città €", "CP850", false},
        {"Łódź", "CP850", false},   {"Agliè", "CP437", true},    {"€", "ISO-8859-1", false},
        {"Ελλάδα", "CP1253", true}, {"Ελλάδα", "CP1252", false}, {"東京", "UTF-8", true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(links::Rappresentabile(QString::fromUtf8(c.text), c.page), c.held)
            << c.text << " in " << c.page;
}

TEST_F(LinkWizard, FineKeepsTheLayersCodePageAndWritesWhatItCannotHoldAsQuestionMarks) {
    const QByteArray cpg = bytes(folder.file("Italia/regioni.cpg"));
    ASSERT_EQ(cpg, "CP1252");
    const QStringList texts = {"Łódź", "Forlì-Cesena", "Ελλάδα"};
    const QStringList expected = {"?ód?", "Forlì-Cesena", "??????"};
    dbftest::MakeDbf(source + "/utf.dbf", {{"COD_REG", 'C', 2}, {"CITTA", 'C', 20}},
                     {{"01", texts[0]}, {"05", texts[1]}, {"08", texts[2]}}, "UTF-8");
    {
        QFile text(source + "/utf.txt");
        ASSERT_TRUE(text.open(QIODevice::WriteOnly));
        text.write(QString("\uFEFFCOD_REG,CITTA\r\n01,%1\r\n05,%2\r\n08,%3\r\n")
                       .arg(texts[0], texts[1], texts[2])
                       .toUtf8());
    }
    const struct {
        QRadioButton* ListMdb::*option;
        QString file;
    } sources[] = {{&ListMdb::rb_Dbase_3, source + "/utf.dbf"},
                   {&ListMdb::rb_Text, source + "/utf.txt"}};
    for (const auto& s : sources) {
        SCOPED_TRACE(s.file.toStdString());
        if (EsisteJoin("regioni"))
            EliminaJoin("regioni");
        ASSERT_EQ(bytes(table), pristine);
        ListMdb& w = *open();
        toGrid(w, w.*s.option, s.file);
        ASSERT_EQ(w.bytPasso, 2);
        dialogs->answerMsgBox(MsgBoxResult::Yes);
        w.cmd_avanti_Click();
        ASSERT_TRUE(dialogs.calls().back().text.startsWith(
            "La tabella del tema REGIONI usa la codifica CP1252, che non può contenere"));
        ASSERT_EQ(w.bytPasso, 3);
        w.cboJoin->setCurrentIndex(w.cboJoin->findText("Codice della regione"));
        w.Command4_Click();
        ASSERT_TRUE(EsisteJoin("regioni"));

        // The header and the .cpg name the page they did; the layer's own fields are as
        // they were, byte for byte.
        const QByteArray joined = bytes(table);
        EXPECT_EQ(joined[29], pristine[29]);
        EXPECT_EQ(bytes(folder.file("Italia/regioni.cpg")), cpg);
        const int header = quint8(pristine[8]) | (quint8(pristine[9]) << 8);
        const int length = quint8(pristine[10]) | (quint8(pristine[11]) << 8);
        const int joinedHeader = quint8(joined[8]) | (quint8(joined[9]) << 8);
        const int joinedLength = quint8(joined[10]) | (quint8(joined[11]) << 8);
        const int records = quint8(pristine[4]);
        ASSERT_EQ(quint8(joined[4]), records);
        for (int r = 0; r < records; ++r)
            EXPECT_EQ(joined.mid(joinedHeader + r * joinedLength, length),
                      pristine.mid(header + r * length, length))
                << r;

        // The linked texts, as another program and as the engine read them.
        const dbftest::Table back = dbftest::ReadDbf(table);
        const int code = column(back, "COD_REG"), city = column(back, "CITTA");
        ASSERT_GE(city, 0);
        const auto engine =
            layerRows("SELECT COD_REG, CITTA FROM regioni WHERE CITTA IS NOT NULL ORDER BY 1");
        EXPECT_EQ(engine, std::vector<QVariantList>(
                              {{"01", expected[0]}, {"05", expected[1]}, {"08", expected[2]}}));
        for (const QStringList& row : back.rows) {
            const int i = QStringList({"01", "05", "08"}).indexOf(row[code]);
            EXPECT_EQ(row[city], i < 0 ? QString() : expected[i]) << row[code].toStdString();
        }
    }
}

} // namespace
