#pragma once

#include <QFont>

namespace pdv::grid {

class RecordsetModel;

// The width in pixels of the widest text that column `column` of `model` shows in `font`,
// every row considered; -1 when the column shows no text (no rows, only Null). Widths up to
// `floor` pixels make no difference to the caller (its caption is that wide): a column whose
// every text is at most that wide may answer any width up to `floor`.
//
// Each row's text is bounded first from what costs nothing to read (its number of
// characters, or the number's magnitude), and only the rows whose bound passes the widest
// text found so far are formatted and measured, the same text once.
int LarghezzaMassima(const RecordsetModel& model, int column, const QFont& font, int floor);

} // namespace pdv::grid
