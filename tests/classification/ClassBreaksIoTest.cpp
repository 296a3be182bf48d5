#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <utility>
#include <vector>

#include "classification/ClassBreaks.h"
#include "classification/ClassBreaksIo.h"
#include "platform/data/Database.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using namespace pdv::classify;

TEST(ClassBreaks, ReadsTheColumnOfADBaseTable) {
    QTemporaryDir dir;
    {
        auto db = data::Database::open(dir.path(), "dBase IV");
        db->createTable("comuni", {{"NOME", data::FieldType::Text, 20},
                                   {"POP", data::FieldType::Double, 12, 2}});
        db->execute("INSERT INTO comuni VALUES ('a', 3.25), ('b', NULL), ('c', 1)");
    }
    const ClassValues v = ReadFieldValues(dir.path(), "COMUNI", "pop");
    ASSERT_TRUE(v.ok()) << v.message.toStdString();
    EXPECT_EQ(v.numbers, (std::vector<double>{3.25, 1}));
    EXPECT_EQ(v.nulls, 1);

    for (const auto& [table, field] :
         {std::pair{"comuni", "MANCA"}, std::pair{"altro", "POP"}, std::pair{"comuni", "PO]P"}}) {
        const ClassValues bad = ReadFieldValues(dir.path(), table, field);
        EXPECT_EQ(bad.status, ClassStatus::ReadFailed) << table << "." << field;
        EXPECT_TRUE(bad.message.contains(field)) << bad.message.toStdString();
        // A failed read never reaches a method as an empty column.
        EXPECT_EQ(QuantileBreaks::calculateBreaks(bad, 5).status, ClassStatus::ReadFailed);
        EXPECT_EQ(RegularIntervalBreaks::calculateBreaks(bad, 5).status, ClassStatus::ReadFailed);
    }
    EXPECT_EQ(ReadFieldValues(dir.path() + "/manca", "comuni", "POP").status,
              ClassStatus::ReadFailed);
}

TEST(ClassBreaks, LimitsOnTheClassesFound) {
    EXPECT_EQ(CheckClassCount(32), ClassCountCheck::Proceed);
    EXPECT_EQ(CheckClassCount(50), ClassCountCheck::Proceed);
    EXPECT_EQ(CheckClassCount(51), ClassCountCheck::Ask);
    EXPECT_EQ(CheckClassCount(499), ClassCountCheck::Ask);
    EXPECT_EQ(CheckClassCount(500), ClassCountCheck::Refuse);

    pdvtest::ScriptedDialogs dialogs;
    EXPECT_TRUE(ConfirmClassCount(50));
    EXPECT_TRUE(dialogs.calls().isEmpty());

    dialogs->answerMsgBox(win::MsgBoxResult::Yes).answerMsgBox(win::MsgBoxResult::No);
    EXPECT_TRUE(ConfirmClassCount(51));
    EXPECT_FALSE(ConfirmClassCount(499));
    ASSERT_EQ(dialogs.calls().size(), 2);
    const win::DialogCall& ask = dialogs.calls()[0];
    EXPECT_EQ(ask.text, "Attenzione!\r\nSono presenti più di 50 valori differenti, l'operazione "
                        "di classificazione potrebbe richiedere alcuni minuti. Procedere?");
    EXPECT_EQ(ask.title, "Pendova");
    EXPECT_EQ(ask.buttons, win::MsgBoxButtons::YesNo);
    EXPECT_EQ(ask.icon, win::MsgBoxIcon::Exclamation);
    EXPECT_EQ(ask.defaultButton, 1);

    dialogs->answerMsgBox(win::MsgBoxResult::Ok);
    EXPECT_FALSE(ConfirmClassCount(500));
    const win::DialogCall& refusal = dialogs.calls().back();
    EXPECT_EQ(refusal.text, "Attenzione!\r\nSono presenti più di 500 valori differenti.\r\n"
                            "L'operazione di classificazione mediante il criterio dei Valori "
                            "Unici non è possibile.");
    EXPECT_EQ(refusal.buttons, win::MsgBoxButtons::Ok);
    EXPECT_EQ(refusal.icon, win::MsgBoxIcon::Critical);
}
