#pragma once

#include <QLineEdit>

class QKeyEvent;

namespace pdv::app {

// The code a key types as a key filter takes it: 8 for Backspace, the code of a printable
// character, or -1 for a key that moves or edits without typing one (Delete, which X11 sends
// with the control character 127, the arrows, Home, End, Enter, shortcuts).
int CodiceTasto(const QKeyEvent& event);

// A one-line text box that reports its mouse and key events the way the main window's
// procedures take them: MouseDown after the box has placed its cursor, Click when the button
// is released, and KeyPress with the key's character code before the box sees the key. The
// handler of KeyPress may change the code, or set it to 0 to drop the key. Keys without a
// character (arrows, Delete, Home, End, shortcuts) reach the box unreported.
class TextBox : public QLineEdit {
    Q_OBJECT
public:
    using QLineEdit::QLineEdit;

    // Types a key as the user would (the character code of KeyAscii).
    void typeKey(int KeyAscii);

signals:
    void MouseDown();
    void Click();
    void KeyPress(int& KeyAscii);

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void deliver(int KeyAscii, QKeyEvent* original);
};

} // namespace pdv::app
