#include <QApplication>
#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QFileInfo>
#include <QPushButton>
#include <QSettings>
#include <QTimer>
#include <functional>
#include <gtest/gtest.h>

#include "platform/win/FileDialog.h"
#include "platform/win/MsgBox.h"
#include "platform/win/QtDialogHost.h"
#include "support/TempProgramFolder.h"

using namespace pdv::win;

namespace {

// Runs `act` on the modal dialog as soon as it is shown; gives up (rejecting whatever is
// open) after a few seconds so that a fault cannot hang the test.
void whenModalShown(std::function<void(QWidget*)> act) {
    auto tries = std::make_shared<int>(0);
    auto poll = std::make_shared<std::function<void()>>();
    *poll = [act, tries, poll] {
        if (QWidget* w = QApplication::activeModalWidget()) {
            act(w);
            return;
        }
        if (++*tries > 200) {
            ADD_FAILURE() << "no modal dialog appeared";
            return;
        }
        QTimer::singleShot(20, *poll);
    };
    QTimer::singleShot(0, *poll);
}

QStringList buttonTexts(QMessageBox* box) {
    QStringList texts;
    for (QAbstractButton* b : box->buttons())
        texts.append(b->text());
    texts.sort();
    return texts;
}

class QtDialogHostTest : public ::testing::Test {
protected:
    QtDialogHost qt;
    ScopedDialogHost scope{qt};
};

} // namespace

TEST_F(QtDialogHostTest, MessageBoxShowsItalianButtonsAndTheDefaultButton) {
    QString seenText, seenTitle, defaultText;
    QStringList texts;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    whenModalShown([&](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        ASSERT_NE(box, nullptr);
        seenText = box->text();
        seenTitle = box->windowTitle();
        texts = buttonTexts(box);
        icon = box->icon();
        defaultText = box->defaultButton() ? box->defaultButton()->text() : QString();
        for (QAbstractButton* b : box->buttons()) {
            if (b->text() == "Annulla")
                b->click();
        }
    });
    const MsgBoxResult r = MsgBox("Salvare le modifiche <al> progetto?\r\nSì o no",
                                  mb::YesNoCancel | mb::Question | mb::DefaultButton2);
    EXPECT_EQ(r, MsgBoxResult::Cancel);
    EXPECT_EQ(seenText, "Salvare le modifiche <al> progetto?\nSì o no");
    EXPECT_EQ(seenTitle, "Pendova");
    EXPECT_EQ(texts, QStringList({"Annulla", "No", "Sì"}));
    EXPECT_EQ(defaultText, "No");
    EXPECT_EQ(icon, QMessageBox::Question);
}

TEST_F(QtDialogHostTest, MessageBoxEscapeGivesCancelOrTheOnlyButton) {
    whenModalShown([](QWidget* w) { qobject_cast<QMessageBox*>(w)->reject(); });
    EXPECT_EQ(MsgBox("Sostituire il file?", mb::OkCancel | mb::Exclamation), MsgBoxResult::Cancel);
    whenModalShown([](QWidget* w) {
        auto* box = qobject_cast<QMessageBox*>(w);
        EXPECT_EQ(buttonTexts(box), QStringList({"OK"}));
        box->reject();
    });
    EXPECT_EQ(MsgBox("Valore non valido"), MsgBoxResult::Ok);
}

TEST_F(QtDialogHostTest, InputBoxReturnsTheTextOrEmptyOnCancel) {
    whenModalShown([](QWidget* w) {
        auto* dlg = qobject_cast<QInputDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        EXPECT_EQ(dlg->textValue(), "Roma");
        dlg->setTextValue("Trento");
        dlg->accept();
    });
    EXPECT_EQ(InputBox("Comune:", "", "Roma"), "Trento");
    whenModalShown([](QWidget* w) { qobject_cast<QDialog*>(w)->reject(); });
    EXPECT_EQ(InputBox("Comune:"), "");
}

TEST_F(QtDialogHostTest, FileDialogUsesConvertedFiltersAndReportsTheChosenEntry) {
    pdvtest::TempProgramFolder folder;
    QStringList filters;
    QString title;
    bool hasReadOnlyBox = true;
    whenModalShown([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        filters = dlg->nameFilters();
        title = dlg->windowTitle();
        hasReadOnlyBox = !dlg->findChildren<QCheckBox*>().isEmpty();
        dlg->selectNameFilter(filters.value(1));
        dlg->selectFile(folder.file("mappa.emf"));
        static_cast<QDialog*>(dlg)->accept(); // QFileDialog hides accept()
    });
    FileDialogOptions o;
    o.title = "Esporta mappa";
    o.filter = "Formato bmp (*.bmp)|*.bmp|Formato emf(*.emf)|*.emf";
    o.flags = FileDialogOptions::HideReadOnly;
    o.initialDir = folder.path();
    const FileDialogResult r = ShowSaveDialog(o);
    EXPECT_EQ(filters, QStringList({"Formato bmp (*.bmp)", "Formato emf(*.emf)"}));
    EXPECT_EQ(title, "Esporta mappa");
    EXPECT_FALSE(hasReadOnlyBox);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.fileName, folder.file("mappa.emf"));
    EXPECT_EQ(r.filterIndex, 2);
}

TEST_F(QtDialogHostTest, OpenDialogOffersTheReadOnlyBox) {
    pdvtest::TempProgramFolder folder;
    QFile(folder.file("fonte.dbf")).open(QIODevice::WriteOnly);
    whenModalShown([&](QWidget* w) {
        auto* dlg = qobject_cast<QFileDialog*>(w);
        ASSERT_NE(dlg, nullptr);
        const auto boxes = dlg->findChildren<QCheckBox*>();
        ASSERT_EQ(boxes.size(), 1);
        EXPECT_EQ(boxes[0]->text(), "Apri in sola lettura");
        boxes[0]->setChecked(true);
        dlg->selectFile(folder.file("fonte.dbf"));
        static_cast<QDialog*>(dlg)->accept();
    });
    FileDialogOptions o;
    o.filter = "Tabella dBase (*.dbf)|*.dbf";
    o.flags = FileDialogOptions::FileMustExist;
    o.initialDir = folder.path();
    const FileDialogResult r = ShowOpenDialog(o);
    EXPECT_EQ(r.fileName, folder.file("fonte.dbf"));
    EXPECT_TRUE(r.readOnly);
}

// Qt's file dialog keeps its history and layout in a settings file of the user's; this
// program stores no preference of the user's, so after a dialog there is none to be found.
TEST_F(QtDialogHostTest, FileDialogsLeaveNoSettingsOfTheUsers) {
    pdvtest::TempProgramFolder folder;
    for (const bool save : {false, true}) {
        whenModalShown([&](QWidget* w) {
            auto* dlg = qobject_cast<QFileDialog*>(w);
            ASSERT_NE(dlg, nullptr);
            dlg->setDirectory(folder.path());
            dlg->reject();
        });
        FileDialogOptions o;
        o.title = save ? "Salva progetto" : "Apri progetto";
        o.initialDir = folder.path();
        EXPECT_FALSE(save ? ShowSaveDialog(o).accepted : ShowOpenDialog(o).accepted);
    }
    QSettings qtOwn(QSettings::UserScope, QStringLiteral("QtProject"));
    EXPECT_TRUE(qtOwn.allKeys().isEmpty()) << qtOwn.allKeys().join(' ').toStdString();
    EXPECT_FALSE(QFileInfo::exists(qtOwn.fileName())) << qtOwn.fileName().toStdString();
}

// A path too long for a line wraps after a separator, never inside a name; other text is
// as written.
TEST(TestoADaCapo, AllowsBreaksAfterPathSeparatorsOnly) {
    const QChar z(0x200B);
    const struct {
        QString text;
        QString shown;
    } cases[] = {
        {"/home/anna/dati/comu_05.shp", QString("/") + z + "home/" + z + "anna/" + z + "dati/" +
                                            z + "comu_05.shp"},
        {"C:\\Dati\\fonte.dbf", QString("C:\\") + z + "Dati\\" + z + "fonte.dbf"},
        {"File non trovato: /a/b", QString("File non trovato: /") + z + "a/" + z + "b"},
        {"cartella/ e poi", "cartella/ e poi"},     // nothing follows the separator
        {"//server/x", QString("//") + z + "server/" + z + "x"}, // one break after a run
        {"nessun percorso qui", "nessun percorso qui"},
        {"fine/", "fine/"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(TestoADaCapo(c.text), c.shown) << c.text.toStdString();
}
