#include <gtest/gtest.h>

#include "tables/CondizioneQuery.h"

using namespace pdv;

TEST(CondizioneQuery, DecimalCommasOfNumbersOnlyBecomeFullStops) {
    const struct {
        const char* typed;
        const char* run;
    } cases[] = {
        {"SUP_KMQ > 12,5", "SUP_KMQ > 12.5"},
        {"SUP_KMQ>12,5 and DENSITA < 0,75", "SUP_KMQ>12.5 and DENSITA < 0.75"},
        // A comma inside a quoted text is part of the value.
        {"LABEL = 'Parco nazionale d''Abruzzo, Lazio e Molise'",
         "LABEL = 'Parco nazionale d''Abruzzo, Lazio e Molise'"},
        {"LABEL = 'Via 1,5' or SUP_KMQ > 1,5", "LABEL = 'Via 1,5' or SUP_KMQ > 1.5"},
        // The digits of a name are no number; a bracketed name is left alone.
        {"POP2011,5", "POP2011,5"},
        {"[_01,001] > 3,25", "[_01,001] > 3.25"},
        // A list written with blanks keeps its commas.
        {"ALTITUD IN (1, 2, 3)", "ALTITUD IN (1, 2, 3)"},
        // The items of an IN list and the arguments of a function are parted by commas,
        // written with blanks or without.
        {"POP2011 IN (2297,5232)", "POP2011 IN (2297,5232)"},
        {"POP2011 in(2297,5232) or SUP_KMQ > 1,5", "POP2011 in(2297,5232) or SUP_KMQ > 1.5"},
        {"substr(LABEL,1,2) = 'Ar'", "substr(LABEL,1,2) = 'Ar'"},
        {"round(SUP_KMQ,1) = 12,5", "round(SUP_KMQ,1) = 12.5"},
        {"abs((DENSITA - 12,5)) < 1", "abs((DENSITA - 12.5)) < 1"},
        {"[_01001] IN (1,5) and LOG10(POP2011,3) > 2", "[_01001] IN (1,5) and LOG10(POP2011,3) > 2"},
        // A parenthesis that groups holds numbers like any operand.
        {"(SUP_KMQ > 12,5) or not (DENSITA < 0,75)", "(SUP_KMQ > 12.5) or not (DENSITA < 0.75)"},
        {"SUP_KMQ between (1,5) and (2,5)", "SUP_KMQ between (1.5) and (2.5)"},
        {"(POP2011 IN (1,2)) and (SUP_KMQ > 3,5)", "(POP2011 IN (1,2)) and (SUP_KMQ > 3.5)"},
        {"LABEL IN ('Affi, 1,5', 'Albaredo')", "LABEL IN ('Affi, 1,5', 'Albaredo')"},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(VirgoleDecimali(QString::fromUtf8(c.typed)), QString::fromUtf8(c.run)) << c.typed;
}

TEST(CondizioneQuery, ABareNumberIsNoCondition) {
    const struct {
        const char* text;
        bool bare;
    } cases[] = {{"12", true},          {"12.5", true},      {"12,5", true},  {"-3", true},
                 {"POP2011 > 12", false}, {"12 = 12", false}, {"", false},     {"LABEL", false},
                 {"'12'", false}};
    for (const auto& c : cases)
        EXPECT_EQ(NumeroNudo(QString::fromUtf8(c.text)), c.bare) << c.text;
}

TEST(CondizioneQuery, TextLiteralsAreWholeWithApostrophesDoubled) {
    EXPECT_EQ(LetteraleTesto("L'Aquila"), "'L''Aquila'");
    EXPECT_EQ(LetteraleTesto("'quoted'"), "'''quoted'''");
    EXPECT_EQ(LetteraleTesto("Reggio di Calabria (RC)"), "'Reggio di Calabria (RC)'");
}
