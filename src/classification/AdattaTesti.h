#pragma once

#include <QString>
#include <initializer_list>

class QComboBox;
class QFont;
class QLabel;
class QPushButton;
class QWidget;

namespace pdv::classify {

// The windows are laid out in fixed positions; at the font a user has, a caption may need
// more room than its place gives it. These keep every text whole or, where no room can be
// made, show it whole as a tool tip.

// Widens a caption (label or check box) to its text. When it then reaches the control to its
// right, that control starts further right and keeps its right edge.
void AllargaDidascalia(QWidget& caption, QWidget* next = nullptr);

// Widens a button to its text with the style's margins, keeping its right edge. Controls
// `beside` to its left (left to right) move left as far as it needs; `shrinks`, left of
// them, gives up the room.
void AllargaPulsante(QPushButton& button, std::initializer_list<QWidget*> beside, QWidget* shrinks);

// The advance in `font` of the longest item of `combo`. Each item is measured once, as it is
// added: a list filled item by item is not measured again for every item; the whole list is
// measured again only after items are taken out, changed or moved.
int VoceLarghissima(QComboBox& combo, const QFont& font);

// Gives a combo box a drop-down as wide as its longest item, now and whenever its items
// change, and the full text of the chosen item as its tool tip.
void TendinaIntera(QComboBox& combo);

// Shows `text` in a label of fixed width: cut with "…" when it does not fit, the whole text
// then as its tool tip.
void TestoInSpazio(QLabel& label, const QString& text);

} // namespace pdv::classify
