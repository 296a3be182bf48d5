#include <gtest/gtest.h>

#include "support/DbfFixtures.h"
#include "support/ScriptedDialogs.h"
#include "support/TempProgramFolder.h"
#include "tables/frmDbf.h"

namespace {

TEST(TableOddValues, OneMessageNamesTheFieldsAndCountsOfValuesReadAsNull) {
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("Strana.dbf"), {{"NOME", 'C', 4}, {"DATA", 'D', 8}, {"V", 'N', 12, 2}},
                     {{"a", "20230115", "1"}, {"b", "20230115", ""}, {"c", "", "2"}});
    // Damaged copies: an impossible date in two records, a word in a number.
    QByteArray bytes = dbftest::FileBytes(folder.file("Strana.dbf"));
    const int header = 32 * 4 + 1, record = 1 + 4 + 8 + 12;
    bytes.replace(header + 5, 8, "20230230");
    bytes.replace(header + record + 5, 8, "20231131");
    bytes.replace(header + 2 * record + 13, 12, "         inf");
    dbftest::WriteBytes(folder.file("Strana.dbf"), bytes);

    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
    pdv::AvvisaValoriNulli(folder.path(), "strana");
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text,
              "Alcuni valori della tabella non sono validi per il tipo del loro campo e sono "
              "letti come vuoti (Null): DATA (2 valori), V (1 valore).");

    // A table whose values all fit their fields says nothing.
    dbftest::MakeDbf(folder.file("buona.dbf"), {{"NOME", 'C', 4}}, {{"a"}});
    pdv::AvvisaValoriNulli(folder.path(), "buona");
    EXPECT_EQ(dialogs.calls().size(), 1);
}

} // namespace
