#include <gtest/gtest.h>

#include "platform/base/AppError.h"
#include "services/GestionePrj.h"
#include "services/Legenda.h"
#include "services/Utility.h"
#include "services/ini.h"

using namespace pdv;

TEST(SharedState, ResetRestoresStartValues) {
    Legenda::get().TemaAttivo = "comuni";
    Utility::get().intChiaveEtichetta = 3;
    Utility::get().colTemiLabel.Add({"comuni"}, "3");
    GestionePrj::get().colStructJoin.AddString("STRUCTJOIN = *");
    GestionePrj::get().SimboloClasse.Dimensione = 7;

    ResetSharedState();

    EXPECT_TRUE(Legenda::get().TemaAttivo.isEmpty());
    EXPECT_EQ(Utility::get().intChiaveEtichetta, 0);
    EXPECT_EQ(Utility::get().colTemiLabel.Count(), 0);
    EXPECT_EQ(GestionePrj::get().colStructJoin.Count(), 0);
    EXPECT_EQ(GestionePrj::get().SimboloClasse.Dimensione, 1);
    EXPECT_EQ(GestionePrj::get().SimboloClasse.Contorno, "1");
    EXPECT_TRUE(ini::get().strTabellaTema.isEmpty());
    EXPECT_TRUE(GestionePrj::get().strDefaultIni.isEmpty());
    EXPECT_EQ(Utility::get().lngHwnd, 0);
    EXPECT_FALSE(ini::get().bolJoinSenzaTabella);
}

TEST(SharedState, LabelKeysOnlyGrow) {
    ResetSharedState();
    auto& u = Utility::get();
    auto add = [&u](const QString& layer) {
        ++u.intChiaveEtichetta;
        u.colTemiLabel.Add({layer}, QString::number(u.intChiaveEtichetta));
    };
    add("comuni");
    add("fiumi");
    u.colTemiLabel.Remove(1);
    add("comuni");
    ASSERT_EQ(u.colTemiLabel.Count(), 2);
    EXPECT_EQ(u.colTemiLabel.Key(1), "2");
    EXPECT_EQ(u.colTemiLabel.Key(2), "3");
    EXPECT_EQ(u.colTemiLabel.IndexOfKey("3"), 2);
    u.colTemiLabel.Clear();
    add("laghi");
    EXPECT_EQ(u.colTemiLabel.Key(1), "4");
    // A position outside the collection is an error the callers can trap, not a crash.
    for (long position : {0L, 2L})
        EXPECT_THROW(u.colTemiLabel.Remove(position), AppError) << position;
    EXPECT_THROW(u.colTemiLabel.Item(2), AppError);
    EXPECT_EQ(u.colTemiLabel.Count(), 1);
}
