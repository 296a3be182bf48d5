#pragma once

#include <QString>
#include <QStringView>
#include <string>

#include "platform/base/Ascii.h"

namespace pdv::data {

// The code pages that dBase files of this program use, converted here without a call into
// iconv per value: Windows-1252 (the default), ISO-8859-1 and UTF-8. Other code pages go
// through GDAL's conversion.
enum class CodePage { Windows1252, Latin1, Utf8, Other };

CodePage CodePageOf(const QString& encoding);

// Appends the UTF-8 form of `bytes` (`length` bytes in `page`) to `out`. In UTF-8 every
// continuation byte is checked: a byte that starts no well-formed sequence becomes one
// U+FFFD and the next byte is read afresh.
void DecodeToUtf8(CodePage page, const char* bytes, int length, std::string& out);

// Appends the `page` form of UTF-8 `text` to `out`; a character the code page lacks
// becomes '?'. False when some character was lost that way.
bool EncodeFromUtf8(CodePage page, const char* text, int length, std::string& out);

// True when code page `page` holds every character of UTF-8 `text` (Other: never asked).
bool CanEncode(CodePage page, const char* text, int length);

// True when `bytes` is well-formed UTF-8.
bool IsValidUtf8(const char* bytes, int length);

// Appends `text` as UTF-8 to `out`; text that is all ASCII is copied without Qt's codec.
void AppendUtf8(QStringView text, std::string& out);

using base::IsAscii;

} // namespace pdv::data
