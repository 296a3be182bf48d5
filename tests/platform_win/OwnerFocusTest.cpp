// An owned window gives the keyboard back to its owner whichever way it closes, and an owner
// activated while it is disabled hands the activation on to the window it owns.
#include <QApplication>
#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>
#include <functional>
#include <gtest/gtest.h>
#include <memory>

#include "platform/win/Owner.h"

using namespace pdv;

namespace {

void settle() {
    for (int i = 0; i < 5; ++i) {
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }
}

// A window with two fields, the keyboard on the second, as a window whose user had moved on
// from its first control.
struct Proprietario {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);

    Proprietario() {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        window.show();
        window.activateWindow();
        settle();
        second->setFocus();
        settle();
    }
};

struct Chiusura {
    const char* how;
    // Closes `owned` as its window does, enabling `owner` again where the window does so.
    std::function<void(QDialog& owned, QWidget& owner)> close;
};

const Chiusura kChiusure[] = {
    {"button that hides, then enables the opener",
     [](QDialog& owned, QWidget& owner) {
         owned.hide();
         owner.setEnabled(true);
     }},
    {"close box, the opener enabled first",
     [](QDialog& owned, QWidget& owner) {
         owner.setEnabled(true);
         owned.close();
     }},
    {"OK of a dialog",
     [](QDialog& owned, QWidget& owner) {
         owned.accept();
         owner.setEnabled(true);
     }},
};

TEST(OwnerFocus, AClosedWindowGivesItsOwnerTheKeyboardBackWhereItWas) {
    for (const Chiusura& c : kChiusure) {
        SCOPED_TRACE(c.how);
        Proprietario owner;
        ASSERT_EQ(QApplication::focusWidget(), owner.second);
        auto owned = std::make_unique<QDialog>();
        auto* ok = new QPushButton("OK", owned.get());
        owner.window.setEnabled(false);
        win::ShowOwned(*owned, &owner.window);
        settle();
        ok->setFocus();
        settle();
        ASSERT_EQ(QApplication::activeWindow(), owned.get());

        c.close(*owned, owner.window);
        settle();
        EXPECT_EQ(QApplication::activeWindow(), &owner.window);
        EXPECT_EQ(QApplication::focusWidget(), owner.second);
    }
}

TEST(OwnerFocus, ADisabledOwnerActivatedPassesTheActivationToItsWindow) {
    Proprietario owner;
    QDialog owned;
    auto* field = new QLineEdit(&owned);
    owner.window.setEnabled(false);
    win::ShowOwned(owned, &owner.window);
    settle();
    field->setFocus();
    settle();
    // A click on the disabled owner: the window manager makes it the active window.
    owner.window.activateWindow();
    QCoreApplication::processEvents();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &owned);
    EXPECT_EQ(QApplication::focusWidget(), field);

    // Two deep: a window owned by the owned window, which is disabled meanwhile, has it.
    QDialog inner;
    auto* innerField = new QLineEdit(&inner);
    owned.setEnabled(false);
    win::ShowOwned(inner, &owned);
    settle();
    innerField->setFocus();
    owner.window.activateWindow();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &inner);
    // Closed, the inner window gives the keyboard to the window that owns it, once enabled.
    inner.hide();
    owned.setEnabled(true);
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &owned);
    EXPECT_EQ(QApplication::focusWidget(), field);
}

TEST(OwnerFocus, AWindowTheUserWentToKeepsTheKeyboard) {
    Proprietario owner;
    QWidget other;
    other.show();
    QDialog owned;
    win::ShowOwned(owned, &owner.window);
    settle();
    // The owned window closes while the user works in another window of the program.
    other.activateWindow();
    settle();
    ASSERT_EQ(QApplication::activeWindow(), &other);
    owned.hide();
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &other);

    // A window that closes and opens the next one in its place (a wizard's pages): the next
    // one keeps the keyboard.
    QDialog first;
    QDialog next;
    win::ShowOwned(first, &owner.window);
    settle();
    ASSERT_EQ(QApplication::activeWindow(), &first);
    first.hide();
    win::ShowOwned(next, &owner.window);
    settle();
    EXPECT_EQ(QApplication::activeWindow(), &next);
}

} // namespace
