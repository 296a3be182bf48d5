#pragma once

#include <QString>

#include "platform/win/DialogHost.h"

namespace pdv::win {

// The caption of message and input boxes that name none of their own.
QString ProductTitle();

// Shows a modal message box. `style` combines one button set, one icon and one default
// button of mb:: ("mb::YesNo | mb::Question | mb::DefaultButton2"). An empty title shows
// "Pendova". A default button beyond the buttons shown falls back to the first. Throws
// AppError 5 for a button set or icon that is not one of mb::.
MsgBoxResult MsgBox(const QString& text, int style = mb::OkOnly, const QString& title = QString());

// Asks for one line of text, starting with `defaultText`. A cancel gives an empty text.
QString InputBox(const QString& prompt, const QString& title = QString(),
                 const QString& defaultText = QString());

// The request MsgBox passes to the host for these arguments.
MessageBoxRequest MessageBoxFromStyle(const QString& text, int style, const QString& title);

} // namespace pdv::win
