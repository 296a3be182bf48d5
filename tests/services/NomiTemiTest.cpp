#include <gtest/gtest.h>

#include "services/NomiTemi.h"

using namespace pdv;

// The legend gives "commont", the project file "COMMONT", the table window "cmont_12": every
// window must take them for the same layer family.
TEST(NomiTemi, TheFamilyOfALayerWhateverItsSpelling) {
    struct Case {
        QString layer, family;
        bool montana;
    } cases[] = {
        {"commont", "COMMONT", true},  {"COMMONT", "COMMONT", true}, {"cmont_12", "COMMONT", true},
        {"CMONT_03", "COMMONT", true}, {"comuni", "COMUNI", false},  {"Comu_19", "COMUNI", false},
        {"fiumi", "fiumi", false},     {"comm", "comm", false},      {"", "", false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ChiaveFamigliaCampi(c.layer), c.family) << c.layer.toStdString();
        EXPECT_EQ(TemaComunitaMontana(c.layer), c.montana) << c.layer.toStdString();
        EXPECT_EQ(TabellaCollegamento(c.layer), c.montana ? QStringLiteral("combase") : c.layer)
            << c.layer.toStdString();
    }
}
