#pragma once

#include <QAnyStringView>
#include <QFontMetricsF>
#include <QLatin1StringView>
#include <QStringView>
#include <array>
#include <type_traits>
#include <utility>
#include <vector>

#include "platform/preview/PreviewDocument.h"
#include "platform/preview/ReportData.h"

namespace pdv::preview {

// Widths of texts in one font, as MeasureTwips gives them, from the advances of their
// characters: a report measures every cell of thousands of rows, and the font draws without
// kerning, so a text's width is the sum of its characters'. Texts with characters that
// combine or pair up are measured whole.
class Measurer {
public:
    explicit Measurer(const TextFont& font)
        : metrics_(MetricsTwips(font)), line_(metrics_.lineSpacing()) {
        latin_.fill(-1);
    }
    double width(QStringView text) {
        if (!known(text.utf16(), text.size()))
            return metrics_.horizontalAdvance(text.toString());
        return sum(text.utf16(), text.size());
    }
    double width(QLatin1StringView text) {
        known(text.data(), text.size()); // Latin-1 is all below U+0300
        return sum(text.data(), text.size());
    }
    double width(const QString& text) { return width(QStringView(text)); }
    double width(QAnyStringView text) {
        return text.visit([this](auto view) -> double {
            if constexpr (std::is_same_v<decltype(view), QUtf8StringView>)
                return width(QStringView(view.toString()));
            else
                return width(view);
        });
    }
    // The same, and the width of the text's widest word (words parted by blanks and new
    // lines) into `word`, measured as the wrapping measures a word that begins a line.
    double width(QStringView text, double& word) {
        if (!known(text.utf16(), text.size()))
            return wholeWords(text, word);
        return sumWords(text.utf16(), text.size(), word);
    }
    double width(QLatin1StringView text, double& word) {
        known(text.data(), text.size());
        return sumWords(text.data(), text.size(), word);
    }
    // Looks the advances of the characters marked in `seen` up; then summed() measures
    // texts of them without calling on the font, and from several threads at once.
    void lookUp(const std::array<bool, 0x300>& seen) {
        for (std::size_t u = 0; u < seen.size(); ++u)
            if (seen[u] && latin_[u] < 0)
                latin_[u] = metrics_.horizontalAdvance(QChar(char16_t(u)));
    }
    // width(text, word) of a text of characters looked up.
    double summed(QLatin1StringView text, double& word) const {
        return sumWords(text.data(), text.size(), word);
    }
    double summed(QStringView text, double& word) const {
        return sumWords(text.utf16(), text.size(), word);
    }
    // The advance of a character below U+0300.
    double advance(QChar ch) {
        double& a = latin_[ch.unicode()];
        if (a < 0)
            a = metrics_.horizontalAdvance(ch);
        return a;
    }
    // Whether width() sums the text's characters one by one.
    bool latin(QStringView text) const {
        return std::all_of(text.cbegin(), text.cend(),
                           [this](QChar ch) { return ch.unicode() < latin_.size(); });
    }
    double line() const { return line_; }

private:
    static char16_t unit(char ch) { return char16_t(uchar(ch)); }
    static char16_t unit(char16_t ch) { return ch; }
    // Whether the text's characters are all below U+0300, their advances then looked up:
    // the sums below then run without a call in their way.
    template <typename Ch> bool known(const Ch* text, qsizetype length) {
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t u = unit(text[i]);
            if (u >= latin_.size())
                return false;
            if (latin_[u] < 0)
                latin_[u] = metrics_.horizontalAdvance(QChar(u));
        }
        return true;
    }
    template <typename Ch> double sum(const Ch* text, qsizetype length) const {
        double w = 0;
        for (qsizetype i = 0; i < length; ++i)
            w += latin_[unit(text[i])];
        return w;
    }
    template <typename Ch> double sumWords(const Ch* text, qsizetype length, double& word) const {
        double w = 0, current = 0, widest = 0;
        for (qsizetype i = 0; i < length; ++i) {
            const char16_t u = unit(text[i]);
            const double a = latin_[u];
            w += a;
            if (u == u' ' || u == u'\n') {
                widest = std::max(widest, current);
                current = 0;
            } else {
                current += a;
            }
        }
        word = std::max(widest, current);
        return w;
    }
    // Text with characters that combine or pair up: it and each of its words measured whole.
    double wholeWords(QStringView text, double& word) {
        word = 0;
        for (const QStringView line : text.split(QLatin1Char('\n')))
            for (const QStringView w : line.split(QLatin1Char(' '), Qt::SkipEmptyParts))
                word = std::max(word, width(w));
        return metrics_.horizontalAdvance(text.toString());
    }

    QFontMetricsF metrics_;
    double line_;
    std::array<double, 0x300> latin_{}; // Latin letters, without combining marks
};

// What the cells of a report hold, the same in whatever type they are measured.
struct CellChars {
    std::array<bool, 0x300> seen{}; // the characters below U+0300
    // Cells with characters that combine or pair up, measured whole: (row, column).
    std::vector<std::pair<std::size_t, std::size_t>> whole;
    std::vector<bool> text; // the columns with a cell that is no number
};

// What the first `n` cells of each row of `data` hold.
CellChars CellCharsOf(const ReportData& data, std::size_t n);

// The widest cell and the widest word of each column into `body` and `least` (raised, not
// set), and the width of every cell of the columns of text into `cellWidths` (sized for
// them): the rows are summed in parts on Qt's threads, each part keeping its own widest,
// and the cells measured whole last, on the calling thread.
void MeasureCells(const ReportData& data, const CellChars& cells, Measurer& m,
                  std::vector<double>& body, std::vector<double>& least,
                  std::vector<std::vector<float>>& cellWidths);

} // namespace pdv::preview
