#pragma once

struct sqlite3;

namespace pdv::data {

// Registers on a connection what the program's SQL relies on beyond SQLite's own:
// - NOCASE compares text without regard to case for every Unicode letter ("À" = "à");
//   tables declare their text columns with it;
// - upper(), lower() and LIKE fold case for every Unicode letter; LIKE takes time in
//   proportion to the text times the pattern, whatever the pattern;
// - pdv_idiv(a, b): the whole-number division that "a \ b" stands for (see RewriteDivisions):
//   operands rounded half to even, quotient truncated towards zero, Null for a Null operand
//   or a divisor of zero;
// - printf() and format() as SQLite's own, except that a text longer than kMaxValueBytes is
//   an error rather than Null, and a character repeated past it fails at once;
// - group_concat() as SQLite's own, except that a text longer than kMaxValueBytes stops the
//   statement at once instead of after every row left;
// - var() and stdev(): sample variance and standard deviation (n - 1), Null below 2 values.
void RegisterSqlFunctions(sqlite3* db);

// The collation's comparison, for tests and for code that sorts like the engine.
int CompareNoCase(const char* a, int lenA, const char* b, int lenB);

} // namespace pdv::data
