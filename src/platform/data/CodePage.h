#pragma once

#include <QString>
#include <string>

namespace pdv::data {

// The code pages that dBase files of this program use, converted here without a call into
// iconv per value: Windows-1252 (the default), ISO-8859-1 and UTF-8. Other code pages go
// through GDAL's conversion.
enum class CodePage { Windows1252, Latin1, Utf8, Other };

CodePage CodePageOf(const QString& encoding);

// Appends the UTF-8 form of `bytes` (`length` bytes in `page`) to `out`.
void DecodeToUtf8(CodePage page, const char* bytes, int length, std::string& out);

// Appends the `page` form of UTF-8 `text` to `out`; a character the code page lacks
// becomes '?'.
void EncodeFromUtf8(CodePage page, const char* text, int length, std::string& out);

// Appends `text` as UTF-8 to `out`; text that is all ASCII is copied without Qt's codec.
void AppendUtf8(const QString& text, std::string& out);

// True when `bytes` holds only ASCII, which every code page here writes alike.
bool IsAscii(const char* bytes, int length);

} // namespace pdv::data
