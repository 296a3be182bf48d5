#include <QLabel>
#include <QLineEdit>
#include <QListWidget>

#include "TablesFixture.h"
#include "platform/data/Database.h"
#include "platform/base/AppPath.h"
#include "tables/frmDbf.h"
#include "tables/frmquery.h"
#include "tables/modTabelle.h"
#include "tables/queryDbf.h"

using namespace pdv;
using pdvtest::TablesFixture;

namespace {

// What each builder shows for a typed condition: the labels of the rows it keeps, or the
// message it gives.
struct Esito {
    QStringList labels;
    QString message;
};

class TypedCondition : public TablesFixture {
protected:
    void SetUp() override { loadLayers({"comuni"}, "comuni"); }

    // The table window's builder: the rows the grid shows after the run, or the message it
    // gives when `message` says it does.
    Esito tabella(const QString& typed, bool message = false) {
        class frmDbf& w = openTable();
        w.ToolbarDbf->click("query");
        class queryDbf& q = queryDbf();
        pdvtest::ScriptedDialogs dialogs;
        if (message)
            dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        q.txt_query->setText(typed);
        q.cmd_esegui_Click();
        pdvtest::processDeferredDeletes();
        Esito e;
        if (!dialogs.calls().empty()) {
            e.message = dialogs.calls()[0].text;
            // Refused: the window keeps its whole table and no filter.
            EXPECT_TRUE(queryDbfLoaded());
            EXPECT_EQ(modTabelle::get().strWhere, QString());
            EXPECT_EQ(w.dataDbf->Recordset()->recordCount(), modTabelle::get().intTotRecord);
        } else {
            e.labels = columnTexts("LABEL");
            EXPECT_EQ(w.possibili->text(), QString::number(e.labels.size()));
        }
        Unload_queryDbf();
        Unload_frmDbf();
        pdvtest::processDeferredDeletes();
        return e;
    }

    // The layer's builder: the labels it lists, or the message it gives.
    Esito tema(const QString& typed, bool message = false) {
        class frmquery& l = frmquery();
        l.show();
        pdvtest::ScriptedDialogs dialogs;
        if (message)
            dialogs->answerMsgBox(win::MsgBoxResult::Ok);
        l.txtQuery->setText(typed);
        l.cmdEsegui_Click();
        Esito e;
        if (!dialogs.calls().empty())
            e.message = dialogs.calls()[0].text;
        for (int i = 0; frmqueryLoaded() && i < l.lstElementi->count(); ++i)
            e.labels << l.lstElementi->item(i)->text();
        Unload_frmquery();
        pdvtest::processDeferredDeletes();
        return e;
    }

    // The labels of the rows of comuni that the test picks by reading every row.
    QStringList labelsWhere(const std::function<bool(const QVariantList&)>& keep) {
        auto db = data::Database::open(folder.file("Italia"), "DBASE IV", true);
        QStringList labels;
        const data::Recordset rs = db->openRecordset("SELECT LABEL, POP2011, ALTITUD FROM comuni");
        for (const QVariantList& row : rs.rows()) {
            if (keep(row))
                labels << row.value(0).toString();
        }
        return labels;
    }
};

} // namespace

TEST_F(TypedCondition, BothBuildersRefuseAConditionThatChangesTheStatement) {
    const char* refused[] = {
        "1=1 UNION ALL SELECT * FROM comuni",
        "1=1) UNION SELECT name FROM sqlite_master WHERE (1=1",
        "1=1) UNION SELECT LABEL FROM comuni WHERE (1=1",
        "LABEL = 'Affi' ORDER BY LABEL",
        "LABEL = 'Affi'; DELETE FROM comuni",
        "LABEL IN (SELECT name FROM sqlite_master)",
    };
    for (const char* typed : refused) {
        SCOPED_TRACE(typed);
        EXPECT_EQ(tabella(typed, true).message, "Errore di sintassi nella query.");
        const Esito l = tema(typed, true);
        EXPECT_EQ(l.message, "Errore di sintassi nella query");
        EXPECT_TRUE(l.labels.isEmpty());
    }
}

TEST_F(TypedCondition, SubqueriesAndWordsInTextsStillRun) {
    const struct {
        const char* typed;
        QStringList labels;
    } cases[] = {
        {"PRO_COM IN (SELECT PRO_COM FROM comuni WHERE LABEL = 'Affi' OR LABEL = 'Canda')",
         {"Affi", "Canda"}},
        {"(LABEL = 'Affi') OR LABEL IN ('union select; x', 'Canda') -- nota", {"Affi", "Canda"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        QStringList shown = tabella(c.typed).labels;
        shown.sort();
        EXPECT_EQ(shown, c.labels);
        QStringList listed = tema(c.typed).labels;
        listed.sort();
        EXPECT_EQ(listed, c.labels);
    }
}

TEST_F(TypedCondition, SlashDividesTheWayTheUserReadsIt) {
    // Canda: 1007 inhabitants at 10 m, 100.7.
    QStringList expected = labelsWhere([](const QVariantList& row) {
        return !row.value(2).isNull() && row.value(2).toDouble() != 0 &&
               row.value(1).toDouble() / row.value(2).toDouble() > 100;
    });
    ASSERT_TRUE(expected.contains("Canda"));
    expected.sort();
    QStringList shown = tabella("POP2011/ALTITUD > 100").labels;
    shown.sort();
    EXPECT_EQ(shown, expected);
    QStringList listed = tema("POP2011/ALTITUD > 100").labels;
    listed.sort();
    EXPECT_EQ(listed, expected);

    // "\" is the whole-number division: Canda's 100 is not above 100.
    QStringList whole = tabella("POP2011 \\ ALTITUD > 100").labels;
    EXPECT_FALSE(whole.contains("Canda"));
    EXPECT_FALSE(whole.isEmpty());
}

TEST_F(TypedCondition, ALikeOfManyWildcardsAnswers) {
    QStringList expected = labelsWhere([](const QVariantList& row) {
        const QString label = row.value(0).toString();
        return label.size() >= 11 && label.endsWith('x', Qt::CaseInsensitive);
    });
    expected.sort();
    ASSERT_FALSE(expected.isEmpty());
    QStringList shown = tabella("LABEL LIKE '%" + QString("_%").repeated(10) + "x'").labels;
    shown.sort();
    EXPECT_EQ(shown, expected);
    // Sixteen of them: no name is that long.
    EXPECT_EQ(tabella("LABEL LIKE '%" + QString("_%").repeated(16) + "x'", true).message,
              "Nessun record trovato.");
}
