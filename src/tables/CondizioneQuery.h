#pragma once

#include <QString>

namespace pdv {

// What the query builders do to a condition typed by the user before it runs.

// The condition with decimal commas made into full stops: only a comma that stands between
// two digits of a number literal outside apostrophes and square brackets, with no blank
// around it, so that "POP2011 > 12,5" runs as 12.5 while a text value such as
// 'Parco nazionale d''Abruzzo, Lazio e Molise' is left whole. A list of numbers keeps its
// commas when a blank follows them: "IN (1, 2)".
QString VirgoleDecimali(const QString& condition);

// True for a text that holds no blank and reads as a number: a bare number is no condition.
bool NumeroNudo(const QString& text);

// A text literal for SQL: the value whole, between apostrophes, inner apostrophes doubled.
QString LetteraleTesto(const QString& value);

} // namespace pdv
