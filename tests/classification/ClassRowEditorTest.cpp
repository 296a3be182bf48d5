#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include "EditorFixture.h"
#include "platform/base/Cp1252.h"
#include "classification/EditorSimboli.h"
#include "classification/frmClassificazione.h"
#include "classification/frmModFlx.h"
#include "platform/grid/FlexGrid.h"
#include "services/Legenda.h"
#include "support/ScriptedDialogs.h"

namespace classtest {
namespace {

using Editor = class pdv::frmClassificazione;
using Dialog = class pdv::frmModFlx;

// --- the value text and the bounds -----------------------------------------------------------

struct SplitCase {
    const char* text;
    const char* lower;
    const char* upper;
};

TEST(ClassRowText, SplitsAtTheSeparatorNotAtTheSign) {
    const SplitCase cases[] = {
        {"10 - 20", "10", "20"},       {"-5 - 10", "-5", "10"}, {"-20 - -5", "-20", "-5"},
        {"3,5 - 7,25", "3,5", "7,25"}, {"42", "42", "42"},      {"", "", ""},
    };
    for (const SplitCase& c : cases) {
        const pdv::EstremiClasse b = pdv::DividiValoreClasse(c.text);
        EXPECT_EQ(b.inferiore, c.lower) << c.text;
        EXPECT_EQ(b.superiore, c.upper) << c.text;
    }
}

TEST(ClassRowText, BoundsAreNumbersOfTheUsersLocale) {
    const std::pair<const char*, std::optional<double>> cases[] = {
        {"10", 10.0},
        {"12,5", 12.5},
        {"-3", -3.0},
        {"0", 0.0},
        {"", std::nullopt},
        {",", std::nullopt},
        {"1,2,3", std::nullopt},
        {"-", std::nullopt},
        {"5-", std::nullopt},
        {"1.000", std::nullopt},
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(pdv::LeggiEstremo(text), expected) << text;
}

TEST(ClassRowText, LabelsMayNotHoldTheListSeparators) {
    EXPECT_TRUE(pdv::EtichettaValida("Da 10 a 20 (%)"));
    EXPECT_FALSE(pdv::EtichettaValida("10^20"));
    EXPECT_FALSE(pdv::EtichettaValida("a|b"));
}

// The settings file is Windows-1252: a label it cannot hold would come back with "?" in the
// legend, the preview and the print, so it is refused, naming what cannot be stored.
TEST(ClassRowText, LabelsTheSettingsFileCannotHoldAreRefusedNamingTheCharacters) {
    const struct {
        QString label;
        QStringList lost;
    } cases[] = {
        {"Πάρκο Ελλάδα", {"Π", "ά", "ρ", "κ", "ο", "Ε", "λ", "δ", "α"}},
        {"Zażółć … Łodzi", {"ż", "ł", "ć", "Ł"}},
        {"Città d'Aosta – «zona» € œ", {}},
        {QString::fromUcs4(U"Mare \U0001F30A"), {QString::fromUcs4(U"\U0001F30A")}},
        {"", {}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(pdv::base::CharactersNotInCp1252(c.label), c.lost) << c.label.toStdString();
        const QString refusal = pdv::RifiutoEtichetta(c.label);
        EXPECT_EQ(refusal.isEmpty(), c.lost.isEmpty()) << c.label.toStdString();
        for (const QString& ch : c.lost)
            EXPECT_TRUE(refusal.contains(ch)) << refusal.toStdString();
    }
    EXPECT_TRUE(pdv::RifiutoEtichetta("10^20").contains("\"^\""));
}

// --- the dialog on the legend editor -----------------------------------------------------------

class OnClassRow : public OnEditor {
protected:
    // The seas by unique values, with row 2 turned into a class of breaks "10 - 20" when
    // `breaks` is set.
    Editor& openSeas(bool breaks) {
        Editor& e = openEditor("mari");
        chooseType(1);
        chooseField("MARE");
        if (breaks) {
            pdv::Legenda::get().TipoLegenda = "2";
            e.flxSimboli->setTextMatrix(2, 3, "10 - 20");
            e.flxSimboli->setTextMatrix(2, 4, "dieci - venti");
        }
        e.cmdOk->setEnabled(false);
        return e;
    }
    Dialog& clickCell(Editor& e, int row, int col) {
        e.flxSimboli->setRow(row);
        e.flxSimboli->setCol(col);
        e.flxSimboli_Click();
        EXPECT_TRUE(pdv::frmModFlxLoaded());
        return pdv::frmModFlx();
    }
    void TearDown() override {
        pdv::Unload_frmModFlx();
        OnEditor::TearDown();
    }
};

TEST_F(OnClassRow, OpensOnTheBoundsAndLabelOfAClass) {
    Editor& e = openSeas(true);
    Dialog& d = clickCell(e, 2, 3);
    EXPECT_EQ(d.windowTitle(), "Modifica Valori");
    EXPECT_EQ(d.windowModality(), Qt::ApplicationModal);
    EXPECT_EQ(d.parentWidget(), &e); // owned by the legend editor
    EXPECT_EQ(d.txtEstremoInferiore->text(), "10");
    EXPECT_EQ(d.txtEstremoSuperiore->text(), "20");
    EXPECT_EQ(d.txtLabel->text(), "dieci - venti");
    EXPECT_FALSE(d.txtEstremoInferiore->isHidden());
    EXPECT_FALSE(d.lblDa->isHidden());
    EXPECT_TRUE(d.txtValoreUnico->isHidden());
    EXPECT_TRUE(d.lblValore->isHidden());
    EXPECT_EQ(d.strInferioreIniziale, "10");
}

TEST_F(OnClassRow, ClicksOffTheValuesOpenNothing) {
    Editor& e = openSeas(true);
    const std::pair<int, int> cells[] = {{2, 1}, {2, 0}, {2, 2}, {3, 3}, {5, 4}};
    for (const auto& [row, col] : cells) {
        e.flxSimboli->setRow(row);
        e.flxSimboli->setCol(col);
        e.flxSimboli_Click();
        EXPECT_FALSE(pdv::frmModFlxLoaded()) << row << "," << col;
        EXPECT_EQ(pdv::Legenda::get().gRigaSimboli, row);
    }
}

struct BoundCase {
    const char* name;
    const char* recorded; // the lower bound when the box got the focus
    const char* lower;
    const char* upper;
    bool lowerExit;      // which box loses the focus
    const char* message; // nullptr: none
    const char* expectUpper;
    const char* expectLabel;
};

TEST_F(OnClassRow, FocusExitsCheckAndFollowTheBounds) {
    const BoundCase cases[] = {
        {"LowerRaised", "10", "12", "20", true, nullptr, "20", "12 - 20"},
        {"LowerPastUpper", "10", "25", "20", true, nullptr, "26", "25 - 26"},
        {"LowerPastUpperDecimal", "10,5", "25", "20", true, nullptr, "25", "25 - 25"},
        {"LowerUnchanged", "10", "10", "20", true, nullptr, "20", "dieci - venti"},
        {"UpperBelowLower", "10", "10", "5", false, "ATTENZIONE! Inserire un valore superiore a 10",
         "5", "dieci - venti"},
        {"EqualBounds", "10", "10", "10", false, nullptr, "10", "10 - 10"},
        {"EmptyLower", "10", "", "20", true, "Occorre inserire un valore valido", "20",
         "dieci - venti"},
        {"ThreeCommas", "10", "1,2,3", "20", true, "Occorre inserire un valore valido", "20",
         "dieci - venti"},
        {"LoneComma", "10", "10", ",", false, "Occorre inserire un valore valido", ",",
         "dieci - venti"},
        {"NegativeLower", "10", "-5", "20", true, nullptr, "20", "-5 - 20"},
    };
    Editor& e = openSeas(true);
    for (const BoundCase& c : cases) {
        SCOPED_TRACE(c.name);
        Dialog& d = clickCell(e, 2, 4);
        d.strInferioreIniziale = c.recorded;
        d.strSuperioreIniziale = "20";
        d.txtEstremoInferiore->setText(c.lower);
        d.txtEstremoSuperiore->setText(c.upper);
        pdvtest::ScriptedDialogs dialogs;
        if (c.message)
            dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        const bool ok =
            c.lowerExit ? d.txtEstremoInferiore_LostFocus() : d.txtEstremoSuperiore_LostFocus();
        EXPECT_EQ(ok, c.message == nullptr);
        if (c.message) {
            ASSERT_EQ(dialogs.calls().size(), 1);
            EXPECT_EQ(dialogs.calls()[0].text, c.message);
            EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
            EXPECT_EQ(dialogs.calls()[0].icon, pdv::win::MsgBoxIcon::Critical);
        }
        EXPECT_EQ(d.txtEstremoSuperiore->text(), c.expectUpper);
        EXPECT_EQ(d.txtLabel->text(), c.expectLabel);
        d.cmdAnnulla_Click();
        classtest::processDeferredDeletes();
        EXPECT_EQ(e.flxSimboli->TextMatrix(2, 3), "10 - 20"); // Annulla wrote nothing
    }
    EXPECT_FALSE(pdv::Legenda::get().LegendaModificata);
    EXPECT_FALSE(e.cmdOk->isEnabled());
}

TEST_F(OnClassRow, OkWritesTheRowAndRefusesWhatWouldBreakIt) {
    Editor& e = openSeas(true);
    {
        Dialog& d = clickCell(e, 2, 3);
        d.txtEstremoInferiore->setText("1,2,3");
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        d.cmdOk_Click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, "Occorre inserire un valore valido");
        EXPECT_TRUE(pdv::frmModFlxLoaded());
        d.txtEstremoInferiore->setText("-5");
        d.txtLabel->setText("meno^cinque|dieci");
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        d.cmdOk_Click();
        ASSERT_EQ(dialogs.calls().size(), 2);
        EXPECT_TRUE(dialogs.calls()[1].text.contains("\"^\""));
        EXPECT_TRUE(pdv::frmModFlxLoaded());
        EXPECT_EQ(e.flxSimboli->TextMatrix(2, 3), "10 - 20");
        d.txtLabel->setText("da meno cinque");
        d.cmdOk_Click();
    }
    classtest::processDeferredDeletes();
    EXPECT_FALSE(pdv::frmModFlxLoaded());
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 3), "-5 - 20");
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 4), "da meno cinque");
    EXPECT_TRUE(pdv::Legenda::get().LegendaModificata);
    EXPECT_TRUE(e.cmdOk->isEnabled());

    // Opened again, the negative lower bound comes back whole.
    Dialog& again = clickCell(e, 2, 3);
    EXPECT_EQ(again.txtEstremoInferiore->text(), "-5");
    EXPECT_EQ(again.txtEstremoSuperiore->text(), "20");
}

TEST_F(OnClassRow, TheKeysFilterBoundsAndLabel) {
    Editor& e = openSeas(true);
    Dialog& d = clickCell(e, 2, 3);
    d.txtEstremoInferiore->clear();
    QTest::keyClicks(d.txtEstremoInferiore, "a-1 2,5x");
    EXPECT_EQ(d.txtEstremoInferiore->text(), "-12,5");
    d.txtLabel->clear();
    QTest::keyClicks(d.txtLabel, "a^b|c");
    EXPECT_EQ(d.txtLabel->text(), "abc");
}

// The exits run as the focus moves: Tab to the next box checks the box left; a click on "OK"
// checks it once, and a refusal keeps the dialog open with the focus in the box.
TEST_F(OnClassRow, TheFocusRunsTheChecks) {
    Editor& e = openSeas(true);
    Dialog& d = clickCell(e, 2, 3);
    d.activateWindow();
    if (!QTest::qWaitForWindowActive(&d))
        GTEST_SKIP() << "no active window on this platform";
    d.txtEstremoInferiore->setFocus();
    QTest::qWait(20);
    d.txtEstremoInferiore->setText("25");
    QTest::keyClick(d.txtEstremoInferiore, Qt::Key_Tab);
    QTest::qWait(20);
    EXPECT_EQ(d.txtEstremoSuperiore->text(), "26");
    EXPECT_EQ(d.txtLabel->text(), "25 - 26");

    d.txtEstremoSuperiore->setFocus();
    QTest::qWait(20);
    d.txtEstremoSuperiore->setText("");
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        QTest::mouseClick(d.cmdOk, Qt::LeftButton);
        QTest::qWait(20);
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_EQ(dialogs.calls()[0].text, "Occorre inserire un valore valido");
    }
    EXPECT_TRUE(pdv::frmModFlxLoaded());
    EXPECT_EQ(QApplication::focusWidget(), d.txtEstremoSuperiore);
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 3), "10 - 20");
    d.txtEstremoSuperiore->setText("30");
    QTest::mouseClick(d.cmdOk, Qt::LeftButton);
    processDeferredDeletes();
    EXPECT_FALSE(pdv::frmModFlxLoaded());
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 3), "25 - 30");
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 4), "25 - 30");
}

TEST_F(OnClassRow, UniqueValuesEditTheLabelOnly) {
    Editor& e = openSeas(false);
    Dialog& d = clickCell(e, 4, 3);
    EXPECT_FALSE(d.txtValoreUnico->isHidden());
    EXPECT_FALSE(d.txtValoreUnico->isEnabled());
    EXPECT_EQ(d.txtValoreUnico->text(), "Mar Adriatico");
    EXPECT_TRUE(d.txtEstremoInferiore->isHidden());
    EXPECT_TRUE(d.lblA->isHidden());
    d.txtLabel->setText("Adriatico");
    d.cmdOk_Click();
    EXPECT_EQ(e.flxSimboli->TextMatrix(4, 3), "Mar Adriatico");
    EXPECT_EQ(e.flxSimboli->TextMatrix(4, 4), "Adriatico");
    EXPECT_TRUE(pdv::Legenda::get().LegendaModificata);
    EXPECT_TRUE(e.cmdOk->isEnabled());
}

TEST_F(OnClassRow, ALabelTheSettingsFileCannotHoldIsRefusedWhenTyped) {
    Editor& e = openSeas(false);
    Dialog& d = clickCell(e, 4, 4);
    d.txtLabel->setText("Πάρκο Ελλάδα");
    {
        pdvtest::ScriptedDialogs dialogs;
        dialogs->answerMsgBox(pdv::win::MsgBoxResult::Ok);
        d.cmdOk_Click();
        ASSERT_EQ(dialogs.calls().size(), 1);
        EXPECT_TRUE(dialogs.calls()[0].text.contains("Π ά ρ κ ο Ε λ δ α"))
            << dialogs.calls()[0].text.toStdString();
        EXPECT_EQ(dialogs.calls()[0].icon, pdv::win::MsgBoxIcon::Critical);
    }
    EXPECT_TRUE(pdv::frmModFlxLoaded());
    EXPECT_EQ(e.flxSimboli->TextMatrix(4, 4), "Mar Adriatico");
    EXPECT_FALSE(pdv::Legenda::get().LegendaModificata);
    d.txtLabel->setText("Parco dell'Adriatico");
    d.cmdOk_Click();
    EXPECT_EQ(e.flxSimboli->TextMatrix(4, 4), "Parco dell'Adriatico");
}

TEST_F(OnClassRow, TheCloseBoxWritesNothing) {
    Editor& e = openSeas(false);
    Dialog& d = clickCell(e, 2, 4);
    d.txtLabel->setText("altro");
    d.close();
    classtest::processDeferredDeletes();
    EXPECT_FALSE(pdv::frmModFlxLoaded());
    EXPECT_EQ(e.flxSimboli->TextMatrix(2, 4), "Canale di Sicilia");
    EXPECT_FALSE(pdv::Legenda::get().LegendaModificata);
}

} // namespace
} // namespace classtest
