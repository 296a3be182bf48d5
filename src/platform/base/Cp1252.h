#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <array>

namespace pdv::base {

// Code points of the bytes 0x80-0x9F of Windows-1252; the five undefined bytes keep their
// own value. The settings files and the dBase files of this program read them alike.
inline constexpr std::array<char16_t, 32> kCp1252High = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80-87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88-8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90-97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98-9F
};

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
