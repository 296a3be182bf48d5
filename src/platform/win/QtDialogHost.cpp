#include "platform/win/QtDialogHost.h"

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QKeyEvent>
#include <QSettings>
#include <QButtonGroup>
#include <QColorDialog>
#include <QComboBox>
#include <QDialog>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QVBoxLayout>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontDialog>
#include <QGridLayout>
#include <QInputDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QSpacerItem>

#include "platform/base/AppError.h"
#include "platform/win/Colors.h"
#include "platform/win/FileDialog.h"
#include "platform/win/MsgBox.h"

namespace pdv::win {
namespace {

QWidget* dialogParent() {
    if (!qobject_cast<QApplication*>(QCoreApplication::instance()))
        throw AppError(
            err::InvalidProcedureCall,
            QStringLiteral("Impossibile mostrare una finestra senza interfaccia grafica."));
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

QString plainLines(QString text) {
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace('\r', '\n');
    return text;
}

// Qt's own dialogs keep what the user did in them (folders visited, sizes, custom colours) in
// a settings file of the user's, and read it back the next time: this program keeps no
// preference of the user's. Qt's settings of the user's scope are sent to a folder that
// cannot exist (below a device file), so nothing is read and nothing is written.
void senzaPreferenze() {
    static const bool done = [] {
        for (QSettings::Format f : {QSettings::NativeFormat, QSettings::IniFormat})
            QSettings::setPath(f, QSettings::UserScope, QStringLiteral("/dev/null/pendova"));
        return true;
    }();
    (void)done;
}

// The box's Copy shortcut copies the text as written, without the marks added for
// wrapping.
class CopiaTesto : public QObject {
public:
    CopiaTesto(QMessageBox& box, QString text) : QObject(&box), text_(std::move(text)) {
        box.installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::ShortcutOverride || event->type() == QEvent::KeyPress) {
            if (static_cast<QKeyEvent*>(event)->matches(QKeySequence::Copy)) {
                if (event->type() == QEvent::KeyPress)
                    QGuiApplication::clipboard()->setText(text_);
                event->accept();
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

private:
    QString text_;
};

} // namespace

QString TestoADaCapo(const QString& text) {
    // A path is one long word to the box's line breaking, which then cuts it anywhere,
    // mid-name. A break is allowed after each separator instead (a zero-width space), so that
    // a path too long for one line goes on at the start of a folder's name.
    constexpr QChar kSpazioNullo(0x200B);
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        out.append(c);
        const bool separator = c == '/' || c == '\\';
        if (separator && i + 1 < text.size() && !text.at(i + 1).isSpace() &&
            text.at(i + 1) != '/' && text.at(i + 1) != '\\')
            out.append(kSpazioNullo);
    }
    return out;
}

namespace {

QMessageBox::Icon qtIcon(MsgBoxIcon icon) {
    switch (icon) {
    case MsgBoxIcon::Critical:
        return QMessageBox::Critical;
    case MsgBoxIcon::Question:
        return QMessageBox::Question;
    case MsgBoxIcon::Exclamation:
        return QMessageBox::Warning;
    case MsgBoxIcon::Information:
        return QMessageBox::Information;
    case MsgBoxIcon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

QString buttonText(MsgBoxResult r) {
    switch (r) {
    case MsgBoxResult::Ok:
        return QStringLiteral("OK");
    case MsgBoxResult::Cancel:
        return QStringLiteral("Annulla");
    case MsgBoxResult::Yes:
        return QStringLiteral("Sì");
    case MsgBoxResult::No:
        return QStringLiteral("No");
    }
    return {};
}

QMessageBox::ButtonRole buttonRole(MsgBoxResult r) {
    switch (r) {
    case MsgBoxResult::Ok:
        return QMessageBox::AcceptRole;
    case MsgBoxResult::Cancel:
        return QMessageBox::RejectRole;
    case MsgBoxResult::Yes:
        return QMessageBox::YesRole;
    case MsgBoxResult::No:
        return QMessageBox::NoRole;
    }
    return QMessageBox::AcceptRole;
}

bool askOverwrite(const QString& path, const QString& title) {
    return MsgBox(QStringLiteral("Il file %1 esiste già.\r\nSostituirlo?")
                      .arg(QDir::toNativeSeparators(path)),
                  mb::YesNo | mb::Exclamation | mb::DefaultButton2, title) == MsgBoxResult::Yes;
}

} // namespace

MsgBoxResult QtDialogHost::messageBox(const MessageBoxRequest& request) {
    const QString text = plainLines(request.text);
    QMessageBox box(qtIcon(request.icon), request.title, TestoADaCapo(text),
                    QMessageBox::NoButton, dialogParent());
    box.setTextFormat(Qt::PlainText);
    new CopiaTesto(box, text);
    // A short text makes a narrow box, and the window manager then cuts its title: the box is
    // at least as wide as the title with the frame's icon and buttons beside it.
    if (auto* grid = qobject_cast<QGridLayout*>(box.layout())) {
        const QFont titleFont = QApplication::font("QMdiSubWindowTitleBar");
        const int title = QFontMetrics(titleFont).horizontalAdvance(request.title);
        grid->addItem(new QSpacerItem(title + 160, 0, QSizePolicy::Minimum, QSizePolicy::Fixed),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }
    const QList<MsgBoxResult> results = ButtonResults(request.buttons);
    QList<QPushButton*> buttons;
    for (MsgBoxResult r : results)
        buttons.append(box.addButton(buttonText(r), buttonRole(r)));
    const int def = request.defaultButton >= 1 && request.defaultButton <= buttons.size()
                        ? request.defaultButton
                        : 1;
    box.setDefaultButton(buttons[def - 1]);
    const qsizetype cancel = results.indexOf(MsgBoxResult::Cancel);
    if (cancel >= 0)
        box.setEscapeButton(buttons[cancel]);
    else if (buttons.size() == 1)
        box.setEscapeButton(buttons[0]);
    box.exec();
    const qsizetype clicked = buttons.indexOf(qobject_cast<QPushButton*>(box.clickedButton()));
    if (clicked >= 0)
        return results[clicked];
    return cancel >= 0 ? MsgBoxResult::Cancel : results.back();
}

std::optional<QString> QtDialogHost::inputBox(const InputBoxRequest& request) {
    QInputDialog dlg(dialogParent());
    dlg.setWindowTitle(request.title);
    dlg.setLabelText(plainLines(request.prompt));
    for (QLabel* label : dlg.findChildren<QLabel*>())
        label->setTextFormat(Qt::PlainText);
    dlg.setTextValue(request.defaultText);
    dlg.setOkButtonText(QStringLiteral("OK"));
    dlg.setCancelButtonText(QStringLiteral("Annulla"));
    if (dlg.exec() != QDialog::Accepted)
        return std::nullopt;
    return dlg.textValue();
}

FileDialogAnswer QtDialogHost::fileDialog(const FileDialogRequest& request) {
    const FileDialogOptions& o = request.options;
    const bool save = request.kind == FileDialogKind::Save;
    senzaPreferenze();
    QFileDialog dlg(dialogParent(), o.title);
    dlg.setOption(QFileDialog::DontUseNativeDialog);  // the read-only box needs Qt's own dialog
    dlg.setOption(QFileDialog::DontConfirmOverwrite); // asked below, in Italian
    dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dlg.setFileMode(!save && (o.flags & FileDialogOptions::FileMustExist)
                        ? QFileDialog::ExistingFile
                        : QFileDialog::AnyFile);
    const QStringList filters = QtNameFilters(o.filter);
    if (!filters.isEmpty()) {
        dlg.setNameFilters(filters);
        dlg.selectNameFilter(filters.value(qBound(1, o.filterIndex, int(filters.size())) - 1));
    }
    if (!o.defaultExt.isEmpty())
        dlg.setDefaultSuffix(o.defaultExt.startsWith('.') ? o.defaultExt.mid(1) : o.defaultExt);

    const QString start = QDir::fromNativeSeparators(o.fileName);
    const QFileInfo startInfo(start);
    if (start.contains('/'))
        dlg.setDirectory(startInfo.absolutePath());
    else if (!o.initialDir.isEmpty())
        dlg.setDirectory(QDir::fromNativeSeparators(o.initialDir));
    if (!start.isEmpty())
        dlg.selectFile(startInfo.fileName());

    QCheckBox* readOnly = nullptr;
    if (!save && !(o.flags & FileDialogOptions::HideReadOnly)) {
        readOnly = new QCheckBox(QStringLiteral("Apri in sola lettura"), &dlg);
        readOnly->setChecked((o.flags & FileDialogOptions::ReadOnlyChecked) != 0);
        if (auto* grid = qobject_cast<QGridLayout*>(dlg.layout()))
            grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
    }

    for (;;) {
        if (dlg.exec() != QDialog::Accepted)
            return {};
        const QStringList chosen = dlg.selectedFiles();
        const QString path = chosen.isEmpty() ? QString() : chosen.first();
        const QFileInfo info(path);
        if ((o.flags & FileDialogOptions::PathMustExist) && !path.isEmpty() &&
            !info.absoluteDir().exists()) {
            MsgBox(QStringLiteral("Il percorso %1 non esiste.\r\nVerificare il percorso.")
                       .arg(QDir::toNativeSeparators(info.absolutePath())),
                   mb::OkOnly | mb::Exclamation, o.title);
            continue;
        }
        if (save && (o.flags & FileDialogOptions::OverwritePrompt) && info.exists() &&
            !askOverwrite(path, o.title))
            continue;
        FileDialogAnswer answer;
        answer.accepted = true;
        answer.fileName = path;
        answer.filterIndex =
            filters.isEmpty() ? o.filterIndex : int(filters.indexOf(dlg.selectedNameFilter())) + 1;
        answer.readOnly = readOnly && readOnly->isChecked();
        return answer;
    }
}

std::optional<int> QtDialogHost::colorDialog(const ColorDialogRequest& request) {
    senzaPreferenze();
    const QColor chosen =
        QColorDialog::getColor(ColorToQColor(request.color), dialogParent(), request.title);
    if (!chosen.isValid())
        return std::nullopt;
    return ColorFromQColor(chosen);
}

std::optional<FontChoice> QtDialogHost::fontDialog(const FontDialogRequest& request) {
    senzaPreferenze();
    if (QFontDatabase::families().isEmpty())
        throw AppError(err::NoFonts, QStringLiteral("Nessun font installato."));
    const FontChoice& in = request.font;
    QFont font = in.face.isEmpty() ? QApplication::font() : QFont(in.face);
    if (in.size > 0)
        font.setPointSizeF(in.size);
    font.setBold(in.bold);
    font.setItalic(in.italic);
    font.setUnderline(in.underline);
    font.setStrikeOut(in.strikethrough);
    bool ok = false;
    const QFont chosen = QFontDialog::getFont(&ok, font, dialogParent(), request.title);
    if (!ok)
        return std::nullopt;
    FontChoice out;
    out.face = chosen.family();
    out.size = chosen.pointSizeF();
    out.bold = chosen.bold();
    out.italic = chosen.italic();
    out.underline = chosen.underline();
    out.strikethrough = chosen.strikeOut();
    out.color = in.color;
    return out;
}

std::optional<PrintSetup> QtDialogHost::printSetupDialog(const PrintSetupRequest& request) {
    QDialog dialog(dialogParent());
    dialog.setWindowTitle(request.title.isEmpty() ? QStringLiteral("Imposta stampante")
                                                  : request.title);
    auto* layout = new QVBoxLayout(&dialog); // owned by the dialog

    auto* printerBox = new QGroupBox(QStringLiteral("Stampante"), &dialog);
    auto* printerLayout = new QVBoxLayout(printerBox);
    auto* printers = new QComboBox(printerBox);
    printers->addItems(request.printers);
    if (!request.setup.printer.isEmpty() && !request.printers.contains(request.setup.printer))
        printers->addItem(request.setup.printer);
    printers->setCurrentText(request.setup.printer);
    printerLayout->addWidget(printers);
    layout->addWidget(printerBox);

    auto* paperBox = new QGroupBox(QStringLiteral("Carta"), &dialog);
    auto* paperLayout = new QVBoxLayout(paperBox);
    auto* paper = new QComboBox(paperBox);
    paper->addItem(QStringLiteral("A4 (210 x 297 mm)"), 9);
    paper->addItem(QStringLiteral("A3 (297 x 420 mm)"), 8);
    const int paperIndex = paper->findData(request.setup.paperCode);
    if (paperIndex < 0)
        paper->addItem(QStringLiteral("Formato della stampante"), request.setup.paperCode);
    paper->setCurrentIndex(paperIndex < 0 ? paper->count() - 1 : paperIndex);
    paperLayout->addWidget(paper);
    layout->addWidget(paperBox);

    auto* orientationBox = new QGroupBox(QStringLiteral("Orientamento"), &dialog);
    auto* orientationLayout = new QVBoxLayout(orientationBox);
    auto* portrait = new QRadioButton(QStringLiteral("&Verticale"), orientationBox);
    auto* landscape = new QRadioButton(QStringLiteral("&Orizzontale"), orientationBox);
    (request.setup.orientation == 2 ? landscape : portrait)->setChecked(true);
    orientationLayout->addWidget(portrait);
    orientationLayout->addWidget(landscape);
    layout->addWidget(orientationBox);

    auto* buttons = new QDialogButtonBox(&dialog);
    buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(buttons);

    dialog.setMinimumWidth(360); // the caption whole
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    PrintSetup out;
    out.printer = printers->currentText();
    out.paperCode = paper->currentData().toInt();
    out.orientation = landscape->isChecked() ? 2 : 1;
    return out;
}

} // namespace pdv::win
