#include "platform/win/FileDialog.h"

#include <QFileInfo>
#include <QRegularExpression>

#include "platform/base/AppError.h"

namespace pdv::win {
namespace {

QStringList splitPatterns(const QString& patterns) {
    QStringList out;
    for (QString p :
         patterns.split(QRegularExpression(QStringLiteral("[;\\s]+")), Qt::SkipEmptyParts)) {
        if (p == QLatin1String("*.*"))
            p = QStringLiteral("*");
        out.append(p);
    }
    return out;
}

FileDialogResult show(FileDialogKind kind, const FileDialogOptions& options) {
    FileDialogRequest request{kind, options};
    if (request.options.title.isEmpty())
        request.options.title = kind == FileDialogKind::Open ? QStringLiteral("Apri")
                                                             : QStringLiteral("Salva con nome");
    if (request.options.filterIndex < 1)
        request.options.filterIndex = 1;

    const FileDialogAnswer answer = CurrentDialogHost().fileDialog(request);
    FileDialogResult result;
    if (!answer.accepted) {
        if (options.cancelError)
            throw AppError(err::DialogCancel, QStringLiteral("È stato scelto Annulla."));
        result.filterIndex = request.options.filterIndex;
        result.readOnly = (options.flags & FileDialogOptions::ReadOnlyChecked) != 0;
        return result;
    }

    result.accepted = true;
    result.fileName = answer.fileName;
    result.filterIndex = answer.filterIndex < 1 ? 1 : answer.filterIndex;
    result.readOnly = answer.readOnly;
    const QString ext =
        options.defaultExt.startsWith('.') ? options.defaultExt.mid(1) : options.defaultExt;
    if (!ext.isEmpty() && !result.fileName.isEmpty()) {
        const QFileInfo info(result.fileName);
        if (info.suffix().isEmpty() && !result.fileName.endsWith('.'))
            result.fileName += '.' + ext;
        result.extensionDifferent =
            QFileInfo(result.fileName).suffix().compare(ext, Qt::CaseInsensitive) != 0;
    }
    return result;
}

} // namespace

FileDialogResult ShowOpenDialog(const FileDialogOptions& options) {
    return show(FileDialogKind::Open, options);
}

FileDialogResult ShowSaveDialog(const FileDialogOptions& options) {
    return show(FileDialogKind::Save, options);
}

QStringList QtNameFilters(const QString& filter) {
    QStringList out;
    if (filter.isEmpty())
        return out;
    const QStringList parts = filter.split('|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        QString description = parts[i].trimmed();
        QStringList patterns = splitPatterns(i + 1 < parts.size() ? parts[i + 1] : QString());
        if (patterns.isEmpty())
            patterns = {QStringLiteral("*")};
        const QString qtPatterns = patterns.join(' ');
        if (description.isEmpty()) {
            out.append(qtPatterns + QStringLiteral(" (") + qtPatterns + ')');
            continue;
        }
        // A description that already ends with its own patterns in parentheses keeps them
        // when Qt reads them alike; otherwise Qt would take the wrong group.
        const qsizetype open = description.lastIndexOf('(');
        if (description.endsWith(')') && open >= 0) {
            const QString group = description.mid(open + 1, description.size() - open - 2);
            if (group == qtPatterns) {
                out.append(description);
                continue;
            }
            if (splitPatterns(group) == patterns)
                description = description.left(open).trimmed();
        }
        out.append(description + QStringLiteral(" (") + qtPatterns + ')');
    }
    return out;
}

} // namespace pdv::win
