#include <gtest/gtest.h>

#include "links/ListMdbRegole.h"

using namespace pdv;
using namespace pdv::links;

namespace {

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

} // namespace
