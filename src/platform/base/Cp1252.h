#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace pdv::base {

// Settings and project files are 8-bit Windows-1252 text. Qt 6.4 has no built-in codec for
// it, so the conversion is ours: 0x00-0x7F and 0xA0-0xFF are Latin-1, 0x80-0x9F follow the
// Windows table. The five bytes the table leaves undefined map to U+0081, U+008D, U+008F,
// U+0090 and U+009D and back, as Windows converts them, so any byte string round-trips.
QString DecodeCp1252(QByteArrayView bytes);

// Characters that Windows-1252 cannot hold become '?' (one per character, surrogate pairs
// included).
QByteArray EncodeCp1252(QStringView text);

// True when every character of `text` survives EncodeCp1252 unchanged.
bool IsCp1252Encodable(QStringView text);

// The characters of `text` that Windows-1252 has not, each once, in the order they come; a
// character beyond the basic plane is one character, two code units long.
QStringList CharactersNotInCp1252(const QString& text);

} // namespace pdv::base
