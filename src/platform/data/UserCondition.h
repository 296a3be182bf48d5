#pragma once

#include <QString>

namespace pdv::data {

// A condition typed by the user is the one free piece of SQL the program runs: it goes after
// a WHERE that the program wrote, often with more of the program's statement after it. It is
// taken only as one expression. Refused, with the syntax error (3134): an empty text; a ")"
// that closes more than was opened or a "(" left open; a string or quoted name left open;
// at the outer level a word that ends the expression or adds a part to the statement (SELECT,
// FROM, WHERE, GROUP, HAVING, WINDOW, ORDER, LIMIT, OFFSET, UNION, INTERSECT, EXCEPT,
// VALUES, INTO, RETURNING); a ";" anywhere outside strings; a parameter, which would run as
// Null; and any name of the engine's own (sqlite_..., pragma_..., pdv_..., a schema named
// main or temp). Subqueries in parentheses are conditions like any other.
// Returns the text to put after WHERE: the condition as written, each comment made a blank
// so that nothing the program writes after it can be commented out.
QString CheckUserCondition(const QString& condition);

} // namespace pdv::data
