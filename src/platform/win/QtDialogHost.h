#pragma once

#include <QString>

#include "platform/win/DialogHost.h"

namespace pdv::win {

// The dialogs a person sees: QMessageBox with Italian buttons, QInputDialog, QFileDialog,
// QColorDialog and QFontDialog, and a print set-up dialog of printer, paper and
// orientation, each modal over the active window.
class QtDialogHost : public DialogHost {
public:
    MsgBoxResult messageBox(const MessageBoxRequest& request) override;
    std::optional<QString> inputBox(const InputBoxRequest& request) override;
    FileDialogAnswer fileDialog(const FileDialogRequest& request) override;
    std::optional<int> colorDialog(const ColorDialogRequest& request) override;
    std::optional<FontChoice> fontDialog(const FontDialogRequest& request) override;
    std::optional<PrintSetup> printSetupDialog(const PrintSetupRequest& request) override;
};

// The text a message box shows for `text`: a long path may wrap after any of its separators
// rather than in the middle of a name.
QString TestoADaCapo(const QString& text);

} // namespace pdv::win
