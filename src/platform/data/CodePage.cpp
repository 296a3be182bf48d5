#include "platform/data/CodePage.h"

namespace pdv::data {
namespace {

// Windows-1252 0x80..0x9F; the five unassigned bytes keep their C1 code points.
constexpr char16_t kHigh1252[32] = {0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
                                    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F,
                                    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
                                    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    }
}

char byteFor(CodePage page, char32_t c) {
    if (c < 0x80)
        return char(c);
    if (page == CodePage::Latin1)
        return c <= 0xFF ? char(c) : '?';
    if (c >= 0xA0 && c <= 0xFF)
        return char(c);
    for (int i = 0; i < 32; ++i) {
        if (kHigh1252[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

} // namespace

CodePage CodePageOf(const QString& encoding) {
    const QString e = encoding.toUpper();
    if (e == QLatin1String("CP1252"))
        return CodePage::Windows1252;
    if (e == QLatin1String("ISO-8859-1"))
        return CodePage::Latin1;
    if (e == QLatin1String("UTF-8"))
        return CodePage::Utf8;
    return CodePage::Other;
}

void AppendUtf8(const QString& text, std::string& out) {
    const QChar* s = text.constData();
    const qsizetype n = text.size();
    qsizetype ascii = 0;
    while (ascii < n && s[ascii].unicode() < 0x80)
        ++ascii;
    if (ascii < n) {
        const QByteArray bytes = text.toUtf8();
        out.append(bytes.constData(), size_t(bytes.size()));
        return;
    }
    out.reserve(out.size() + size_t(n));
    for (qsizetype i = 0; i < n; ++i)
        out.push_back(char(s[i].unicode()));
}

bool IsAscii(const char* bytes, int length) {
    for (int i = 0; i < length; ++i) {
        if (static_cast<unsigned char>(bytes[i]) >= 0x80)
            return false;
    }
    return true;
}

void DecodeToUtf8(CodePage page, const char* bytes, int length, std::string& out) {
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80 || page == CodePage::Utf8)
            out += char(b);
        else if (page == CodePage::Windows1252 && b < 0xA0)
            appendUtf8(kHigh1252[b - 0x80], out);
        else
            appendUtf8(b, out);
    }
}

void EncodeFromUtf8(CodePage page, const char* text, int length, std::string& out) {
    if (page == CodePage::Utf8) {
        out.append(text, size_t(length));
        return;
    }
    for (int i = 0; i < length;) {
        const auto b = static_cast<unsigned char>(text[i]);
        char32_t c = b;
        int extra = 0;
        if (b >= 0xF0) {
            c = b & 0x07;
            extra = 3;
        } else if (b >= 0xE0) {
            c = b & 0x0F;
            extra = 2;
        } else if (b >= 0xC0) {
            c = b & 0x1F;
            extra = 1;
        }
        ++i;
        for (; extra > 0 && i < length; --extra, ++i)
            c = (c << 6) | (static_cast<unsigned char>(text[i]) & 0x3F);
        out += byteFor(page, c);
    }
}

} // namespace pdv::data
