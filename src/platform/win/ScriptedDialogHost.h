#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "platform/win/DialogHost.h"

namespace pdv::win {

enum class DialogKind { MessageBox, InputBox, OpenFile, SaveFile, Color, Font, PrintSetup };
QString DialogKindName(DialogKind kind);

// One dialog as the program asked for it.
struct DialogCall {
    DialogKind kind = DialogKind::MessageBox;
    QString title;
    QString text; // message or input prompt
    MsgBoxButtons buttons = MsgBoxButtons::Ok;
    MsgBoxIcon icon = MsgBoxIcon::None;
    int defaultButton = 1;
    QString defaultText;    // input box
    FileDialogOptions file; // file dialogs
    int color = 0;          // colour dialog: the colour it opened on
    FontChoice font;        // font dialog: the font it opened on
    PrintSetupRequest printSetup; // print set-up dialog: what it opened on
};

// Thrown by the scripted host when a dialog appears that no queued answer fits. It is
// deliberately no std::exception and no AppError, so that the program's own handlers, which
// catch those, let it through.
struct UnexpectedDialog {
    QString message;
};

// The test seam: records every dialog and answers from a queue, in order. A dialog without a
// fitting answer (none left, an answer of another kind, a button the box does not have) is
// recorded in failures(), reported to the failure handler and thrown as UnexpectedDialog.
class ScriptedDialogHost : public DialogHost {
public:
    ScriptedDialogHost& answerMsgBox(MsgBoxResult result);
    ScriptedDialogHost& answerInput(const QString& text);
    ScriptedDialogHost& cancelInput();
    // Answers an open or save dialog. No filter index keeps the one the dialog was given.
    ScriptedDialogHost& answerFile(const QString& fileName,
                                   std::optional<int> filterIndex = std::nullopt,
                                   bool readOnly = false);
    ScriptedDialogHost& cancelFile();
    ScriptedDialogHost& answerColor(int color);
    ScriptedDialogHost& cancelColor();
    ScriptedDialogHost& answerFont(const FontChoice& font);
    ScriptedDialogHost& cancelFont();
    ScriptedDialogHost& answerPrintSetup(const PrintSetup& setup);
    ScriptedDialogHost& cancelPrintSetup();

    // Every dialog shown so far, answered or not, in order.
    const QList<DialogCall>& calls() const { return calls_; }
    const QStringList& failures() const { return failures_; }
    int pendingAnswers() const { return int(answers_.size()); }
    // Descriptions of the answers still queued.
    QStringList pendingDescriptions() const;

    // Called with the text of each failure as it happens (tests hook their framework here).
    void setFailureHandler(std::function<void(const QString&)> handler);
    // Forgets calls, failures and queued answers.
    void reset();

    MsgBoxResult messageBox(const MessageBoxRequest& request) override;
    std::optional<QString> inputBox(const InputBoxRequest& request) override;
    FileDialogAnswer fileDialog(const FileDialogRequest& request) override;
    std::optional<int> colorDialog(const ColorDialogRequest& request) override;
    std::optional<FontChoice> fontDialog(const FontDialogRequest& request) override;
    std::optional<PrintSetup> printSetupDialog(const PrintSetupRequest& request) override;

private:
    enum class AnswerKind { MessageBox, InputBox, File, Color, Font, PrintSetup };
    struct Answer {
        AnswerKind kind = AnswerKind::MessageBox;
        bool cancel = false;
        MsgBoxResult result = MsgBoxResult::Ok;
        QString text;
        std::optional<int> filterIndex;
        bool readOnly = false;
        int color = 0;
        FontChoice font;
        PrintSetup setup;
    };
    static QString describe(const Answer& a);
    Answer take(AnswerKind kind, const DialogCall& call);
    [[noreturn]] void fail(const QString& message);

    QList<Answer> answers_;
    QList<DialogCall> calls_;
    QStringList failures_;
    std::function<void(const QString&)> onFailure_;
};

} // namespace pdv::win
