#pragma once

#include <QCheckBox>
#include <QComboBox>
#include <QString>

namespace pdv::win {

// A combo box as the program's windows use it: a position from 0 (-1 for none), items added
// and cleared without any event, and Click raised whenever the chosen position changes, by
// the user or by code, and when the user picks the item already chosen; code that chooses
// the position already chosen raises nothing. An editable list
// shows its prompt text while nothing is chosen and gives that text as its Text.
class ListComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit ListComboBox(QWidget* parent = nullptr, bool editable = false);

    int ListIndex() const { return currentIndex(); }
    // Throws AppError 380 for a position outside -1 .. ListCount() - 1.
    void setListIndex(int index);
    int ListCount() const { return count(); }
    // Throws AppError 381 for a position out of range.
    QString List(int index) const;

    // The chosen item's text; the typed text of an editable list; the prompt when an
    // editable list shows nothing else.
    QString Text() const;
    // The prompt shown while nothing is chosen.
    QString Prompt() const { return prompt_; }
    void setPrompt(const QString& prompt);
    // Clears the choice and shows the prompt again, without raising Click.
    void ShowPrompt();

    void AddItem(const QString& text);
    void Clear();

signals:
    void Click();

private:
    bool quiet_ = false;
    bool changed_ = false;
    QString prompt_;
};

// A check box whose Value is 0 or 1; changing it, by the user or by code, raises Click.
class ListCheckBox : public QCheckBox {
    Q_OBJECT
public:
    explicit ListCheckBox(const QString& caption, QWidget* parent = nullptr);

    int Value() const { return isChecked() ? 1 : 0; }
    void setValue(int value) { setChecked(value != 0); }

signals:
    void Click();
};

} // namespace pdv::win
