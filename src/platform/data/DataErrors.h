#pragma once

#include <QString>

#include "platform/win/AppError.h"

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

} // namespace pdv::data::errors
