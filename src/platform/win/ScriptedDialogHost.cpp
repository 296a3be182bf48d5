#include "platform/win/ScriptedDialogHost.h"

namespace pdv::win {
namespace {

QString resultName(MsgBoxResult r) {
    switch (r) {
    case MsgBoxResult::Ok:
        return QStringLiteral("OK");
    case MsgBoxResult::Cancel:
        return QStringLiteral("Cancel");
    case MsgBoxResult::Yes:
        return QStringLiteral("Yes");
    case MsgBoxResult::No:
        return QStringLiteral("No");
    }
    return {};
}

QString describeCall(const DialogCall& c) {
    QString s = DialogKindName(c.kind) + QStringLiteral(" \"") + c.title + '"';
    if (!c.text.isEmpty())
        s += QStringLiteral(": \"") + c.text + '"';
    return s;
}

} // namespace

QString DialogKindName(DialogKind kind) {
    switch (kind) {
    case DialogKind::MessageBox:
        return QStringLiteral("message box");
    case DialogKind::InputBox:
        return QStringLiteral("input box");
    case DialogKind::OpenFile:
        return QStringLiteral("open dialog");
    case DialogKind::SaveFile:
        return QStringLiteral("save dialog");
    case DialogKind::Color:
        return QStringLiteral("colour dialog");
    case DialogKind::Font:
        return QStringLiteral("font dialog");
    case DialogKind::PrintSetup:
        return QStringLiteral("print set-up dialog");
    }
    return {};
}

ScriptedDialogHost& ScriptedDialogHost::answerMsgBox(MsgBoxResult result) {
    Answer a;
    a.kind = AnswerKind::MessageBox;
    a.result = result;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::answerInput(const QString& text) {
    Answer a;
    a.kind = AnswerKind::InputBox;
    a.text = text;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::cancelInput() {
    Answer a;
    a.kind = AnswerKind::InputBox;
    a.cancel = true;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::answerFile(const QString& fileName,
                                                   std::optional<int> filterIndex, bool readOnly) {
    Answer a;
    a.kind = AnswerKind::File;
    a.text = fileName;
    a.filterIndex = filterIndex;
    a.readOnly = readOnly;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::cancelFile() {
    Answer a;
    a.kind = AnswerKind::File;
    a.cancel = true;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::answerColor(int color) {
    Answer a;
    a.kind = AnswerKind::Color;
    a.color = color;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::cancelColor() {
    Answer a;
    a.kind = AnswerKind::Color;
    a.cancel = true;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::answerFont(const FontChoice& font) {
    Answer a;
    a.kind = AnswerKind::Font;
    a.font = font;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::cancelFont() {
    Answer a;
    a.kind = AnswerKind::Font;
    a.cancel = true;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::answerPrintSetup(const PrintSetup& setup) {
    Answer a;
    a.kind = AnswerKind::PrintSetup;
    a.setup = setup;
    answers_.append(a);
    return *this;
}

ScriptedDialogHost& ScriptedDialogHost::cancelPrintSetup() {
    Answer a;
    a.kind = AnswerKind::PrintSetup;
    a.cancel = true;
    answers_.append(a);
    return *this;
}

QString ScriptedDialogHost::describe(const Answer& a) {
    switch (a.kind) {
    case AnswerKind::MessageBox:
        return QStringLiteral("message box answer ") + resultName(a.result);
    case AnswerKind::InputBox:
        return a.cancel ? QStringLiteral("input box cancel")
                        : QStringLiteral("input box answer \"%1\"").arg(a.text);
    case AnswerKind::File:
        return a.cancel ? QStringLiteral("file dialog cancel")
                        : QStringLiteral("file dialog answer \"%1\"").arg(a.text);
    case AnswerKind::Color:
        return a.cancel ? QStringLiteral("colour dialog cancel")
                        : QStringLiteral("colour dialog answer %1").arg(a.color);
    case AnswerKind::Font:
        return a.cancel ? QStringLiteral("font dialog cancel")
                        : QStringLiteral("font dialog answer \"%1\"").arg(a.font.face);
    case AnswerKind::PrintSetup:
        return a.cancel ? QStringLiteral("print set-up cancel")
                        : QStringLiteral("print set-up answer \"%1\" paper %2 orientation %3")
                              .arg(a.setup.printer)
                              .arg(a.setup.paperCode)
                              .arg(a.setup.orientation);
    }
    return {};
}

QStringList ScriptedDialogHost::pendingDescriptions() const {
    QStringList out;
    for (const Answer& a : answers_)
        out.append(describe(a));
    return out;
}

void ScriptedDialogHost::setFailureHandler(std::function<void(const QString&)> handler) {
    onFailure_ = std::move(handler);
}

void ScriptedDialogHost::reset() {
    answers_.clear();
    calls_.clear();
    failures_.clear();
}

void ScriptedDialogHost::fail(const QString& message) {
    failures_.append(message);
    if (onFailure_)
        onFailure_(message);
    throw UnexpectedDialog{message};
}

ScriptedDialogHost::Answer ScriptedDialogHost::take(AnswerKind kind, const DialogCall& call) {
    calls_.append(call);
    if (answers_.isEmpty())
        fail(QStringLiteral("Unexpected %1 (no answer queued)").arg(describeCall(call)));
    if (answers_.front().kind != kind)
        fail(QStringLiteral("Unexpected %1 (next queued: %2)")
                 .arg(describeCall(call), describe(answers_.front())));
    return answers_.takeFirst();
}

MsgBoxResult ScriptedDialogHost::messageBox(const MessageBoxRequest& request) {
    DialogCall call;
    call.kind = DialogKind::MessageBox;
    call.title = request.title;
    call.text = request.text;
    call.buttons = request.buttons;
    call.icon = request.icon;
    call.defaultButton = request.defaultButton;
    if (!answers_.isEmpty() && answers_.front().kind == AnswerKind::MessageBox &&
        !ButtonResults(request.buttons).contains(answers_.front().result)) {
        calls_.append(call);
        fail(QStringLiteral("%1 has no button %2")
                 .arg(describeCall(call), resultName(answers_.front().result)));
    }
    return take(AnswerKind::MessageBox, call).result;
}

std::optional<QString> ScriptedDialogHost::inputBox(const InputBoxRequest& request) {
    DialogCall call;
    call.kind = DialogKind::InputBox;
    call.title = request.title;
    call.text = request.prompt;
    call.defaultText = request.defaultText;
    const Answer a = take(AnswerKind::InputBox, call);
    if (a.cancel)
        return std::nullopt;
    return a.text;
}

FileDialogAnswer ScriptedDialogHost::fileDialog(const FileDialogRequest& request) {
    DialogCall call;
    call.kind = request.kind == FileDialogKind::Open ? DialogKind::OpenFile : DialogKind::SaveFile;
    call.title = request.options.title;
    call.file = request.options;
    const Answer a = take(AnswerKind::File, call);
    FileDialogAnswer out;
    if (a.cancel)
        return out;
    out.accepted = true;
    out.fileName = a.text;
    out.filterIndex = a.filterIndex.value_or(request.options.filterIndex);
    out.readOnly = a.readOnly;
    return out;
}

std::optional<int> ScriptedDialogHost::colorDialog(const ColorDialogRequest& request) {
    DialogCall call;
    call.kind = DialogKind::Color;
    call.title = request.title;
    call.color = request.color;
    const Answer a = take(AnswerKind::Color, call);
    if (a.cancel)
        return std::nullopt;
    return a.color;
}

std::optional<FontChoice> ScriptedDialogHost::fontDialog(const FontDialogRequest& request) {
    DialogCall call;
    call.kind = DialogKind::Font;
    call.title = request.title;
    call.font = request.font;
    const Answer a = take(AnswerKind::Font, call);
    if (a.cancel)
        return std::nullopt;
    return a.font;
}

std::optional<PrintSetup> ScriptedDialogHost::printSetupDialog(const PrintSetupRequest& request) {
    DialogCall call;
    call.kind = DialogKind::PrintSetup;
    call.title = request.title;
    call.printSetup = request;
    const Answer a = take(AnswerKind::PrintSetup, call);
    if (a.cancel)
        return std::nullopt;
    return a.setup;
}

} // namespace pdv::win
