#include "app/TextBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace pdv::app {

void TextBox::mousePressEvent(QMouseEvent* event) {
    QLineEdit::mousePressEvent(event);
    emit MouseDown();
}

void TextBox::mouseReleaseEvent(QMouseEvent* event) {
    QLineEdit::mouseReleaseEvent(event);
    if (rect().contains(event->position().toPoint()))
        emit Click();
}

void TextBox::keyPressEvent(QKeyEvent* event) {
    int code = -1;
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        code = 13;
    else if (event->key() == Qt::Key_Backspace)
        code = 8;
    else if (!(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) &&
             event->text().size() == 1 && event->text().at(0).unicode() >= 32)
        code = event->text().at(0).unicode();
    if (code < 0) {
        QLineEdit::keyPressEvent(event);
        return;
    }
    deliver(code, event);
}

void TextBox::typeKey(int KeyAscii) {
    deliver(KeyAscii, nullptr);
}

void TextBox::deliver(int KeyAscii, QKeyEvent* original) {
    const int typed = KeyAscii;
    emit KeyPress(KeyAscii);
    if (KeyAscii == 0 || KeyAscii == 13)
        return;
    if (KeyAscii == 8) {
        backspace();
        return;
    }
    if (original && KeyAscii == typed) {
        QLineEdit::keyPressEvent(original);
        return;
    }
    insert(QString(QChar(KeyAscii)));
}

} // namespace pdv::app
