#include <QLineEdit>
#include <QListWidget>

#include "TablesFixture.h"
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
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        EXPECT_TRUE(tabella(c.typed).startsWith(c.begins));
        EXPECT_TRUE(tema(c.typed).startsWith(c.begins));
    }
}
