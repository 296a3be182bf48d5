#pragma once

#include <QString>
#include <stdexcept>

namespace pdv {

// The one error type of the platform layers. Handlers test `number` against the codes
// they know, the way the original program tested its error numbers.
class AppError : public std::runtime_error {
public:
    AppError(long number, const QString& description)
        : std::runtime_error(description.toStdString()), number_(number),
          description_(description) {}

    long number() const noexcept { return number_; }
    const QString& description() const noexcept { return description_; }

private:
    long number_;
    QString description_;
};

// Error numbers that handlers test.
namespace err {
inline constexpr long UserCancel = 1;     // raised by the project-open command for its fallback
inline constexpr long ObjectMissing = 91; // object variable not set
inline constexpr long InvalidPropertyValue = 380;
inline constexpr long ClipboardBusy = 521;
inline constexpr long Busy484 = 484;
inline constexpr long FileNotFound = 53;
inline constexpr long PathNotFound = 76;
inline constexpr long PermissionDenied = 70;
inline constexpr long InvalidProcedureCall = 5;
inline constexpr long PictureExport = 5022;
inline constexpr long DialogCancel = 32755;
inline constexpr long NoFonts = 24574; // the font dialog finds no font installed
inline constexpr long DeviceIo = 57;   // a file could not be written to the end
// data-access engine
inline constexpr long DbItemNotFound = 3265;  // field or item not in the collection
inline constexpr long DbTableNotFound = 3078; // input table or query not found
// 3061: too few parameters, raised for a name the engine does not know.
inline constexpr long DbFieldCountMismatch = 3061;
inline constexpr long DbNoCurrentRecord = 3021;
inline constexpr long DbFileNotFound = 3024;
inline constexpr long DbPathNotValid = 3044;
inline constexpr long DbUnrecognisedFormat = 3343;
inline constexpr long DbCannotOpenFile = 3051;
inline constexpr long DbTableExists = 3010;
inline constexpr long DbSyntaxError = 3075;
inline constexpr long DbSqlSyntax = 3134;
inline constexpr long DbDuplicateKey = 3022;
inline constexpr long DbIndexNotFound = 3166; // the dBase memo/index companion file is missing
inline constexpr long DbExternalTableBadFormat = 3161;
inline constexpr long DbTableLocked = 3262;
inline constexpr long DbExclusive = 3356;
inline constexpr long DbReadOnly = 3027;
inline constexpr long DbWriteFailed = 3043;
inline constexpr long DbDataTypeMismatch = 3464;
// 3063: duplicate output destination, a result that would hold one field name twice.
inline constexpr long DbTooFewParameters = 3063;
inline constexpr long DbGeneric = 3146;
// A statement the engine stopped: the user asked it to, it ran past the engine's time limit,
// or it wanted more memory than the engine may take. Nothing it would have changed is kept.
inline constexpr long DbQueryCancelled = 3059;
inline constexpr long DbQueryTimeout = 3234;
inline constexpr long DbResourcesExceeded = 3035;
// A table with more fields than the engine can hold (more than 2000).
inline constexpr long DbTooManyFields = 3190;
} // namespace err

} // namespace pdv
