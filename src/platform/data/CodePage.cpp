#include "platform/data/CodePage.h"

#include "platform/base/Cp1252.h"

namespace pdv::data {
namespace {

void appendUtf8(char32_t c, std::string& out) {
    if (c < 0x80) {
        out += char(c);
    } else if (c < 0x800) {
        out += char(0xC0 | (c >> 6));
        out += char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += char(0xE0 | (c >> 12));
        out += char(0x80 | ((c >> 6) & 0x3F));
        out += char(0x80 | (c & 0x3F));
    } else {
        out += char(0xF0 | (c >> 18));
        out += char(0x80 | ((c >> 12) & 0x3F));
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
        if (base::kCp1252High[i] == c)
            return char(0x80 + i);
    }
    return '?';
}

constexpr char32_t kReplacement = 0xFFFD;

// The length of the well-formed UTF-8 sequence at `at` (of `left` bytes) and its code
// point, or 0 when the byte there starts none: a stray or overlong form, a surrogate, a
// code point past U+10FFFF, or a sequence cut short, whatever follows it.
int utf8Sequence(const unsigned char* at, int left, char32_t& c) {
    const unsigned char b = at[0];
    if (b < 0x80) {
        c = b;
        return 1;
    }
    int length = 0;
    unsigned char low = 0x80, high = 0xBF; // the range of the second byte
    if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
        if (b == 0xE0)
            low = 0xA0;
        else if (b == 0xED)
            high = 0x9F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
        if (b == 0xF0)
            low = 0x90;
        else if (b == 0xF4)
            high = 0x8F;
    } else {
        return 0;
    }
    if (left < length)
        return 0;
    for (int k = 1; k < length; ++k) {
        const unsigned char next = at[k];
        if (k == 1 ? (next < low || next > high) : (next & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (next & 0x3F);
    }
    return length;
}

// True when `bytes` is valid UTF-8 whose every character beyond ASCII passes `accept`.
template <class Accept> bool everyCharacter(const char* bytes, int length, Accept accept) {
    const auto* at = reinterpret_cast<const unsigned char*>(bytes);
    for (int i = 0; i < length;) {
        if (at[i] < 0x80) {
            ++i;
            continue;
        }
        char32_t c = 0;
        const int n = utf8Sequence(at + i, length - i, c);
        if (n == 0 || !accept(c))
            return false;
        i += n;
    }
    return true;
}

} // namespace

bool IsValidUtf8(const char* bytes, int length) {
    return everyCharacter(bytes, length, [](char32_t) { return true; });
}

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

void AppendUtf8(QStringView text, std::string& out) {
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
    const size_t at = out.size();
    out.resize(at + size_t(n));
    char* to = out.data() + at;
    for (qsizetype i = 0; i < n; ++i)
        to[i] = char(s[i].unicode());
}

void DecodeToUtf8(CodePage page, const char* bytes, int length, std::string& out) {
    if (page == CodePage::Utf8) {
        // Each byte that starts no well-formed sequence is one replacement character, and
        // the byte after it is read afresh: a wrong .cpg costs the odd letter, not the text.
        const auto* at = reinterpret_cast<const unsigned char*>(bytes);
        for (int i = 0; i < length;) {
            char32_t c = 0;
            const int n = utf8Sequence(at + i, length - i, c);
            if (n == 0) {
                appendUtf8(kReplacement, out);
                ++i;
            } else {
                out.append(bytes + i, size_t(n));
                i += n;
            }
        }
        return;
    }
    for (int i = 0; i < length; ++i) {
        const auto b = static_cast<unsigned char>(bytes[i]);
        if (b < 0x80)
            out += char(b);
        else if (page == CodePage::Windows1252 && b < 0xA0)
            appendUtf8(base::kCp1252High[b - 0x80], out);
        else
            appendUtf8(b, out);
    }
}

bool EncodeFromUtf8(CodePage page, const char* text, int length, std::string& out) {
    bool whole = true;
    const auto* at = reinterpret_cast<const unsigned char*>(text);
    if (page == CodePage::Utf8) {
        if (IsValidUtf8(text, length)) {
            out.append(text, size_t(length));
            return true;
        }
        DecodeToUtf8(page, text, length, out);
        return false;
    }
    for (int i = 0; i < length;) {
        char32_t c = 0;
        const int n = utf8Sequence(at + i, length - i, c);
        if (n == 0) {
            out += '?';
            whole = false;
            ++i;
            continue;
        }
        i += n;
        const char b = byteFor(page, c);
        if (b == '?' && c != U'?')
            whole = false;
        out += b;
    }
    return whole;
}

bool CanEncode(CodePage page, const char* text, int length) {
    if (page == CodePage::Utf8)
        return true;
    return everyCharacter(text, length, [page](char32_t c) { return byteFor(page, c) != '?'; });
}

} // namespace pdv::data
