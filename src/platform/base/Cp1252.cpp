#include "platform/base/Cp1252.h"

#include <QStringList>

#include <array>

namespace pdv::base {
namespace {

// Byte for one UTF-16 code unit, or -1 when Windows-1252 has none.
int byteFor(char16_t u) {
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF))
        return u;
    for (int i = 0; i < 32; ++i) {
        if (kCp1252High[i] == u)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

QString DecodeCp1252(QByteArrayView bytes) {
    // Latin-1 is Windows-1252 but for 0x80-0x9F: Qt's fast conversion does the rest.
    QString out = QString::fromLatin1(bytes);
    QChar* dst = nullptr;
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b >= 0x80 && b <= 0x9F) {
            if (!dst)
                dst = out.data();
            dst[i] = QChar(kCp1252High[b - 0x80]);
        }
    }
    return out;
}

QByteArray EncodeCp1252(QStringView text) {
    QByteArray out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (QChar::isHighSurrogate(u) && i + 1 < text.size() &&
            QChar::isLowSurrogate(text[i + 1].unicode())) {
            ++i; // one character, one '?'
            out.append('?');
            continue;
        }
        const int b = byteFor(u);
        out.append(b < 0 ? '?' : static_cast<char>(b));
    }
    return out;
}

bool IsCp1252Encodable(QStringView text) {
    for (QChar c : text) {
        if (byteFor(c.unicode()) < 0)
            return false;
    }
    return true;
}

QStringList CharactersNotInCp1252(const QString& text) {
    QStringList out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const qsizetype n =
            text.at(i).isHighSurrogate() && i + 1 < text.size() && text.at(i + 1).isLowSurrogate()
                ? 2
                : 1;
        const QString c = text.mid(i, n);
        i += n - 1;
        if (!IsCp1252Encodable(c) && !out.contains(c))
            out << c;
    }
    return out;
}

} // namespace pdv::base
