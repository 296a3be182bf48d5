#pragma once

#include <QString>
#include <QStringList>

#include "platform/win/DialogHost.h"

namespace pdv::win {

struct FileDialogResult {
    bool accepted = false;
    QString fileName; // full path; empty after a cancel
    int filterIndex = 1;
    bool readOnly = false;           // the read-only box was ticked
    bool extensionDifferent = false; // the name's extension is not the default extension
};

// The common file dialogs. A name typed without extension gets the default extension. A
// cancel throws AppError 32755 when `cancelError` is set, else returns a result that is not
// accepted (filter index and read-only box as they were given).
FileDialogResult ShowOpenDialog(const FileDialogOptions& options);
FileDialogResult ShowSaveDialog(const FileDialogOptions& options);

// The Qt name filters of a "Description|*.a;*.b|..." filter, one per pair, in order: the
// patterns stand in parentheses at the end of each entry, blank-separated, where Qt reads
// them ("*.*" becomes "*", which also matches names without a dot).
QStringList QtNameFilters(const QString& filter);

} // namespace pdv::win
