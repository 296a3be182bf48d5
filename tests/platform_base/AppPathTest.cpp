#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

#include "platform/base/AppPath.h"
#include "support/TempProgramFolder.h"

using pdv::AppPath;
using pdv::ResolveAppPath;

TEST(AppPath, ResolvesNamesWithoutRegardToCase) {
    pdvtest::TempProgramFolder folder;
    QDir(folder.path()).mkpath("dati");
    QDir(folder.path()).mkpath("Supporto");
    QFile f(folder.file("Supporto/Temp.emf"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();

    EXPECT_EQ(AppPath(), folder.path());
    EXPECT_EQ(ResolveAppPath("\\Dati\\pendova.db"), folder.file("dati/pendova.db"));
    EXPECT_EQ(ResolveAppPath("supporto/temp.emf"), folder.file("Supporto/Temp.emf"));
    // A missing folder keeps the spelling given for itself and what follows.
    EXPECT_EQ(ResolveAppPath("\\originali\\Comuni.dbf"), folder.file("originali/Comuni.dbf"));
}
