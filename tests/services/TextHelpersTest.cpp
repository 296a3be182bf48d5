#include <gtest/gtest.h>

#include "services/Utility.h"

using namespace pdv;

TEST(TextHelpers, RaddoppiaApici) {
    EXPECT_EQ(RaddoppiaApici("l'Aquila"), "l''Aquila");
    EXPECT_EQ(RaddoppiaApici("''"), "''''");
    EXPECT_EQ(RaddoppiaApici("VALLE D'AOSTA"), "VALLE D''AOSTA");
    EXPECT_EQ(RaddoppiaApici(""), "");
}

TEST(TextHelpers, ParenthesisedCaptions) {
    struct Case {
        QString caption, cut, inside;
    } cases[] = {
        {"Comuni (2001)", "Comuni", "2001"},
        {"Comuni(2001)", "Comun", "2001"},
        {"  Senza note  ", "  Senza note  ", ""},
        {"(nota)", "", "nota"},
        {"Comunità montane (popolazione)", "Comunità montane", "popolazione"},
        {"Aperta (", "Aperta", ""},
        {"A ( spazi )", "A", "spazi"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(TogliParentesi(c.caption), c.cut) << c.caption.toStdString();
        EXPECT_EQ(TestoTraParentesi(c.caption), c.inside) << c.caption.toStdString();
    }
}

TEST(TextHelpers, FiltraTasto) {
    EXPECT_EQ(FiltraTasto('5', "0123456789", true), '5');
    EXPECT_EQ(FiltraTasto('a', "0123456789", true), 0);
    EXPECT_EQ(FiltraTasto(8, "0123456789", true), 8);
    EXPECT_EQ(FiltraTasto(8, "0123456789", false), 0);
    EXPECT_EQ(FiltraTasto(13, "0123456789", true), 0);
    EXPECT_EQ(FiltraTasto(',', "0123456789,", true), ',');
    // letters pass in either case when the set has letters
    EXPECT_EQ(FiltraTasto('Q', "abcdefghijklmnopqrstuvwxyz0123456789_", true), 'Q');
    EXPECT_EQ(FiltraTasto('q', "abcdefghijklmnopqrstuvwxyz0123456789_", true), 'q');
    EXPECT_EQ(FiltraTasto('-', "abcdefghijklmnopqrstuvwxyz0123456789_", true), 0);
    // a letter whose capital is two letters is not one of the two
    EXPECT_EQ(FiltraTasto(0xFB06, "abcdefghijklmnopqrstuvwxyz0123456789_", true), 0); // "ﬆ"
    EXPECT_EQ(FiltraTasto(0xC0, "0123456789àèéìòù", true), 0xC0);
}

TEST(TextHelpers, PathParts) {
    EXPECT_EQ(EstraiCartella("C:\\a\\b.dbf"), "C:\\a");
    EXPECT_EQ(EstraiNomeFile("C:\\a\\b.dbf"), "b.dbf");
    EXPECT_EQ(EstraiCartella("b.dbf"), "");
    EXPECT_EQ(EstraiNomeFile("b.dbf"), "b.dbf");
    EXPECT_EQ(EstraiCartella("/home/u/Sant'Anna/prova.DBF"), "/home/u/Sant'Anna");
    EXPECT_EQ(EstraiNomeFile("/home/u/Sant'Anna/prova.DBF"), "prova.DBF");
    EXPECT_EQ(CartellaDelFile("/dati/Italia/comuni.shp"), "/dati/Italia");
    EXPECT_EQ(CartellaDelFile(""), "");
}

TEST(TextHelpers, ComponenteColore) {
    EXPECT_EQ(ComponenteColore(65280, 2), 255);
    EXPECT_EQ(ComponenteColore(16777216, 1), -1);
    EXPECT_EQ(ComponenteColore(255, 4), -1);
    EXPECT_EQ(ComponenteColore(-1, 1), -1);
    EXPECT_EQ(ComponenteColore(0x123456, 1), 0x56);
    EXPECT_EQ(ComponenteColore(0x123456, 3), 0x12);
}

TEST(TextHelpers, TogliDecimali) {
    EXPECT_EQ(TogliDecimali("12,5 km"), "12km");
    EXPECT_EQ(TogliDecimali("7,25"), "7");
    EXPECT_EQ(TogliDecimali("POP > 1000,5 AND ALT < 3,2"), "POP > 1000AND ALT < 3");
    EXPECT_EQ(TogliDecimali("nessuna virgola"), "nessuna virgola");
}

TEST(TextHelpers, CampoIndicatore) {
    EXPECT_EQ(CampoIndicatore("03010"), "_03010");
    EXPECT_EQ(CampoIndicatore("x0301a"), "_0301A");
}
