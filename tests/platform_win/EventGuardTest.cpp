#include <QStringList>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/base/AppError.h"
#include "platform/win/EventGuard.h"
#include "platform/win/MsgBox.h"
#include "support/ScriptedDialogs.h"

using namespace pdv;
using namespace pdv::win;

namespace {

TEST(EventGuard, AFailedHandlerShowsTheErrorsNumberAndText) {
    struct Case {
        const char* what;
        std::function<void()> fail;
        QString shown;
    };
    const Case cases[] = {
        {"an error of the program",
         [] { throw AppError(3262, QString::fromUtf8("La tabella è bloccata.")); },
         QString::fromUtf8("3262  La tabella è bloccata.")},
        {"any other error, its text read as UTF-8",
         [] { throw std::runtime_error("Città non trovata"); },
         QString::fromUtf8("Città non trovata")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(MsgBoxResult::Ok);
        EseguiEvento(c.fail);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, c.shown);
        EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
        EXPECT_EQ(dialogs.calls()[0].icon, MsgBoxIcon::Critical);
        EXPECT_EQ(dialogs.calls()[0].buttons, MsgBoxButtons::Ok);
    }
    pdvtest::ScriptedDialogs dialogs;
    bool ran = false;
    EseguiEvento([&] { ran = true; });
    EXPECT_TRUE(ran);
    EXPECT_TRUE(dialogs.calls().empty());
}

// A handler that sets a control fires the control's handler at once: the inner failure is
// shown once, by the outer handler, which stops where the choice was made.
TEST(EventGuard, AnErrorInsideAnotherHandlerIsKeptForTheCodeThatMadeTheChoice) {
    pdvtest::ScriptedDialogs dialogs;
    EventiAnnidati annidati;
    QStringList steps;
    const auto inner = [&](const char* text) {
        EseguiEvento([&] { throw AppError(380, text); }, annidati);
        steps << QString("after %1").arg(text);
    };
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    EseguiEvento(
        [&] {
            inner("prima");
            inner("seconda");
            annidati.Rilancia();
            steps << "not reached";
        },
        annidati);
    EXPECT_EQ(steps, QStringList({"after prima", "after seconda"}));
    ASSERT_EQ(dialogs.calls().size(), 1);
    EXPECT_EQ(dialogs.calls()[0].text, "380  prima") << "the first error is the one kept";

    // Code that fires a handler itself (a choice made in code) gets its error back.
    {
        const EventiAnnidati::Dentro dentro(annidati);
        inner("scelta");
    }
    EXPECT_THROW(annidati.Rilancia(), AppError);
    EXPECT_NO_THROW(annidati.Rilancia()) << "raised once";
    EXPECT_EQ(dialogs.calls().size(), 1);

    // Once every handler has returned, the next failure is shown at once.
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    EseguiEvento([] { throw AppError(5, "dopo"); }, annidati);
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[1].text, "5  dopo");
}

} // namespace
