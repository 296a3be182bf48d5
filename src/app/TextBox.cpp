#include "app/TextBox.h"

#include <QKeyEvent>
#include <QMouseEvent>

namespace pdv::app {

int CodiceTasto(const QKeyEvent& event) {
    if (event.key() == Qt::Key_Backspace)
        return 8;
    if (event.modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return -1;
    const QString text = event.text();
    if (text.size() != 1 || !text.at(0).isPrint())
        return -1;
    return text.at(0).unicode();
}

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
    const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    const int code = enter ? 13 : CodiceTasto(*event);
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
