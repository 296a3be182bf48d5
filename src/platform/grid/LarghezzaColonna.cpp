#include "platform/grid/LarghezzaColonna.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QLocale>
#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "platform/grid/RecordsetModel.h"
#include "platform/base/AppPath.h"

namespace pdv::grid {
namespace {

// The advances of the characters a table mostly holds (Latin, with its accents), in one
// font, and the widest advance any character of the font may have. The printable ASCII ones
// are taken at once; the others the first time a text holds them, since taking one loads its glyph,
// which the first table a program shows would otherwise pay for hundreds of letters it
// never shows.
class Anticipi {
public:
    static constexpr int kCaratteri = 0x250;

    explicit Anticipi(const QFont& font) : metrics_(font) {
        avanzo_.fill(-1);
        // Printable ASCII only: a control character has no glyph of its own, and looking for
        // one loads the fallback fonts.
        for (int c = 0x20; c < 0x7F; ++c)
            ascii = std::max(ascii, di(char16_t(c)));
        // A character beyond ASCII may be wider than any in it, but not than the widest
        // glyph of the font (a pixel more for the hinting of its advance) nor than a square
        // of its height.
        massimo = std::max({ascii, metrics_.maxWidth() + 1, metrics_.height()});
        for (char16_t c = u'0'; c <= u'9'; ++c)
            cifra = std::max(cifra, di(c));
        cifreUguali = cifreComeTesti();
    }

    // The advance of `c`, below kCaratteri.
    double di(char16_t c) const {
        float& known = avanzo_[c];
        if (known < 0)
            known = float(metrics_.horizontalAdvance(QChar(c)));
        return known;
    }

    double massimo = 0;
    double ascii = 0; // the widest advance of an ASCII character
    double cifra = 0; // the widest advance of a digit
    // Digits all as wide: texts that differ only in their digits ("001001", "Comune 1000",
    // "12,5" and "37,2") are as wide, and one of them is measured for all.
    bool cifreUguali = true;

private:
    // Whether every digit takes the same room in a text, measured on texts as the grid draws
    // them: a font may kern a pair ("11", "1,") where its texts are shaped, so that equal
    // advances alone do not make texts of one shape as wide. Each digit is measured beside
    // every digit and beside what stands next to digits in numbers and codes.
    bool cifreComeTesti() const {
        const QString accanto = QStringLiteral("0123456789 .,-+/:") + UserLocale().decimalPoint() +
                                UserLocale().groupSeparator() + UserLocale().negativeSign();
        const auto coppia = [this](QChar a, QChar b) {
            const QChar both[2] = {a, b};
            return metrics_.horizontalAdvance(QString(both, 2));
        };
        for (const QChar x : accanto) {
            const double prima0 = coppia(QLatin1Char('0'), x);
            const double dopo0 = coppia(x, QLatin1Char('0'));
            for (char16_t d = u'1'; d <= u'9'; ++d)
                if (di(d) != di(u'0') || coppia(QChar(d), x) != prima0 ||
                    coppia(x, QChar(d)) != dopo0)
                    return false;
        }
        return true;
    }

    QFontMetricsF metrics_;
    mutable std::array<float, kCaratteri> avanzo_{};
};

const Anticipi& anticipiDi(const QFont& font) {
    static QHash<QString, std::shared_ptr<const Anticipi>> perFont;
    const QString key = font.key();
    if (const auto found = perFont.constFind(key); found != perFont.constEnd())
        return **found;
    return *perFont.insert(key, std::make_shared<const Anticipi>(font)).value();
}

// `text` with every digit a "0": one key for the texts that differ only in their digits.
QString formaCifre(QString text) {
    for (QChar& c : text)
        if (c >= QLatin1Char('1') && c <= QLatin1Char('9'))
            c = QLatin1Char('0');
    return text;
}

// The sum of the advances of the characters of `text`, or infinity when one of them is not
// in the table: the kerning of the whole text moves it by little.
double stima(const Anticipi& a, const QString& text) {
    double sum = 0;
    for (const QChar c : text) {
        if (c.unicode() >= Anticipi::kCaratteri)
            return std::numeric_limits<double>::infinity();
        sum += a.di(c.unicode());
    }
    return sum;
}

// Row positions sorted by their key, largest first (a counting sort: keys run from 0 to
// `top`); rows whose key is at most `below` are left out.
std::vector<long> perChiaveDecrescente(const std::vector<int>& keys, int top, int below = -1) {
    if (top <= below)
        return {};
    below = std::max(below, -1);
    std::vector<long> counts(size_t(top - below) + 1, 0);
    for (const int k : keys)
        if (k > below)
            ++counts[size_t(top - k) + 1];
    for (size_t i = 1; i < counts.size(); ++i)
        counts[i] += counts[i - 1];
    std::vector<long> order(size_t(counts.back()));
    for (size_t r = 0; r < keys.size(); ++r)
        if (const int k = keys[r]; k > below)
            order[size_t(counts[size_t(top - k)]++)] = long(r);
    return order;
}

// Digits before the point of a whole number below 10^15.
int cifre(double a) {
    static constexpr double kPotenze[] = {1e1, 1e2,  1e3,  1e4,  1e5,  1e6,  1e7, 1e8,
                                          1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    int d = 1;
    while (d <= 15 && a >= kPotenze[d - 1])
        ++d;
    return d;
}

bool intero(data::FieldType type) {
    return type == data::FieldType::Byte || type == data::FieldType::Integer ||
           type == data::FieldType::Long;
}

// The most characters the grid's text of the number `v` can have, and whether it has a
// decimal separator and a sign among them. The grid writes at most 15 significant digits, an
// exponent from 10^15 up or below 10^-4; `decimali` > 0 is the field's number of decimals,
// trusted for a value that is exactly a number of that many decimals.
struct Forma {
    int caratteri = 0;
    bool separatore = false;
    bool segno = false;
    bool esponente = false;
};

Forma formaDi(double v, bool interi, int decimali, double potenza) {
    Forma f;
    f.segno = std::signbit(v);
    const double a = std::fabs(v);
    if (!std::isfinite(v)) {
        f.caratteri = 4;
        f.esponente = true; // letters, as an exponent's
    } else if (a == 0) {
        f.caratteri = 1;
    } else if (interi || (a < 1e15 && a == std::floor(a))) {
        f.caratteri = a < 1e15 ? cifre(a) : 21;
        f.esponente = !interi && a >= 1e15;
    } else if (a >= 1e15 || a < 1e-4) {
        f.caratteri = 21; // d,dddddddddddddde-308
        f.separatore = f.esponente = true;
    } else {
        const int prima = a < 1 ? 1 : cifre(std::floor(a));
        int dopo = a < 1 ? 4 + 15 : 15 - prima;
        if (decimali > 0 && decimali <= 15 && std::round(v * potenza) / potenza == v) {
            dopo = std::min(dopo, decimali);
        } else {
            // The fewest decimals that give the value back are the ones the grid writes: the
            // value is then the double nearest to that decimal, whose 15 significant digits
            // are those decimals and trailing zeros, which are not written. A value no such
            // decimal gives back keeps the bound of 15 digits.
            static constexpr double kDieci[] = {1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                                1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14,
                                                1e15, 1e16, 1e17, 1e18, 1e19};
            for (int k = 1; k < dopo; ++k) {
                const double p = kDieci[k - 1];
                if (std::round(a * p) / p == a) {
                    dopo = k;
                    break;
                }
            }
        }
        f.caratteri = prima + 1 + std::max(dopo, 1);
        f.separatore = true;
    }
    f.caratteri += f.segno ? 1 : 0;
    return f;
}

} // namespace

int LarghezzaMassima(const RecordsetModel& model, int column, const QFont& font, int floor) {
    const data::Recordset* rs = model.recordset();
    if (!rs || column < 0 || column >= rs->fieldCount())
        return -1;
    const long n = rs->recordCount();
    const data::FieldType type = rs->field(column).type;
    const QFontMetrics metrics(font);
    const auto testo = [&](long r) { return model.data(model.index(int(r), column)).toString(); };

    // Yes/no columns show one of two words.
    if (size_t(column) < model.yesNo.size() && model.yesNo[size_t(column)]) {
        std::vector<qsizetype> lengths;
        rs->textLengthsOf(column, lengths);
        if (std::all_of(lengths.begin(), lengths.end(), [](qsizetype l) { return l < 0; }))
            return -1;
        return std::max(metrics.horizontalAdvance(QStringLiteral("Sì")),
                        metrics.horizontalAdvance(QStringLiteral("No")));
    }

    int widest = -1;
    QHash<QString, int> misurati; // each text measured once
    const auto misura = [&](const QString& key, const QString& text) {
        auto found = misurati.constFind(key);
        if (found == misurati.constEnd())
            found = misurati.insert(key, metrics.horizontalAdvance(text));
        widest = std::max(widest, *found);
    };
    const auto soglia = [&] { return double(std::max(floor, widest)); };

    if (CampoNumerico(type)) {
        std::vector<double> values;
        std::vector<char> present;
        rs->numbersOf(column, values, present);
        const bool interi = intero(type);
        const int decimali = rs->field(column).decimals;
        const double potenza = std::pow(10.0, std::clamp(decimali, 0, 15));
        std::vector<Forma> forme(static_cast<size_t>(n));
        std::vector<int> chiavi(static_cast<size_t>(n), -1);
        constexpr int kMassimo = 25;
        for (long r = 0; r < n; ++r) {
            if (!present[size_t(r)])
                continue;
            forme[size_t(r)] = formaDi(values[size_t(r)], interi, decimali, potenza);
            chiavi[size_t(r)] = std::min(forme[size_t(r)].caratteri, kMassimo);
        }
        const std::vector<long> order = perChiaveDecrescente(chiavi, kMassimo);
        if (order.empty())
            return -1;
        // The widest advance of a digit, of the separator, of the sign and of any character
        // a number may show.
        const Anticipi& a = anticipiDi(font);
        const double cifra = a.cifra;
        const bool cifreUguali = a.cifreUguali;
        const QFontMetricsF f(font);
        const QLocale& loc = UserLocale();
        const double separatore = f.horizontalAdvance(loc.decimalPoint());
        const double segno = f.horizontalAdvance(loc.negativeSign());
        double qualsiasi = std::max({cifra, separatore, segno});
        for (const char16_t c : u"e+-infaINFA")
            if (c)
                qualsiasi = std::max(qualsiasi, a.di(c));
        widest = 0;
        // With digits all as wide, a number without an exponent is as wide as its bound: one
        // measured number stands for every one whose bound is no larger.
        double misuratoFinoA = -1;
        for (const long r : order) {
            const Forma& forma = forme[size_t(r)];
            if (forma.caratteri * qualsiasi <= soglia())
                break; // every row left has as few characters or fewer
            double limite = forma.caratteri * qualsiasi;
            if (!forma.esponente)
                limite = (forma.segno ? segno : 0) + (forma.separatore ? separatore : 0) +
                         (forma.caratteri - forma.segno - forma.separatore) * cifra;
            // Digits are set without kerning: the text is no wider than the sum of its
            // characters' advances.
            if (std::ceil(limite - 1e-6) <= soglia())
                continue;
            if (cifreUguali && !forma.esponente && limite <= misuratoFinoA)
                continue;
            const QString text = testo(r);
            if (!cifreUguali) {
                misura(text, text);
                continue;
            }
            if (!forma.esponente)
                misuratoFinoA = std::max(misuratoFinoA, limite);
            // Digits all as wide: numbers of one shape are as wide.
            misura(formaCifre(text), text);
        }
        return widest;
    }

    const Anticipi& a = anticipiDi(font);
    const bool cifreUguali = a.cifreUguali;
    // Each row's bound in pixels. A text of ASCII characters is no wider than as many of the
    // widest of them (codes and most names are such texts, and are then not made at all),
    // any other than as many of the widest glyph of the font. Where that passes the floor, an
    // ASCII text the rows hold as bytes is bounded by the sum of its characters' advances,
    // taken from its bytes.
    const auto perLunghezza = [&](qsizetype length, bool plain) {
        return int(std::ceil(double(length) * (plain ? a.ascii * 1.08 : a.massimo))) + 2;
    };
    // Each row's key, its bound in pixels, and what it costs nothing to know of it: `limiti`
    // holds the key itself, or for an ASCII text wider than the floor by its length that
    // bound by its length, above the key, which the sum of its advances then gives.
    std::vector<int> limiti;
    std::vector<char> perSomma; // the row's key is the sum of its advances, not yet taken
    int top = -1;
    std::vector<std::string_view> ascii;
    if (rs->asciiTextsOf(column, ascii)) {
        // Only the values the rows do not give as bytes are made.
        limiti.assign(ascii.size(), -1);
        perSomma.assign(ascii.size(), 0);
        std::vector<int> perLunghezze; // the bound of each length, worked out once
        for (size_t r = 0; r < ascii.size(); ++r) {
            const std::string_view t = ascii[r];
            int key = -1;
            if (!t.empty()) {
                const size_t length = t.size();
                if (length < 4096) {
                    if (perLunghezze.size() <= length)
                        perLunghezze.resize(length + 1, -1);
                    int& known = perLunghezze[length];
                    if (known < 0)
                        known = perLunghezza(qsizetype(length), true);
                    key = known;
                } else {
                    key = perLunghezza(qsizetype(length), true);
                }
                // A text no wider than the floor by its length is not told apart from others.
                perSomma[r] = key > floor;
            } else if (!t.data()) {
                if (const qsizetype length = rs->at(long(r), column).toString().size(); length > 0)
                    key = perLunghezza(length, false);
            }
            limiti[r] = key;
            top = std::max(top, key);
        }
    } else {
        std::vector<qsizetype> lengths;
        std::vector<char> plain;
        rs->textLengthsOf(column, lengths, &plain);
        limiti.assign(lengths.size(), -1);
        for (size_t r = 0; r < lengths.size(); ++r) {
            if (lengths[r] < 0)
                continue;
            limiti[r] = perLunghezza(lengths[r], plain[r] != 0);
            top = std::max(top, limiti[r]);
        }
    }
    if (top < 0)
        return -1;
    const auto chiave = [&](long r) {
        if (perSomma.empty() || !perSomma[size_t(r)])
            return limiti[size_t(r)];
        double sum = 0;
        for (const char c : ascii[size_t(r)])
            sum += a.di(char16_t(static_cast<unsigned char>(c)));
        return int(std::ceil(sum * 1.08)) + 2;
    };
    // The rows by their key, largest first, a key the same taken in the order of the rows;
    // texts no wider than the floor are never measured and left out. The keys are taken as
    // the rows come by their bounds: a row is next when no row not yet taken can pass it, so
    // the rows whose bounds never pass the widest text found are never summed.
    const std::vector<long> perLimite = perChiaveDecrescente(limiti, top, floor);
    struct Prossima {
        int key;
        long row;
        bool operator<(const Prossima& o) const {
            return key != o.key ? key < o.key : row > o.row; // the heap's top: this order's first
        }
    };
    std::vector<Prossima> presi; // a heap
    size_t dopo = 0;             // the next row of perLimite not yet taken
    widest = 0;
    std::unordered_set<std::string> forme; // the shapes of the ASCII texts measured
    for (;;) {
        const int limite = dopo < perLimite.size() ? limiti[size_t(perLimite[dopo])]
                                                   : std::numeric_limits<int>::min();
        if (presi.empty() || presi.front().key <= limite) {
            if (dopo == perLimite.size() || limite <= soglia())
                break; // every row left is no wider than the widest found
            presi.push_back({chiave(perLimite[dopo]), perLimite[dopo]});
            std::push_heap(presi.begin(), presi.end());
            ++dopo;
            continue;
        }
        std::pop_heap(presi.begin(), presi.end());
        const Prossima next = presi.back();
        presi.pop_back();
        const long r = next.row;
        if (next.key <= soglia())
            break; // no text left can be wider
        if (!ascii.empty() && !ascii[size_t(r)].empty()) {
            std::string forma(ascii[size_t(r)]);
            if (cifreUguali)
                for (char& c : forma)
                    if (c >= '1' && c <= '9')
                        c = '0';
            if (!forme.insert(std::move(forma)).second)
                continue; // as wide as one measured
            const QString text =
                QString::fromLatin1(ascii[size_t(r)].data(), qsizetype(ascii[size_t(r)].size()));
            misura(text, text);
            continue;
        }
        const QString text = testo(r);
        // A text of common characters whose advances add up to well below the widest is not
        // measured whole: kerning and rounding never take it that far.
        const double s = stima(a, text);
        if (std::isfinite(s) && s * 1.08 + 2 <= soglia())
            continue;
        if (!cifreUguali) {
            misura(text, text);
            continue;
        }
        misura(formaCifre(text), text);
    }
    return widest;
}

} // namespace pdv::grid
