#pragma once

#include <QString>

#include "platform/data/FieldTypes.h"

namespace pdv {

// What the query builders do to a condition typed by the user before it runs.

// The condition with decimal commas made into full stops, in the user's locale (see
// data::DecimalPoints, which the builders call to keep the condition's reading).
QString VirgoleDecimali(const QString& condition);

// The condition as the builders run it, read once: decimal commas made full stops, refused
// (syntax error) when it is a bare number, and checked by the engine to be one expression,
// which no ")" or UNION can turn into another statement.
data::SqlText CondizioneDigitata(const QString& condition);

// True for a text that holds no blank and reads as a number: a bare number is no condition.
bool NumeroNudo(const QString& text);

// The longest condition the builders take, in characters; the engine reads statements far
// longer than this.
inline constexpr int kLunghezzaMassimaCondizione = 1000000;
// What the builders say when a condition is longer than that.
QString TestoCondizioneTroppoLunga();
// What the builders say when the engine refuses a condition (`engineText`, the error's
// text): the builder's own syntax message for a fault in what the condition says, and the
// engine's own message where the engine stopped it or could not read the table (a time or
// memory limit, the user's stop, a condition too complex, a table with too many fields).
QString TestoCondizioneRifiutata(const QString& engineText, const QString& syntaxMessage);

// A text literal for SQL: the value whole, between apostrophes, inner apostrophes doubled.
QString LetteraleTesto(const QString& value);

} // namespace pdv
