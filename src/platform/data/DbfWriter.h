#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <string>

#include "platform/data/CodePage.h"
#include "platform/data/DbfHeader.h"
#include "platform/data/Recordset.h"

namespace pdv::base {
class AtomicFile;
}

// The writing of dBase files: the header, the fields' widths and places in a record, each
// value in its field's bytes, and the file put in place in one step with its .cpg.
namespace pdv::data {

struct DbfWriteOptions {
    QString encoding = QStringLiteral("CP1252");
    // Record i of the file is row rowid i + 1; missing rows are written as deleted records,
    // and the file keeps at least `minimumRecords` records (a shapefile's table).
    bool keepRecordPositions = false;
    quint32 minimumRecords = 0;
    // A work file that the operation writing it removes again: not waited for on the disk.
    bool workFile = false;
    // A text the code page cannot hold: by default the whole file is written in UTF-8
    // instead, and its .cpg says so. With `keepEncoding` the file keeps `encoding` and each
    // character the code page lacks is written as "?": a table that takes the place of
    // another beside that table's own .cpg (a layer's table joined by a link) must keep it.
    bool keepEncoding = false;
    // A table written back over its own file keeps its code page and its bytes: a text the
    // page cannot hold is refused (the field, the record and the value named), and the file
    // stays as it was.
    bool refuseOtherEncoding = false;
};

// Raises the error a write of the dBase file `path` would meet for its place: a missing
// folder, a read-only file, folder or .cpg.
void CheckDbfWritable(const QString& path);

// A record of `fields` whose every value is missing, as other programs write it: stars for
// a number, zeros for a date, blanks for the rest; the deletion flag blank.
QByteArray DbfEmptyRecord(const QList<DbfField>& fields);

// The header of a dBase III file of `records` records with `fields` (names of at most ten
// characters) in code page `encoding`; too many fields or too long a record raise the
// write error for `path`.
QByteArray DbfHeaderBytes(const QList<DbfField>& fields, quint32 records, const QString& encoding,
                          const QString& path);

// Writes a dBase file in one step, its records as they come: the header at once, whole
// records with write(), and commit() puts the file in place with the .cpg that names
// `encoding`. Until then the old file stays as it was.
class DbfFileWriter {
public:
    DbfFileWriter(const QString& path, const QByteArray& header, const QString& encoding,
                  bool workFile = false);
    ~DbfFileWriter();
    DbfFileWriter(const DbfFileWriter&) = delete;
    DbfFileWriter& operator=(const DbfFileWriter&) = delete;
    void write(const char* records, qint64 bytes);
    // The file is to take another table's place, whose own .cpg stays: the .cpg written
    // beside it is removed with the swap, and need not reach the disk before it.
    void setCompanionWorkFile(bool work) { companionWork_ = work; }
    // The header's count of records, for a writer that knows it only once they are written.
    void setRecordCount(quint32 records);
    void commit();

private:
    QString path_;
    QString encoding_;
    bool workFile_;
    bool companionWork_ = false;
    std::unique_ptr<base::AtomicFile> out_;
};

// --- records written from the program's fields ---------------------------------------------

// What the values must say of a field's width.
enum class DbfMeasure { None, Length, Range };
// Settles what field `f`'s type decides of its width, and says what is left to the values:
// the longest text, or the range of the numbers. A binary field cannot be written.
DbfMeasure DbfFixedWidth(FieldDef& f);
// The width of field `f` from its longest text (in the file's units) or its numbers' range.
// A memo takes at most 254, and 254 when it holds no text.
void DbfWidthFromValues(FieldDef& f, int longest, double lo, double hi);

// Where the fields of a record stand, and their descriptors.
struct DbfRecordLayout {
    QList<DbfField> described;
    QList<int> offsets;
    int recordLength = 1;
};
// A field's name as a descriptor holds it: a name longer than 11 bytes is cut to 10
// characters, where other programs cut it.
QString DbfStoredName(const QString& name);
// Cuts the names of `fields` to what dBase holds (a name then met twice is refused) and
// places the fields.
DbfRecordLayout DbfLayoutOf(QList<FieldDef>& fields);

// True when code page `page` (named `encoding`) holds every character of UTF-8 `text`.
bool DbfEncodable(CodePage page, const QByteArray& encoding, const char* text, int bytes,
                  std::string& scratch);

// UTF-8 `text` in code page `page` (named `encoding`), in `out`, each character the page
// lacks as "?"; false when a character was lost so.
bool DbfEncodeText(CodePage page, const QByteArray& encoding, const char* text, int bytes,
                   std::string& out);

// Raised by a write that meets a text its code page cannot hold: the file is then written
// in UTF-8 instead, so that no character is lost.
struct DbfNeedsUtf8 {};

// A value of field `f` in a record at `at`, whose bytes are blank: a value that does not fit
// raises 3163 (text) or 3349 (number) naming table `table`, one that is no value of the
// field's type a type mismatch.

// A missing value, as other programs write it: zeros for a date, stars for a number.
void PutDbfMissing(char* at, const FieldDef& f);
// UTF-8 `text` in code page `page`; DbfNeedsUtf8 when the page cannot hold it, or with
// `substitute` each character the page lacks as "?".
void PutDbfText(char* at, const char* text, int bytes, const FieldDef& f, CodePage page,
                const QByteArray& encoding, const QString& table, std::string& scratch,
                bool substitute = false);
// The same into a field that takes the start of a text too long for it (a memo written as
// text): true when the text was cut, at a character's start.
bool PutDbfTextCut(char* at, const char* text, int bytes, const FieldDef& f, CodePage page,
                   const QByteArray& encoding, std::string& scratch, bool substitute = false);
inline void PutDbfLogical(char* at, bool value) {
    at[0] = value ? 'T' : 'F';
}
// An ISO date "YYYY-MM-DD" of a real day: YYYYMMDD, or MM/DD/YYYY in a field 10 wide; a
// field of another width holds none (3163).
void PutDbfDate(char* at, const char* text, int bytes, const FieldDef& f, const QString& table);
void PutDbfInteger(char* at, qint64 value, const FieldDef& f, const QString& table);
void PutDbfReal(char* at, double value, const FieldDef& f, const QString& table);

} // namespace pdv::data
