#include <gtest/gtest.h>
#include <stdexcept>

#include "platform/base/AppError.h"
#include "platform/win/ColorFontDialog.h"
#include "platform/win/Colors.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MsgBox.h"
#include "platform/win/Printers.h"
#include "platform/win/ScriptedDialogHost.h"
#include "support/ScriptedDialogs.h"

using namespace pdv::win;

TEST(MsgBox, StyleGivesButtonsIconAndDefaultButton) {
    struct Case {
        int style;
        MsgBoxButtons buttons;
        MsgBoxIcon icon;
        int defaultButton;
        MsgBoxResult answer;
    };
    const Case cases[] = {
        {mb::OkOnly, MsgBoxButtons::Ok, MsgBoxIcon::None, 1, MsgBoxResult::Ok},
        {mb::OkCancel | mb::Exclamation, MsgBoxButtons::OkCancel, MsgBoxIcon::Exclamation, 1,
         MsgBoxResult::Cancel},
        {mb::YesNoCancel | mb::Question | mb::DefaultButton3, MsgBoxButtons::YesNoCancel,
         MsgBoxIcon::Question, 3, MsgBoxResult::No},
        {mb::YesNo | mb::Exclamation | mb::DefaultButton2, MsgBoxButtons::YesNo,
         MsgBoxIcon::Exclamation, 2, MsgBoxResult::Yes},
        {mb::Critical, MsgBoxButtons::Ok, MsgBoxIcon::Critical, 1, MsgBoxResult::Ok},
        {mb::Information | mb::DefaultButton2, MsgBoxButtons::Ok, MsgBoxIcon::Information, 1,
         MsgBoxResult::Ok}, // no second button: the first is the default
    };
    pdvtest::ScriptedDialogs dialogs;
    for (const Case& c : cases)
        dialogs->answerMsgBox(c.answer);
    for (const Case& c : cases)
        EXPECT_EQ(MsgBox("Attenzione!\r\nProcedere?", c.style), c.answer);

    ASSERT_EQ(dialogs.calls().size(), std::size(cases));
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(i);
        const DialogCall& call = dialogs.calls()[int(i)];
        EXPECT_EQ(call.kind, DialogKind::MessageBox);
        EXPECT_EQ(call.title, "Pendova");
        EXPECT_EQ(call.text, "Attenzione!\r\nProcedere?");
        EXPECT_EQ(call.buttons, cases[i].buttons);
        EXPECT_EQ(call.icon, cases[i].icon);
        EXPECT_EQ(call.defaultButton, cases[i].defaultButton);
    }
}

TEST(MsgBox, OwnTitleAndInvalidStyles) {
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerMsgBox(MsgBoxResult::Ok);
    MsgBox("Valore non valido", mb::OkOnly, "Etichette");
    EXPECT_EQ(dialogs.calls().at(0).title, "Etichette");
    for (int bad : {2, 5, 6, 0x70}) {
        try {
            MsgBox("x", bad);
            ADD_FAILURE() << "style " << bad << " accepted";
        } catch (const pdv::AppError& e) {
            EXPECT_EQ(e.number(), pdv::err::InvalidProcedureCall);
        }
    }
    EXPECT_EQ(dialogs.calls().size(), 1); // nothing was shown for them
}

TEST(InputBox, GivesTheAnswerOrAnEmptyTextOnCancel) {
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerInput("Trento").cancelInput();
    EXPECT_EQ(InputBox("Nome del comune:", "", "Roma"), "Trento");
    EXPECT_EQ(InputBox("Nome del comune:"), "");
    ASSERT_EQ(dialogs.calls().size(), 2);
    EXPECT_EQ(dialogs.calls()[0].kind, DialogKind::InputBox);
    EXPECT_EQ(dialogs.calls()[0].title, "Pendova");
    EXPECT_EQ(dialogs.calls()[0].text, "Nome del comune:");
    EXPECT_EQ(dialogs.calls()[0].defaultText, "Roma");
}

// The host is used bare here: the test framework must not see these failures as its own.
TEST(ScriptedDialogHost, UnexpectedDialogsAreRecordedAndThrownPastOrdinaryHandlers) {
    ScriptedDialogHost host;
    ScopedDialogHost scope(host);
    QStringList reported;
    host.setFailureHandler([&](const QString& m) { reported.append(m); });

    // No answer queued: even a handler for every ordinary error lets it through.
    auto showUnscripted = [] {
        try {
            MsgBox("Uscire dall'applicazione?", mb::YesNo | mb::Question);
        } catch (const std::exception&) {
            ADD_FAILURE() << "swallowed as an ordinary error";
        }
    };
    EXPECT_THROW(showUnscripted(), UnexpectedDialog);

    // An answer of another kind, and a button the box does not have.
    host.answerFile("/tmp/a.pdv");
    EXPECT_THROW(MsgBox("Salvare le modifiche al progetto?", mb::YesNoCancel), UnexpectedDialog);
    host.reset();
    host.answerMsgBox(MsgBoxResult::Yes);
    EXPECT_THROW(MsgBox("Il file esiste. Sostituire il file?", mb::OkCancel), UnexpectedDialog);

    ASSERT_EQ(host.failures().size(), 1);
    EXPECT_TRUE(host.failures()[0].contains("no button Yes"));
    ASSERT_EQ(reported.size(), 3);
    EXPECT_TRUE(reported[0].contains("Uscire dall'applicazione?"));
    EXPECT_TRUE(reported[1].contains("file dialog answer"));
    EXPECT_EQ(host.pendingAnswers(), 1); // the unfitting answer is not consumed
}

TEST(FileDialog, CancelRaises32755WhenAskedAndOtherwiseReturnsNotAccepted) {
    pdvtest::ScriptedDialogs dialogs;
    dialogs->cancelFile().cancelFile();
    FileDialogOptions o;
    o.title = "Apri progetto";
    o.filter = "Progetto Pendova (*.pdv)|*.pdv";
    o.defaultExt = "pdv";
    o.flags = FileDialogOptions::FileMustExist;
    o.cancelError = true;
    try {
        ShowOpenDialog(o);
        ADD_FAILURE() << "no error on cancel";
    } catch (const pdv::AppError& e) {
        EXPECT_EQ(e.number(), pdv::err::DialogCancel);
    }
    o.cancelError = false;
    o.filterIndex = 1;
    const FileDialogResult r = ShowOpenDialog(o);
    EXPECT_FALSE(r.accepted);
    EXPECT_TRUE(r.fileName.isEmpty());
    EXPECT_EQ(dialogs.calls()[0].kind, DialogKind::OpenFile);
    EXPECT_EQ(dialogs.calls()[0].file.flags, FileDialogOptions::FileMustExist);
    EXPECT_EQ(dialogs.calls()[0].file.filter, o.filter);
}

TEST(FileDialog, AnswersCarryNameFilterIndexReadOnlyAndExtensionCheck) {
    pdvtest::ScriptedDialogs dialogs;
    dialogs->answerFile("/dati/progetto")
        .answerFile("/dati/progetto.PDV")
        .answerFile("/dati/mappa.txt")
        .answerFile("/dati/mappa.emf", 2)
        .answerFile("/dati/fonte.dbf", std::nullopt, true);
    FileDialogOptions save;
    save.title = "Salva progetto";
    save.filter = "Progetto Pendova (*.pdv)|*.pdv";
    save.defaultExt = "pdv";
    save.flags = FileDialogOptions::OverwritePrompt | FileDialogOptions::HideReadOnly;
    save.cancelError = true;

    FileDialogResult r = ShowSaveDialog(save);
    EXPECT_EQ(r.fileName, "/dati/progetto.pdv"); // typed without extension
    EXPECT_FALSE(r.extensionDifferent);
    r = ShowSaveDialog(save);
    EXPECT_EQ(r.fileName, "/dati/progetto.PDV");
    EXPECT_FALSE(r.extensionDifferent);
    r = ShowSaveDialog(save);
    EXPECT_EQ(r.fileName, "/dati/mappa.txt");
    EXPECT_TRUE(r.extensionDifferent);

    FileDialogOptions exportMap;
    exportMap.title = "Esporta mappa";
    exportMap.filter = "Formato bmp (*.bmp)|*.bmp|Formato emf(*.emf)|*.emf";
    exportMap.flags = FileDialogOptions::HideReadOnly;
    r = ShowSaveDialog(exportMap);
    EXPECT_TRUE(r.accepted);
    EXPECT_EQ(r.filterIndex, 2);
    EXPECT_FALSE(r.extensionDifferent); // no default extension, nothing to differ from

    FileDialogOptions source;
    source.filter = "Tabella dBase (*.dbf)|*.dbf";
    source.flags = FileDialogOptions::FileMustExist;
    r = ShowOpenDialog(source);
    EXPECT_TRUE(r.readOnly);
    EXPECT_EQ(r.filterIndex, 1);
    EXPECT_EQ(dialogs.calls().back().title, "Apri"); // a dialog without a title gets one
    EXPECT_EQ(dialogs.calls()[0].kind, DialogKind::SaveFile);
}

TEST(FileDialog, FiltersBecomeQtNameFilters) {
    struct Case {
        const char* filter;
        QStringList expected;
    };
    const Case cases[] = {
        {"Progetto Pendova (*.pdv)|*.pdv", {"Progetto Pendova (*.pdv)"}},
        {"Formato bmp (*.bmp)|*.bmp|Formato emf(*.emf)|*.emf",
         {"Formato bmp (*.bmp)", "Formato emf(*.emf)"}},
        {"Immagini|*.bmp;*.jpg", {"Immagini (*.bmp *.jpg)"}},
        {"Testo (*.txt;*.csv)|*.txt;*.csv", {"Testo (*.txt *.csv)"}},
        {"Tutti i file (*.*)|*.*", {"Tutti i file (*)"}},
        {"Dati (*.mdb)|*.dbf", {"Dati (*.mdb) (*.dbf)"}}, // Qt reads the last group
        {"Senza schema", {"Senza schema (*)"}},
        {"", {}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(QtNameFilters(c.filter), c.expected) << c.filter;
}

TEST(ColorFontDialog, CancelKeepsWhatTheDialogOpenedOn) {
    pdvtest::ScriptedDialogs dialogs;
    FontChoice arial{"Arial", 20, true, false, false, false, 255};
    FontChoice times{"Times New Roman", 12, false, true, true, false, 255};
    dialogs->answerColor(56320).cancelColor().answerFont(times).cancelFont();

    EXPECT_EQ(ShowColorDialog(16776960).color, 56320);
    const ColorDialogResult cancelled = ShowColorDialog(DefaultOutlineColor);
    EXPECT_FALSE(cancelled.accepted);
    EXPECT_EQ(cancelled.color, DefaultOutlineColor);
    EXPECT_EQ(ShowFontDialog(arial).font, times);
    const FontDialogResult keep = ShowFontDialog(arial, "Titolo");
    EXPECT_FALSE(keep.accepted);
    EXPECT_EQ(keep.font, arial);

    ASSERT_EQ(dialogs.calls().size(), 4);
    EXPECT_EQ(dialogs.calls()[0].kind, DialogKind::Color);
    EXPECT_EQ(dialogs.calls()[0].color, 16776960);
    EXPECT_EQ(dialogs.calls()[3].kind, DialogKind::Font);
    EXPECT_EQ(dialogs.calls()[3].font, arial);
    EXPECT_EQ(dialogs.calls()[3].title, "Titolo");
}

TEST(Colors, IntegersHaveRedInTheLowByteAndSpecialValuesStayDrawable) {
    EXPECT_EQ(ColorToQColor(255), QColor(255, 0, 0));
    EXPECT_EQ(ColorToQColor(56320), QColor(0, 220, 0));
    EXPECT_EQ(ColorToQColor(16776960), QColor(0, 255, 255));
    EXPECT_EQ(ColorToQColor(DefaultOutlineColor), QColor(0, 0, 0));
    EXPECT_EQ(ColorToQColor(int(0x80000005u)), QColor(255, 255, 255)); // window background
    EXPECT_EQ(ColorToQColor(int(0x8000000Fu)), QColor(240, 240, 240)); // button face
    EXPECT_TRUE(IsSystemColor(int(0x80000012u)));
    EXPECT_FALSE(IsSystemColor(DefaultOutlineColor));
    EXPECT_EQ(ColorFromQColor(QColor(1, 2, 3)), 0x030201);
}

namespace {
// Printers as a system whose list changes while the program runs: what it says is what it
// was last asked.
class ChangingPrinters : public pdv::win::PrinterQueries {
public:
    QStringList installed{QStringLiteral("Laser d'ufficio")};
    QStringList PrinterNames() const override { return asked_; }
    QString DefaultPrinterName() const override { return asked_.value(0); }
    int DefaultPaperCode() const override { return 9; }
    int DefaultOrientation() const override { return 1; }
    void SetDefault(const pdv::win::PrintSetup&) override {}
    void Refresh() override { asked_ = installed; }

private:
    QStringList asked_{QStringLiteral("Laser d'ufficio")};
};
} // namespace

TEST(PrintSetupDialog, OffersAPrinterAddedWhileTheProgramRuns) {
    ChangingPrinters printers;
    pdv::win::ScopedPrinters scope(printers);
    pdvtest::ScriptedDialogs dialogs;
    printers.installed << QStringLiteral("Plotter del piano terra");
    dialogs->cancelPrintSetup();
    EXPECT_FALSE(pdv::win::ShowPrintSetupDialog().has_value());
    ASSERT_EQ(dialogs->calls().size(), 1);
    EXPECT_EQ(dialogs->calls()[0].printSetup.printers,
              (QStringList{QStringLiteral("Laser d'ufficio"), QStringLiteral("Plotter del piano terra")}));
}
