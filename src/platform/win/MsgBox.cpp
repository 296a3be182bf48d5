#include "platform/win/MsgBox.h"

#include "platform/base/AppError.h"

namespace pdv::win {

QString ProductTitle() {
    return QStringLiteral("Pendova");
}

MessageBoxRequest MessageBoxFromStyle(const QString& text, int style, const QString& title) {
    MessageBoxRequest r;
    r.text = text;
    r.title = title.isEmpty() ? ProductTitle() : title;

    switch (style & 0xF) {
    case mb::OkOnly:
        r.buttons = MsgBoxButtons::Ok;
        break;
    case mb::OkCancel:
        r.buttons = MsgBoxButtons::OkCancel;
        break;
    case mb::YesNoCancel:
        r.buttons = MsgBoxButtons::YesNoCancel;
        break;
    case mb::YesNo:
        r.buttons = MsgBoxButtons::YesNo;
        break;
    default:
        throw AppError(err::InvalidProcedureCall,
                       QStringLiteral("Pulsanti del messaggio non validi: %1").arg(style & 0xF));
    }

    switch (style & 0x70) {
    case 0:
        r.icon = MsgBoxIcon::None;
        break;
    case mb::Critical:
        r.icon = MsgBoxIcon::Critical;
        break;
    case mb::Question:
        r.icon = MsgBoxIcon::Question;
        break;
    case mb::Exclamation:
        r.icon = MsgBoxIcon::Exclamation;
        break;
    case mb::Information:
        r.icon = MsgBoxIcon::Information;
        break;
    default:
        throw AppError(err::InvalidProcedureCall,
                       QStringLiteral("Icona del messaggio non valida: %1").arg(style & 0x70));
    }

    const int wanted = ((style >> 8) & 0x3) + 1;
    r.defaultButton = wanted <= ButtonResults(r.buttons).size() ? wanted : 1;
    return r;
}

MsgBoxResult MsgBox(const QString& text, int style, const QString& title) {
    return CurrentDialogHost().messageBox(MessageBoxFromStyle(text, style, title));
}

QString InputBox(const QString& prompt, const QString& title, const QString& defaultText) {
    InputBoxRequest r{prompt, title.isEmpty() ? ProductTitle() : title, defaultText};
    return CurrentDialogHost().inputBox(r).value_or(QString());
}

} // namespace pdv::win
