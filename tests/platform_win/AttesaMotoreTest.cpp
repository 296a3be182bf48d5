#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QGuiApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "platform/data/SqliteConnection.h"
#include "platform/base/AppError.h"
#include "platform/win/AttesaMotore.h"
#include "platform/win/Pointer.h"

using pdv::win::AttesaMotore;

namespace {

bool waitPointer() {
    const QCursor* c = QGuiApplication::overrideCursor();
    return c && c->shape() == Qt::WaitCursor;
}

// Lets the program take events again, as it does once the engine's work is over.
void workOver() {
    QCoreApplication::processEvents();
}

// A main window of the program, active, that owns what the wait shows.
class AttesaMotoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        owner.setWindowTitle("Pendova");
        owner.resize(400, 300);
        owner.show();
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
    }
    void TearDown() override { pdv::win::SetDefaultPointer(); }

    QWidget owner;
};

TEST_F(AttesaMotoreTest, AShortWaitShowsOnlyThePointerAndPutsBackWhatItFound) {
    const struct {
        const char* what;
        bool hourglassBefore; // the window that started the work had set the hourglass
        bool cancellable;
    } cases[] = {
        {"a read", false, true},
        {"a change", false, false},
        {"a read after the window's own hourglass", true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.hourglassBefore)
            pdv::win::SetHourglass();
        AttesaMotore attesa;
        for (const qint64 elapsed : {qint64(50), qint64(100), AttesaMotore::kRitardoAnnulla - 1}) {
            EXPECT_FALSE(attesa(elapsed, c.cancellable));
            EXPECT_TRUE(waitPointer());
            EXPECT_EQ(attesa.Finestra(), nullptr);
        }
        workOver();
        EXPECT_FALSE(attesa.InAttesa());
        EXPECT_EQ(waitPointer(), c.hourglassBefore);
        pdv::win::SetDefaultPointer();
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

TEST_F(AttesaMotoreTest, ALongReadOffersAnOwnedBoxThatStopsItByButtonOrEscape) {
    const struct {
        const char* what;
        void (*stop)(QDialog& box);
    } cases[] = {
        {"Annulla",
         [](QDialog& box) {
             QTest::mouseClick(box.findChild<QPushButton*>("Annulla"), Qt::LeftButton);
         }},
        {"Escape", [](QDialog& box) { QTest::keyClick(&box, Qt::Key_Escape); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        owner.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&owner));
        AttesaMotore attesa;
        EXPECT_FALSE(attesa(50, true));
        EXPECT_FALSE(attesa(AttesaMotore::kRitardoAnnulla, true));
        QDialog* box = attesa.Finestra();
        ASSERT_NE(box, nullptr);
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowModality(), Qt::ApplicationModal);
        EXPECT_EQ(box->windowHandle()->transientParent(), owner.windowHandle());
        EXPECT_EQ(box->windowTitle(), "Pendova");
        EXPECT_EQ(box->findChild<QLabel*>()->text(), QStringLiteral("Attendere…"));
        EXPECT_TRUE(waitPointer());
        // The work goes on while the user does nothing.
        EXPECT_FALSE(attesa(AttesaMotore::kRitardoAnnulla + 50, true));
        EXPECT_EQ(attesa.Finestra(), box);

        c.stop(*box);
        EXPECT_TRUE(attesa(AttesaMotore::kRitardoAnnulla + 100, true));
        EXPECT_EQ(attesa.Finestra(), nullptr);
        EXPECT_FALSE(box->isVisible());
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
        EXPECT_TRUE(QTest::qWaitForWindowActive(&owner));
    }
}

TEST_F(AttesaMotoreTest, WorkThatCannotBeStoppedShowsNoBoxAndTheBoxGoesWhenTheWorkEnds) {
    AttesaMotore attesa;
    EXPECT_FALSE(attesa(AttesaMotore::kRitardoAnnulla * 3, false));
    EXPECT_EQ(attesa.Finestra(), nullptr);
    // A read that may be stopped, then a step that may not: its box goes.
    EXPECT_FALSE(attesa(AttesaMotore::kRitardoAnnulla, true));
    ASSERT_NE(attesa.Finestra(), nullptr);
    QDialog* box = attesa.Finestra();
    EXPECT_FALSE(attesa(AttesaMotore::kRitardoAnnulla, false));
    EXPECT_FALSE(box->isVisible());
    // A box the work outlived goes when the program takes events again.
    EXPECT_FALSE(attesa(AttesaMotore::kRitardoAnnulla, true));
    EXPECT_TRUE(box->isVisible());
    workOver();
    EXPECT_FALSE(box->isVisible());
    EXPECT_FALSE(attesa.InAttesa());
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
}

// Presses Escape in the wait's box as soon as it shows.
class EscapeInTheBox : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show && qobject_cast<QDialog*>(watched)) {
            QCoreApplication::postEvent(
                watched, new QKeyEvent(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier));
            ++shown;
        }
        return false;
    }
    int shown = 0;
};

TEST_F(AttesaMotoreTest, TheUserStopsARunawayStatementFromTheBox) {
    AttesaMotore attesa;
    attesa.Installa();
    EscapeInTheBox user;
    qApp->installEventFilter(&user);
    pdv::data::SetStatementTimeLimitForTests(20000);
    pdv::data::SqliteConnection connection(QString(), pdv::data::SqliteConnection::Mode::Memory);
    long number = 0;
    try {
        connection
            .prepare("SELECT count(*) FROM (WITH RECURSIVE c(x) AS (SELECT 1 UNION ALL "
                     "SELECT x + 1 FROM c) SELECT x FROM c)")
            .step();
    } catch (const pdv::AppError& e) {
        number = e.number();
    }
    qApp->removeEventFilter(&user);
    pdv::data::SetStatementTimeLimitForTests(0);
    EXPECT_EQ(number, pdv::err::DbQueryCancelled);
    EXPECT_EQ(user.shown, 1);
    EXPECT_EQ(attesa.Finestra(), nullptr);
    EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    EXPECT_TRUE(connection.prepare("SELECT 1").step());
}

} // namespace
