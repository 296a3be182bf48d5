// The scale box: the scale shown after a view change, and typed scales applied on Enter.
#include <QTest>
#include <QTimer>

#include "AppFixture.h"
#include "app/frmMain.h"
#include "services/Scala.h"
#include "services/Utility.h"

using namespace pdv;
using apptest::AppTest;

namespace {

class ScaleBoxTest : public AppTest {
protected:
    void SetUp() override {
        AppTest::SetUp();
        w_ = &startMain();
        w_->show();
        w_->tmrScala_Timer(); // the first scale, as the timer writes it
        shown_ = Utility::get().dblScalaCorrente;
    }

    QString current() const { return FormattaMigliaia(QString::number(qint64(CalcolaScala()))); }
    void enter(const QString& text) {
        w_->txtScala->setText(text);
        w_->txtScala->typeKey(13);
    }
    long history() const { return Utility::get().stkExtent.Count(); }

    class frmMain* w_ = nullptr;
    double shown_ = 0;
};

} // namespace

TEST_F(ScaleBoxTest, TheTimerWritesTheScaleWithThousandsPointsAndStops) {
    EXPECT_GT(shown_, 1600);
    EXPECT_EQ(w_->txtScala->text(), current());
    EXPECT_TRUE(w_->txtScala->text().contains('.'));
    EXPECT_EQ(w_->dblScalaDigitata, shown_);
    EXPECT_FALSE(w_->tmrScala->isActive());
    w_->tmrGrandezza_Timer();
    EXPECT_EQ(Utility::get().dblScalaCorrente, shown_);
    EXPECT_FALSE(w_->tmrGrandezza->isActive());
}

TEST_F(ScaleBoxTest, ADenominatorBelowTheMinimumShowsTheScaleAgain) {
    const map::MapRectObj before = w_->MapMain->Extent();
    enter("1599");
    EXPECT_EQ(w_->txtScala->text(), current());
    EXPECT_EQ(w_->MapMain->Extent(), before);
    EXPECT_EQ(history(), 1);
}

TEST_F(ScaleBoxTest, ASmallerDenominatorZoomsInAroundTheSameCentre) {
    const map::MapRectObj before = w_->MapMain->Extent();
    const double half = std::floor(shown_ / 2);
    enter(FormattaMigliaia(QString::number(qint64(half))));
    const map::MapRectObj after = w_->MapMain->Extent();
    EXPECT_LT(after.Width(), before.Width() * 0.75);
    EXPECT_NEAR(after.Midpoint().X, before.Midpoint().X, before.Width() * 1e-6);
    EXPECT_NEAR(after.Midpoint().Y, before.Midpoint().Y, before.Height() * 1e-6);
    // The box keeps the typed figure until the next view change.
    EXPECT_EQ(w_->txtScala->text(), FormattaMigliaia(QString::number(qint64(half))));
    EXPECT_EQ(history(), 2);
}

TEST_F(ScaleBoxTest, TheMinimumItselfIsAccepted) {
    const map::MapRectObj before = w_->MapMain->Extent();
    enter("1600");
    EXPECT_LT(w_->MapMain->Extent().Width(), before.Width());
    EXPECT_EQ(w_->txtScala->text(), "1.600");
}

TEST_F(ScaleBoxTest, TheLargestScaleShownGivesTheWholeView) {
    map::MapControl& m = *w_->MapMain;
    const map::MapRectObj keep = m.Extent();
    m.setExtent(m.WholeExtent());
    const map::MapRectObj whole = m.Extent();
    m.setExtent(keep);

    enter(QString::number(qint64(shown_)));
    const map::MapRectObj after = m.Extent();
    for (const auto& [a, b] : {std::pair{after.Edge1(), whole.Edge1()},
                               {after.Edge2(), whole.Edge2()},
                               {after.Edge3(), whole.Edge3()},
                               {after.Edge4(), whole.Edge4()}})
        EXPECT_NEAR(a, b, whole.Width() * 1e-9);
    EXPECT_EQ(history(), 2);
    EXPECT_TRUE(w_->tmrScala->isActive());
}

TEST_F(ScaleBoxTest, ATextBeginningWithZeroStandsForTheCurrentScale) {
    const QString before = current();
    enter("0123");
    // Replaced by the current scale, which is the largest shown: the whole view, the box
    // showing the scale it left until the timer writes the new one.
    EXPECT_EQ(history(), 2);
    EXPECT_EQ(w_->txtScala->text(), before);
    EXPECT_TRUE(w_->tmrScala->isActive());
}

TEST_F(ScaleBoxTest, OnlyDigitsTheCommaAndBackspaceReachTheBox) {
    w_->txtScala->setText("12");
    w_->txtScala->setCursorPosition(2);
    for (const char c : {'a', '.', ' ', '3', ',', '5'})
        w_->txtScala->typeKey(c);
    EXPECT_EQ(w_->txtScala->text(), "123,5");
    w_->txtScala->typeKey(8);
    EXPECT_EQ(w_->txtScala->text(), "123,");
}

TEST_F(ScaleBoxTest, ALeadingPointIsDroppedAtOnce) {
    w_->txtScala->setText(".500");
    EXPECT_EQ(w_->txtScala->text(), "500");
}

TEST_F(ScaleBoxTest, TextThatIsNoNumberChangesNothing) {
    const map::MapRectObj before = w_->MapMain->Extent();
    const double digitata = w_->dblScalaDigitata;
    for (const char* text : {",", ",,", "1,2,3"}) {
        enter(text);
        EXPECT_EQ(w_->MapMain->Extent(), before) << text;
    }
    w_->txtScala->setText(",");
    w_->txtScala_Click();
    EXPECT_EQ(Utility::get().dblScalaCorrente, shown_);
    EXPECT_EQ(w_->dblScalaDigitata, digitata);
    EXPECT_EQ(history(), 1);
}

TEST_F(ScaleBoxTest, AClickSelectsTheWholeText) {
    w_->txtScala->setText("250.000");
    w_->txtScala->setCursorPosition(3);
    w_->txtScala_MouseDown();
    EXPECT_EQ(w_->txtScala->selectedText(), "250.000");
}

TEST_F(ScaleBoxTest, ATypedScaleIsTheScaleDrawnWhateverScalesWereShownBefore) {
    map::MapControl& m = *w_->MapMain;
    const map::MapRectObj start = m.Extent();
    // A wider view was shown once: the largest scale ever shown is no longer the current one.
    map::MapRectObj wide = start;
    wide.ScaleBy(3);
    m.setExtent(wide);
    w_->tmrScala_Timer();
    m.setExtent(start);
    w_->tmrScala_Timer();
    ASSERT_GT(w_->dblScalaDigitata, shown_ * 2);

    for (const double typed : {1600.0, 25000.0, std::floor(shown_ / 3)}) {
        m.setExtent(start);
        w_->tmrScala_Timer();
        enter(FormattaMigliaia(QString::number(qint64(typed))));
        EXPECT_EQ(CalcolaScala(), typed);
        EXPECT_EQ(w_->txtScala->text(), FormattaMigliaia(QString::number(qint64(typed))));
        EXPECT_EQ(Utility::get().dblScalaCorrente, typed);
        EXPECT_NEAR(m.Extent().Midpoint().X, start.Midpoint().X, start.Width() * 1e-6);
        EXPECT_NEAR(m.Extent().Midpoint().Y, start.Midpoint().Y, start.Height() * 1e-6);
    }
}

TEST_F(ScaleBoxTest, EditingKeysReachTheBox) {
    w_->tmrScala->stop();
    // X11 sends the Delete key with the control character 127 as its text.
    const auto del = [this] {
        QTest::sendKeyEvent(QTest::Click, w_->txtScala, Qt::Key_Delete, char(127), Qt::NoModifier);
    };
    w_->txtScala->setText("250.000");
    w_->txtScala->setCursorPosition(0);
    del();
    EXPECT_EQ(w_->txtScala->text(), "50.000");
    QTest::keyClick(w_->txtScala, Qt::Key_End);
    QTest::keyClick(w_->txtScala, Qt::Key_Left);
    QTest::keyClick(w_->txtScala, Qt::Key_Backspace);
    EXPECT_EQ(w_->txtScala->text(), "50.00");
    QTest::keyClick(w_->txtScala, Qt::Key_Home);
    QTest::keyClick(w_->txtScala, Qt::Key_Right);
    del();
    EXPECT_EQ(w_->txtScala->text(), "5.00");
    // Typed characters still go through the filter.
    QTest::keyClicks(w_->txtScala, "x7.");
    EXPECT_EQ(w_->txtScala->text(), "57.00");
}
