#include <QFile>
#include <QFileInfo>
#include <QLibrary>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <gtest/gtest.h>

#include "fennic/ControlLibrary.h"
#include "fennic/ControlRegistry.h"
#include "fennic/IUserControl1.h"
#include "platform/base/AppError.h"
#include "platform/win/CreateObject.h"
#include "support/TempProgramFolder.h"
#include "support/WriteFaults.h"

namespace reg = fennic::registry;

namespace {

const QString libraryFile = QStringLiteral(PENDOVA_PROGRAM_DIR "/libfennic.so");

// The library's entry points, found the way the program and the registration tool find them.
struct FennicLibrary {
    FennicLibrary() : lib(libraryFile) {
        EXPECT_TRUE(lib.load()) << lib.errorString().toStdString();
        create = reinterpret_cast<fennic::CreateControlObjectFn>(
            lib.resolve(fennic::CreateControlObjectSymbol));
        registerServer =
            reinterpret_cast<fennic::RegisterServerFn>(lib.resolve(fennic::RegisterServerSymbol));
        unregisterServer =
            reinterpret_cast<fennic::RegisterServerFn>(lib.resolve(fennic::UnregisterServerSymbol));
    }
    QLibrary lib;
    fennic::CreateControlObjectFn create = nullptr;
    fennic::RegisterServerFn registerServer = nullptr;
    fennic::RegisterServerFn unregisterServer = nullptr;
};

long createError(const QString& identifier, QString* text = nullptr) {
    QWidget parent;
    try {
        pdv::win::CreateObject(identifier, &parent);
    } catch (const pdv::AppError& e) {
        if (text)
            *text = e.description();
        return e.number();
    }
    return 0;
}

} // namespace

TEST(FennicFactory, CreatesTheControlByIdentifierOrClassId) {
    FennicLibrary fennic;
    ASSERT_TRUE(fennic.create);
    QWidget parent;
    for (const char* id :
         {"Fennic.UserControl1", "fennic.usercontrol1", "{AA92ED7F-8966-11D3-B099-006008659CDC}",
          "aa92ed7f-8966-11d3-b099-006008659cdc"}) {
        SCOPED_TRACE(id);
        QWidget* w = fennic.create(id, &parent);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(w->parentWidget(), &parent);
        EXPECT_NE(qobject_cast<fennic::IUserControl1*>(w), nullptr);
    }
    EXPECT_EQ(fennic.create("Fennic.UserControl2", &parent), nullptr);
    EXPECT_EQ(fennic.create("{AA92ED7F-8966-11D3-B099-006008659CDD}", &parent), nullptr);
    EXPECT_EQ(fennic.create(nullptr, &parent), nullptr);
}

TEST(FennicFactory, TheBuildRegistersTheLibraryInTheProgramFolder) {
    const QList<reg::Entry> entries =
        reg::Read(QStringLiteral(PENDOVA_PROGRAM_DIR "/") + reg::FileName);
    const reg::Entry* e = reg::Find(entries, "Fennic.UserControl1");
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->classId, "{AA92ED7F-8966-11D3-B099-006008659CDC}");
    EXPECT_EQ(e->version, "2.0");
    EXPECT_EQ(e->path, "libfennic.so"); // inside the program folder: relative
}

TEST(FennicFactory, LibraryCarriesNothingOfTheProgram) {
    QFile f(libraryFile);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_FALSE(bytes.contains("_ZN3pdv")) << "program code linked into libfennic.so";
    EXPECT_FALSE(bytes.contains("libgdal"));
    EXPECT_FALSE(bytes.contains("libsqlite3"));
}

TEST(CreateObject, CreatesARegisteredControlThroughTheRegistry) {
    pdvtest::TempProgramFolder folder;
    FennicLibrary fennic;
    ASSERT_TRUE(fennic.registerServer);
    ASSERT_EQ(fennic.registerServer(folder.path().toLocal8Bit().constData()), 0);
    // Registering again replaces the entry instead of adding one.
    ASSERT_EQ(fennic.registerServer(folder.path().toLocal8Bit().constData()), 0);
    const QList<reg::Entry> entries = reg::Read(folder.file(reg::FileName));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].progId, "Fennic.UserControl1");
    EXPECT_EQ(entries[0].path, QFileInfo(libraryFile).canonicalFilePath()); // outside: absolute

    QWidget editor;
    QWidget* w = pdv::win::CreateObject("Fennic.UserControl1", &editor);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->parentWidget(), &editor);
    auto* shape = qobject_cast<fennic::IUserControl1*>(w);
    ASSERT_NE(shape, nullptr);
    shape->SetFillStyle(0);
    shape->SetFillColor(0x0000FF);
    EXPECT_EQ(shape->FillColor(), 0x0000FFu);
    EXPECT_THROW(shape->SetFillStyle(8), fennic::ControlError);

    // The program handles the double click through the signal's signature alone.
    QSignalSpy dblClick(w, SIGNAL(DblClick()));
    ASSERT_TRUE(dblClick.isValid());
    QTest::mouseDClick(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    QTest::mouseRelease(w, Qt::LeftButton, Qt::NoModifier, QPoint(20, 10));
    EXPECT_EQ(dblClick.count(), 1);

    EXPECT_NE(pdv::win::CreateObject("{aa92ed7f-8966-11d3-b099-006008659cdc}", &editor), nullptr);
}

TEST(CreateObject, FindsALibraryRecordedRelativeToTheProgramFolder) {
    // The build's own registration, in a program folder that holds the library as the build
    // tree does.
    pdvtest::TempProgramFolder folder;
    ASSERT_TRUE(QFile::copy(QStringLiteral(PENDOVA_PROGRAM_DIR "/") + reg::FileName,
                            folder.file(reg::FileName)));
    ASSERT_TRUE(QFile::link(libraryFile, folder.file("libfennic.so")));
    QWidget editor;
    QWidget* w = pdv::win::CreateObject("Fennic.UserControl1", &editor);
    EXPECT_NE(qobject_cast<fennic::IUserControl1*>(w), nullptr);
}

TEST(CreateObject, OtherLibrariesEntriesSurviveRegistration) {
    pdvtest::TempProgramFolder folder;
    ASSERT_TRUE(reg::Write(
        folder.file(reg::FileName),
        {{"Altro.Controllo", "{00000000-0000-0000-0000-000000000001}", "1.0", "libaltro.so"}}));
    FennicLibrary fennic;
    ASSERT_EQ(fennic.registerServer(folder.path().toLocal8Bit().constData()), 0);
    ASSERT_EQ(fennic.unregisterServer(folder.path().toLocal8Bit().constData()), 0);
    const QList<reg::Entry> entries = reg::Read(folder.file(reg::FileName));
    ASSERT_EQ(entries.size(), 1);
    EXPECT_EQ(entries[0].progId, "Altro.Controllo");
}

TEST(CreateObject, ClearErrorWhenTheControlCannotBeCreated) {
    pdvtest::TempProgramFolder folder;
    QString text;
    // No registry at all.
    EXPECT_EQ(createError("Fennic.UserControl1", &text), 429);
    EXPECT_TRUE(text.contains("controls.reg")) << text.toStdString();

    FennicLibrary fennic;
    ASSERT_EQ(fennic.registerServer(folder.path().toLocal8Bit().constData()), 0);
    EXPECT_EQ(createError("Fennic.Sconosciuto", &text), 429);
    EXPECT_EQ(text, "Impossibile creare il controllo \"Fennic.Sconosciuto\": il controllo non è "
                    "registrato.");

    // Unregistered.
    ASSERT_EQ(fennic.unregisterServer(folder.path().toLocal8Bit().constData()), 0);
    EXPECT_EQ(createError("Fennic.UserControl1", &text), 429);
    EXPECT_TRUE(text.contains("non è registrato")) << text.toStdString();

    // Registered, but the library is gone.
    ASSERT_TRUE(
        reg::Write(folder.file(reg::FileName),
                   {{"Fennic.UserControl1", fennic::UserControl1ClassId, "2.0", "libfennic.so"}}));
    EXPECT_EQ(createError("Fennic.UserControl1", &text), 429);
    EXPECT_EQ(text, QString("Impossibile creare il controllo \"Fennic.UserControl1\": la libreria "
                            "\"%1\" non esiste.")
                        .arg(folder.file("libfennic.so")));

    // A file that is not a library.
    QFile bogus(folder.file("libfennic.so"));
    ASSERT_TRUE(bogus.open(QIODevice::WriteOnly));
    bogus.write("non una libreria");
    bogus.close();
    EXPECT_EQ(createError("Fennic.UserControl1", &text), 429);
    EXPECT_TRUE(text.contains("non può essere caricata")) << text.toStdString();
}

TEST(FennicRegistry, ARegistryThatCannotBeWrittenWholeKeepsTheOldOne) {
    pdvtest::TempProgramFolder folder;
    const QString file = folder.file(reg::FileName);
    const QList<reg::Entry> entries = {
        {"Fennic.UserControl1", "{AA92ED7F-8966-11D3-B099-006008659CDC}", "1.0", "libfennic.so"}};
    ASSERT_TRUE(reg::Write(file, entries));
    QFile f(file);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray old = f.readAll();
    f.close();
    {
        pdvtest::FileSizeLimit full(10);
        EXPECT_FALSE(reg::Write(file, entries + entries));
    }
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    EXPECT_EQ(f.readAll(), old);
    EXPECT_EQ(pdvtest::FilesIn(folder.path()), QStringList{reg::FileName});
}
