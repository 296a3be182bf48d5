#include <QLineEdit>
#include <QListWidget>

#include "TablesFixture.h"
#include "platform/data/EngineWait.h"
#include "platform/data/SqliteConnection.h"
#include "tables/frmDbf.h"
#include "tables/frmquery.h"
#include "tables/modTabelle.h"
#include "tables/queryDbf.h"

using namespace pdv;
using pdvtest::TablesFixture;

namespace {

// A condition the engine stops, typed in either builder: the builder says what the engine
// says and stays as it was, and the next condition runs.
class StoppedCondition : public TablesFixture {
protected:
    void SetUp() override {
        loadLayers({"comuni"}, "comuni");
        data::SetStatementTimeLimitForTests(300);
    }
    void TearDown() override { data::SetStatementTimeLimitForTests(0); }

    // The message of the table window's builder, which keeps its whole table and no filter.
    QString tabella(const QString& typed) {
        class frmDbf& w = openTable();
        w.ToolbarDbf->click("query");
        class queryDbf& q = queryDbf();
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        q.txt_query->setText(typed);
        q.cmd_esegui_Click();
        pdvtest::processDeferredDeletes();
        EXPECT_EQ(dialogs.calls().size(), 1u);
        EXPECT_TRUE(queryDbfLoaded());
        EXPECT_EQ(q.txt_query->text(), typed);
        EXPECT_EQ(modTabelle::get().strWhere, QString());
        EXPECT_EQ(w.dataDbf->Recordset()->recordCount(), modTabelle::get().intTotRecord);
        // The next condition runs.
        q.txt_query->setText("LABEL = 'Affi'");
        q.cmd_esegui_Click();
        pdvtest::processDeferredDeletes();
        EXPECT_EQ(columnTexts("LABEL"), QStringList{"Affi"});
        Unload_queryDbf();
        Unload_frmDbf();
        pdvtest::processDeferredDeletes();
        return dialogs.calls().empty() ? QString() : dialogs.calls()[0].text;
    }

    // The message of the layer's builder, which lists nothing and keeps the typed text.
    QString tema(const QString& typed) {
        class frmquery& l = frmquery();
        l.show();
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        l.txtQuery->setText(typed);
        l.cmdEsegui_Click();
        EXPECT_EQ(dialogs.calls().size(), 1u);
        EXPECT_TRUE(frmqueryLoaded());
        EXPECT_EQ(l.txtQuery->text(), typed);
        EXPECT_EQ(l.lstElementi->count(), 0);
        Unload_frmquery();
        pdvtest::processDeferredDeletes();
        return dialogs.calls().empty() ? QString() : dialogs.calls()[0].text;
    }
};

} // namespace

TEST_F(StoppedCondition, BothBuildersSayWhatTheEngineSaysAndStayAsTheyWere) {
    const struct {
        const char* typed;
        const char* begins;
    } cases[] = {
        {"1 IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)",
         "Tempo massimo superato: "},
        {"length(randomblob(1000000000)) > 0", "Risorse di sistema esaurite: "},
        {"length(printf('%.*c', 1000000000, 'x')) > 0",
         "Risorse di sistema esaurite: il valore è troppo lungo. "},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const QString inTabella = tabella(c.typed);
        EXPECT_TRUE(inTabella.startsWith(QString::fromUtf8(c.begins))) << inTabella.toStdString();
        const QString inTema = tema(c.typed);
        EXPECT_TRUE(inTema.startsWith(QString::fromUtf8(c.begins))) << inTema.toStdString();
    }
}

TEST_F(StoppedCondition, BothBuildersOpenAgainAfterAnErrorOrTheUsersStop) {
    const struct {
        const char* what;
        const char* typed;
        bool userStops; // the user presses "Annulla" in the wait's box at its first report
    } cases[] = {
        {"a value too long", "length(printf('%.*c', 1000000000, 'x')) > 0", false},
        {"Annulla",
         "1 IN (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL SELECT x+1 FROM c) SELECT x FROM c)",
         true},
    };
    data::SetStatementTimeLimitForTests(20000);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        data::SetEngineWatcher([&c](qint64, bool cancellable) { return c.userStops && cancellable; });
        // The table window's builder, closed by its button, opens again from the tool bar.
        class frmDbf& w = openTable();
        for (int round = 0; round < 2; ++round) {
            w.ToolbarDbf->click("query");
            ASSERT_TRUE(queryDbfLoaded());
            class queryDbf& q = queryDbf();
            EXPECT_TRUE(q.isVisible());
            EXPECT_FALSE(w.isEnabled());
            pdvtest::ScriptedDialogs dialogs;
            dialogs->answerMsgBox(win::MsgBoxResult::Ok);
            q.txt_query->setText(c.typed);
            q.cmd_esegui_Click();
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_TRUE(q.isVisible());
            q.Command1_Click(1);
            pdvtest::processDeferredDeletes();
            EXPECT_FALSE(queryDbfLoaded());
            EXPECT_TRUE(w.isEnabled());
        }
        Unload_frmDbf();
        pdvtest::processDeferredDeletes();
        // The layer's builder, closed by its button, opens again.
        for (int round = 0; round < 2; ++round) {
            class frmquery& l = frmquery();
            l.show();
            EXPECT_FALSE(window.isEnabled());
            pdvtest::ScriptedDialogs dialogs;
            dialogs->answerMsgBox(win::MsgBoxResult::Ok);
            l.txtQuery->setText(c.typed);
            l.cmdEsegui_Click();
            ASSERT_EQ(dialogs.calls().size(), 1u);
            EXPECT_TRUE(l.isVisible());
            l.cmdAnnullaQuery_Click(1);
            pdvtest::processDeferredDeletes();
            EXPECT_FALSE(frmqueryLoaded());
            EXPECT_TRUE(window.isEnabled());
        }
        data::SetEngineWatcher({});
    }
}
