#include <QLocale>
#include <gtest/gtest.h>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/SqlRewrite.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

using pdv::data::SqlText;
using pdv::data::SqlToken;
using pdv::data::TokenizeSql;

namespace {

QString describe(const std::vector<SqlToken>& tokens) {
    QString out;
    for (const SqlToken& t : tokens)
        out += QStringLiteral("%1@%2+%3:%4%5 ")
                   .arg(int(t.kind))
                   .arg(t.pos)
                   .arg(t.len)
                   .arg(t.value, t.closed ? QString() : QStringLiteral("(open)"));
    return out;
}

// A reading carried along must be the one the text itself gives: every step that looks
// into the tokens instead of the text would otherwise see another statement.
void expectReadAsWritten(const SqlText& read) {
    EXPECT_EQ(describe(read.tokens()), describe(TokenizeSql(read.text())))
        << qPrintable(read.text());
}

TEST(SqlText, JoinedPartsReadAsTheWholeText) {
    const struct {
        const char* left;
        const char* right;
    } cases[] = {
        {"select * from t where ", "A > 1"},
        {"Select LABEL from [t] Where (", "A > 1"},
        {"A > 1", ")"},
        {"f", "(1, 2)"},
        {"", "A > 1"},
        {"A > 1", ""},
        // Parts that read otherwise together: a word or a number that goes on, a string
        // whose quote is doubled, a comment that opens, a parameter's number.
        {"POP", "2011 > 1"},
        {"A > 1", ".5"},
        {"A = 'x", "'"},
        {"A = 'x'", "'y'"},
        {"A > 1 -", "- 2"},
        {"A /", "* 2 */ > 1"},
        {"A = ?", "1"},
        // A part that ends in a comment or an open quote swallows what follows.
        {"A > 1 -- note", " or 1=1"},
        {"A > 1 /* open", " or 1=1"},
        {"[A", "] > 1"},
    };
    for (const auto& c : cases) {
        const QString left = QString::fromUtf8(c.left);
        const QString right = QString::fromUtf8(c.right);
        const SqlText joined = SqlText(left) + SqlText(right);
        EXPECT_EQ(joined.text(), left + right);
        expectReadAsWritten(joined);
        expectReadAsWritten(left + SqlText(right));
        expectReadAsWritten(SqlText(left) + right);
    }
}

TEST(SqlText, DecimalCommasBecomePointsInTheReadingToo) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const struct {
        const char* typed;
        const char* run;
    } cases[] = {
        {"SUP_KMQ > 12,5", "SUP_KMQ > 12.5"},
        {"12,5", "12.5"},
        {"-3,5 < DENSITA", "-3.5 < DENSITA"},
        {"SUP_KMQ > 12,5e3", "SUP_KMQ > 12.5e3"},
        // After the point, the digits are decimals: the next comma is no decimal comma.
        {"A > 1,2,3", "A > 1.2,3"},
        {"POP2011 IN (2297,5232) or SUP_KMQ > 1,5", "POP2011 IN (2297,5232) or SUP_KMQ > 1.5"},
        {"SUP_KMQ between (1,5) and (2,5)", "SUP_KMQ between (1.5) and (2.5)"},
        // Comments are no part of the condition: a quote in one opens no text, a comma in
        // one stays, and a comment between a function and its parenthesis keeps it a call.
        {"A > 1 -- l'area\n AND B > 2,5", "A > 1 -- l'area\n AND B > 2.5"},
        {"A > 1 /* 3,5 */ AND B < 2,5", "A > 1 /* 3,5 */ AND B < 2.5"},
        {"round /* cifre */ (SUP_KMQ,1) = 12,5", "round /* cifre */ (SUP_KMQ,1) = 12.5"},
        {"LABEL = 'Via 1,5'", "LABEL = 'Via 1,5'"},
        {"POP2011,5", "POP2011,5"},
    };
    for (const auto& c : cases) {
        const SqlText run = pdv::data::DecimalPoints(QString::fromUtf8(c.typed), italian);
        EXPECT_EQ(run.text(), QString::fromUtf8(c.run)) << c.typed;
        expectReadAsWritten(run);
    }
    // Where numbers are written with a decimal point, a comma is a comma.
    const SqlText english = pdv::data::DecimalPoints(
        QStringLiteral("SUP_KMQ > 12,5"), QLocale(QLocale::English, QLocale::UnitedStates));
    EXPECT_EQ(english.text(), QStringLiteral("SUP_KMQ > 12,5"));
    expectReadAsWritten(english);
}

TEST(SqlText, TheCheckedConditionKeepsItsReading) {
    const char* typed[] = {
        "A > 1 -- le maggiori",
        "/* prima */ A > 1",
        "A/*x*/>1 AND B < 2",
        "  A > 1  ",
        "LABEL = 'a -- b' /* c */ or [X /* y */] = 1",
    };
    for (const char* text : typed) {
        const SqlText checked = pdv::data::CheckUserCondition(SqlText(QString::fromUtf8(text)));
        EXPECT_EQ(checked.text(), pdv::data::CheckUserCondition(QString::fromUtf8(text)));
        expectReadAsWritten(checked);
        // What the program writes after the condition stays the program's.
        expectReadAsWritten(QStringLiteral("select * from t where (") + checked +
                            QStringLiteral(") order by 1"));
    }
}

TEST(SqlText, TheRewriteAndTheDivisionsWorkOnOneReading) {
    const struct {
        const char* sql;
        bool dbf;
        const char* rewritten;
    } cases[] = {
        {"SELECT * FROM [t.dbf] WHERE A \\ 2 = True", true,
         "SELECT * FROM \"t\" WHERE pdv_idiv(A , 2) = -1"},
        {"SELECT True \\ 2, False / 4 FROM t", false,
         "SELECT pdv_idiv(-1 , 2), 0 * 1.0 / 4 FROM t"},
        {"SELECT A / B INTO [c:\\x\\y.dbf] FROM t.dbf WHERE C \\ 2 > 1", true,
         "SELECT A * 1.0 / B FROM \"t\" WHERE pdv_idiv(C , 2) > 1"},
        {"DELETE * FROM t.dbf WHERE A \\ 2 = 1", true,
         "DELETE  FROM \"t\" WHERE pdv_idiv(A , 2) = 1"},
    };
    for (const auto& c : cases) {
        const QString sql = QString::fromUtf8(c.sql);
        EXPECT_EQ(pdv::data::AnalyseSql(SqlText(sql), c.dbf).sql, QString::fromUtf8(c.rewritten))
            << c.sql;
    }
}

// A filter built from the typed condition's reading gives the rows its text gives, on each
// way the engine runs a statement of one table: its rows picked by number, or the statement
// rewritten and run whole.
TEST(SqlText, AFilterBuiltFromTheReadingGivesTheRowsOfItsText) {
    pdvtest::TempProgramFolder folder;
    dbftest::MakeDbf(folder.file("t.dbf"), {{"NOME", 'C', 10}, {"N", 'N', 6}, {"R", 'N', 8, 2}},
                     {{"uno", "3", "1.50"},
                      {"due", "1", ""},
                      {"tre", "7", "2.25"},
                      {"quattro", "", "1.50"},
                      {"cinque", "2", "0.10"}});
    auto db = pdv::data::Database::open(folder.path(), "dBase IV", true);
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const char* typed[] = {
        "R > 1,4",
        "N / 2 > 1,2 -- metà",
        "N \\ 2 = 1 /* intera */ or R = 0,1",
        "NOME in (select NOME from t where N < 3) and R < 2,0",
        "\tN=3\n",
    };
    for (const char* text : typed) {
        SCOPED_TRACE(text);
        const SqlText condition = pdv::data::CheckUserCondition(
            pdv::data::DecimalPoints(QString::fromUtf8(text), italian));
        const struct {
            SqlText read;
            QString written;
        } statements[] = {
            {QStringLiteral("select * from t WHERE ") + condition,
             QStringLiteral("select * from t WHERE ") + condition.text()},
            {QStringLiteral("Select NOME from [t] Where (") + condition + QStringLiteral(")"),
             QStringLiteral("Select NOME from [t] Where (") + condition.text() +
                 QStringLiteral(")")},
        };
        for (const auto& s : statements) {
            const auto read = db->openRecordset(s.read);
            const auto written = db->openRecordset(s.written);
            EXPECT_EQ(read.fields(), written.fields());
            EXPECT_EQ(read.rows(), written.rows()) << qPrintable(s.written);
        }
    }
}

} // namespace
