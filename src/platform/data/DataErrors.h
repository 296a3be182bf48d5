#pragma once

#include <QString>

#include "platform/base/AppError.h"

// The engine's failures, each with its number and an Italian text the user can act on.
namespace pdv::data::errors {

// Numbers the engine raises beyond those that handlers test (pdv::err).
inline constexpr long InvalidArgument = 3001;
inline constexpr long UndefinedFunction = 3085;
inline constexpr long CharactersAfterEnd = 3142;
inline constexpr long FieldTooSmall = 3163;
inline constexpr long IsamNotFound = 3170;
inline constexpr long FieldDefinedTwice = 3191;
inline constexpr long InvalidOperation = 3219;
inline constexpr long NotSupported = 3251;
inline constexpr long NumericOverflow = 3349;
inline constexpr long ObjectClosed = 3420;
inline constexpr long NoPermission = 3033;
inline constexpr long QueryTooComplex = 3360;

// The most fields a table or a result may have: what SQLite holds.
inline constexpr int kMaxFields = 2000;

AppError fileNotFound(const QString& path);
AppError pathNotValid(const QString& path);
AppError cannotOpen(const QString& path, const QString& reason);
AppError unrecognisedFormat(const QString& path, const QString& reason);
AppError memoFileMissing(const QString& path);
AppError tableNotFound(const QString& table);
AppError queryNotFound(const QString& query);
AppError tableExists(const QString& table);
AppError fieldNotFound(const QString& field);
AppError unknownName(const QString& name);
AppError tooFewParameters(int expected);
AppError noCurrentRecord();
AppError syntaxError(bool select, const QString& detail);
AppError charactersAfterEnd();
AppError readOnly(const QString& what);
AppError locked(const QString& path);
AppError writeFailed(const QString& path, const QString& reason);
AppError fieldTooSmall(const QString& table, const QString& field);
AppError numericOverflow(const QString& table, const QString& field);
// A text for field `field` of table `table` with a character its code page `encoding` lacks.
AppError notInCodePage(const QString& table, const QString& field, const QString& encoding);
AppError duplicateOutputField(const QString& field);
AppError fieldDefinedTwice(const QString& field);
AppError duplicateKey(const QString& detail);
AppError typeMismatch(const QString& detail);
AppError undefinedFunction(const QString& detail);
AppError invalidOperation(const QString& detail);
AppError notSupported(const QString& detail);
AppError isamNotFound(const QString& connect);
AppError databaseClosed();
AppError invalidArgument(const QString& detail);
AppError generic(const QString& detail);

// A statement the engine stopped, and one it could not run as written. The engine's own
// words, where there are any, follow as "dettaglio".
AppError stoppedByUser();
AppError timeLimit(qint64 limitMs);
AppError outOfMemory(qint64 limitBytes);
AppError valueTooBig(const QString& detail);
AppError queryTooComplex(const QString& detail);
AppError notAuthorized(const QString& detail);
// A text table whose header names field `column` (from 1) with a NUL character: a damaged
// header, whose name no statement could write.
AppError damagedTextHeader(const QString& path, qsizetype column);
// A text table's cell of `length` characters, more than `limit` (kMaxTextCellChars), in
// data record `record` (from 1; 0 for the header) and column `column` (from 1).
AppError textCellTooLong(const QString& path, qsizetype record, qsizetype column,
                         qsizetype length, qsizetype limit);
// A table of `count` fields, more than kMaxFields.
AppError tooManyFields(const QString& table, qsizetype count);
// A statement whose result or table would have more than kMaxFields fields.
AppError tooManyColumns(const QString& detail);

// True for the text of an error that says why the engine stopped or could not read a source
// (a limit, the user's stop, a table locked, missing, damaged or too wide), as opposed to
// one that finds fault with what the statement says (its syntax, a name it does not know, a
// function, a type): a window that reports the second kind in its own words reports the
// first kind as the engine words it.
bool NotTheStatementsFault(const QString& description);

} // namespace pdv::data::errors
