#include "platform/win/ListComboBox.h"

#include <QLineEdit>
#include <QSignalBlocker>

#include "platform/base/AppError.h"

namespace pdv::win {

ListComboBox::ListComboBox(QWidget* parent, bool editable) : QComboBox(parent) {
    setEditable(editable);
    if (editable)
        setInsertPolicy(QComboBox::NoInsert);
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        if (quiet_)
            return;
        changed_ = true;
        emit Click();
    });
    // The user's choice of the item already chosen is a choice all the same.
    connect(this, &QComboBox::activated, this, [this] {
        if (!changed_)
            emit Click();
        changed_ = false;
    });
}

void ListComboBox::setListIndex(int index) {
    if (index < -1 || index >= count())
        throw AppError(err::InvalidPropertyValue,
                       QStringLiteral("Valore della proprietà non valido (%1).").arg(index));
    if (index == currentIndex())
        return;
    setCurrentIndex(index); // raises Click through currentIndexChanged
    changed_ = false;
    if (index < 0 && isEditable() && lineEdit())
        lineEdit()->setText(prompt_);
}

QString ListComboBox::List(int index) const {
    if (index < 0 || index >= count())
        throw AppError(381, QStringLiteral("Indice della matrice di proprietà non valido."));
    return itemText(index);
}

QString ListComboBox::Text() const {
    if (isEditable() && lineEdit())
        return lineEdit()->text().isEmpty() && currentIndex() < 0 ? prompt_ : lineEdit()->text();
    return currentIndex() < 0 ? QString() : currentText();
}

void ListComboBox::setPrompt(const QString& prompt) {
    prompt_ = prompt;
    setPlaceholderText(prompt);
    if (currentIndex() < 0 && isEditable() && lineEdit())
        lineEdit()->setText(prompt);
}

void ListComboBox::ShowPrompt() {
    quiet_ = true;
    setCurrentIndex(-1);
    quiet_ = false;
    if (isEditable() && lineEdit())
        lineEdit()->setText(prompt_);
}

void ListComboBox::AddItem(const QString& text) {
    const int before = currentIndex();
    const QString typed = isEditable() && lineEdit() ? lineEdit()->text() : QString();
    quiet_ = true;
    addItem(text);
    // Adding an item never chooses it.
    if (currentIndex() != before)
        setCurrentIndex(before);
    quiet_ = false;
    if (before < 0 && isEditable() && lineEdit())
        lineEdit()->setText(typed);
}

void ListComboBox::Clear() {
    quiet_ = true;
    clear();
    quiet_ = false;
    if (isEditable() && lineEdit())
        lineEdit()->setText(prompt_);
}

ListCheckBox::ListCheckBox(const QString& caption, QWidget* parent) : QCheckBox(caption, parent) {
    connect(this, &QCheckBox::toggled, this, [this] { emit Click(); });
}

} // namespace pdv::win
