#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

namespace pdv::win {

// Every message box, input box and common dialog of the program passes through one
// DialogHost. The program shows real Qt dialogs (QtDialogHost); tests install a
// ScriptedDialogHost, which records what would have been shown and gives queued answers.
// Callers use the functions of MsgBox.h, FileDialog.h and ColorFontDialog.h, not the host.

// Message-box style flags, combined with '|': one button set, one icon, one default button.
namespace mb {
inline constexpr int OkOnly = 0;
inline constexpr int OkCancel = 1;
inline constexpr int YesNoCancel = 3;
inline constexpr int YesNo = 4;
inline constexpr int Critical = 16;
inline constexpr int Question = 32;
inline constexpr int Exclamation = 48;
inline constexpr int Information = 64;
inline constexpr int DefaultButton1 = 0;
inline constexpr int DefaultButton2 = 256;
inline constexpr int DefaultButton3 = 512;
} // namespace mb

enum class MsgBoxButtons { Ok = 0, OkCancel = 1, YesNoCancel = 3, YesNo = 4 };
enum class MsgBoxIcon {
    None = 0,
    Critical = 16,
    Question = 32,
    Exclamation = 48,
    Information = 64
};
enum class MsgBoxResult { Ok = 1, Cancel = 2, Yes = 6, No = 7 };

// The answers of a button set, in the order the buttons stand.
QList<MsgBoxResult> ButtonResults(MsgBoxButtons buttons);

struct MessageBoxRequest {
    QString text;
    QString title;
    MsgBoxButtons buttons = MsgBoxButtons::Ok;
    MsgBoxIcon icon = MsgBoxIcon::None;
    int defaultButton = 1; // position of the default button, from 1
};

struct InputBoxRequest {
    QString prompt;
    QString title;
    QString defaultText;
};

struct FileDialogOptions {
    // Flags, combined with '|'.
    static constexpr int ReadOnlyChecked = 1;  // the read-only box starts ticked
    static constexpr int OverwritePrompt = 2;  // save: ask before replacing an existing file
    static constexpr int HideReadOnly = 4;     // open: no read-only box
    static constexpr int PathMustExist = 2048; // the chosen folder must exist
    static constexpr int FileMustExist = 4096; // open: the chosen file must exist

    QString title;
    // Pairs of description and patterns joined by '|', patterns separated by ';':
    // "Progetto Pendova (*.pdv)|*.pdv|Tutti i file (*.*)|*.*".
    QString filter;
    int filterIndex = 1; // from 1
    QString initialDir;
    QString fileName;   // the name the dialog starts with; may carry its folder
    QString defaultExt; // without the dot; added to a name typed without extension
    int flags = 0;
    bool cancelError = false; // a cancel throws AppError 32755
};

enum class FileDialogKind { Open, Save };

struct FileDialogRequest {
    FileDialogKind kind = FileDialogKind::Open;
    FileDialogOptions options;
};

// What the host reports; FileDialog.h turns it into the caller's result.
struct FileDialogAnswer {
    bool accepted = false;
    QString fileName;
    int filterIndex = 1;
    bool readOnly = false;
};

struct ColorDialogRequest {
    int color = 0; // red in the low byte; the colour the dialog opens on
    QString title;
};

struct FontChoice {
    QString face;
    double size = 0; // points
    bool bold = false;
    bool italic = false;
    bool underline = false;
    bool strikethrough = false;
    int color = 0; // carried through; the dialog does not change it
    bool operator==(const FontChoice&) const = default;
};

struct FontDialogRequest {
    FontChoice font;
    QString title;
};

// The print set-up dialog: the printer, its paper and the orientation.
struct PrintSetup {
    QString printer;     // device name
    int paperCode = 9;   // the system's paper codes: 8 A3, 9 A4
    int orientation = 1; // 1 portrait, 2 landscape
    bool operator==(const PrintSetup&) const = default;
};

struct PrintSetupRequest {
    QStringList printers; // the printers to choose from, the default first
    PrintSetup setup;     // what the dialog opens on
    QString title;
};

class DialogHost {
public:
    virtual ~DialogHost() = default;
    virtual MsgBoxResult messageBox(const MessageBoxRequest& request) = 0;
    // No value when the user cancelled.
    virtual std::optional<QString> inputBox(const InputBoxRequest& request) = 0;
    virtual FileDialogAnswer fileDialog(const FileDialogRequest& request) = 0;
    virtual std::optional<int> colorDialog(const ColorDialogRequest& request) = 0;
    virtual std::optional<FontChoice> fontDialog(const FontDialogRequest& request) = 0;
    // No value when the user cancelled. A host that offers no such dialog cancels.
    virtual std::optional<PrintSetup> printSetupDialog(const PrintSetupRequest& request) {
        (void)request;
        return std::nullopt;
    }
};

// The host in use: the one installed last, else the Qt host.
DialogHost& CurrentDialogHost();
// Installs a host (not owned); nullptr puts the Qt host back.
void SetDialogHost(DialogHost* host);

// Installs a host for its lifetime, then puts the previous one back.
class ScopedDialogHost {
public:
    explicit ScopedDialogHost(DialogHost& host);
    ~ScopedDialogHost();
    ScopedDialogHost(const ScopedDialogHost&) = delete;
    ScopedDialogHost& operator=(const ScopedDialogHost&) = delete;

private:
    DialogHost* previous_;
};

} // namespace pdv::win
