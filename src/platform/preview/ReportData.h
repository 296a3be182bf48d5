#pragma once

#include <QAnyStringView>
#include <QLatin1StringView>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <cstring>
#include <deque>
#include <vector>

namespace pdv::preview {

// The rows of a report, as the engine lays them out: cell texts, Null already "-". A report
// holds every cell of thousands of rows, so the texts lie side by side in a few large blocks,
// each after its length, not one string per cell and one list per row; a text of Latin-1
// characters, as codes, numbers and most names are, takes a byte a character.
class ReportData {
public:
    QStringList headings;

    std::size_t rowCount() const { return rows_.size(); }
    // The cells of row `r`; a row may have fewer than there are headings.
    qsizetype cellCount(std::size_t r) const { return qsizetype(rows_[r].cells); }
    // The text of a cell: empty past the row's last cell. Valid while the data lives.
    QAnyStringView cell(std::size_t r, qsizetype c) const {
        if (c >= cellCount(r))
            return {};
        const char* p = rowStart(r);
        Cell text;
        for (qsizetype i = 0;; ++i) {
            p = textAt(p, text);
            if (i == c)
                return text.wide ? QAnyStringView(text.utf16(p)) : QAnyStringView(text.latin1(p));
            p = text.end(p);
        }
    }
    // fn(c, text) for each cell of row `r`, in order; `text` is a QLatin1StringView or a
    // QStringView.
    template <typename Fn> void forEachCell(std::size_t r, Fn&& fn) const {
        const qsizetype n = cellCount(r);
        if (n == 0)
            return; // rows of no cells may come before any block
        const char* p = rowStart(r);
        Cell text;
        for (qsizetype c = 0; c < n; ++c) {
            p = textAt(p, text);
            if (text.wide)
                fn(c, text.utf16(p));
            else
                fn(c, text.latin1(p));
            p = text.end(p);
        }
    }

    void appendRow(const QStringList& cells);
    // A row cell by cell: appendCell() for each, in order, then endRow().
    void appendCell(QStringView text);
    // A cell of Latin-1 text, such as ASCII bytes.
    void appendCell(QLatin1StringView text) {
        char* p = room(text.size(), false);
        std::memcpy(p, text.data(), std::size_t(text.size()));
    }
    void endRow();

private:
    struct Row {
        std::uint32_t block = 0; // the block of the row's texts, all of them in one
        std::uint32_t begin = 0; // where the row begins in the block, an even byte
        std::uint32_t cells = 0;
    };
    // Bytes side by side, filled up to a capacity that never changes: a cell's text stays
    // where it was written.
    class Block {
    public:
        explicit Block(std::size_t capacity);
        Block(const Block& other);
        Block(Block&& other) noexcept;
        Block& operator=(Block other) noexcept;
        ~Block();
        char* bytes() const { return bytes_; }
        std::size_t used = 0;
        std::size_t capacity = 0;

    private:
        char* bytes_ = nullptr;
    };
    // Each cell is a header and then its characters. A text of Latin-1 characters shorter
    // than kShortCell, as codes, numbers and names are, has a header of one byte: its
    // length. Any other text has kLongForm and then a header of length x 2, plus 1 for
    // characters of two bytes: in two bytes below kLongCell, or as kLongCell and four more.
    // Characters of two bytes begin at an even address (a byte is left before them where
    // needed), which a row keeps wherever it moves, since rows begin at even bytes.
    static constexpr std::uint8_t kShortCell = 0x80;
    static constexpr std::uint8_t kLongForm = 0xFF;
    static constexpr std::uint16_t kLongCell = 0xFFFF;
    struct Cell {
        qsizetype length = 0;
        bool wide = false;
        QStringView utf16(const char* p) const {
            return QStringView(reinterpret_cast<const char16_t*>(p), length);
        }
        QLatin1StringView latin1(const char* p) const { return QLatin1StringView(p, length); }
        const char* end(const char* p) const { return p + (wide ? 2 * length : length); }
    };
    static const char* textAt(const char* p, Cell& cell) {
        const auto first = std::uint8_t(*p);
        if (first < kShortCell) {
            cell.length = first;
            cell.wide = false;
            return p + 1;
        }
        ++p;
        std::uint16_t shortHeader;
        std::memcpy(&shortHeader, p, 2);
        std::uint32_t header = shortHeader;
        if (shortHeader != kLongCell) {
            p += 2;
        } else {
            std::memcpy(&header, p + 2, 4);
            p += 6;
        }
        cell.length = qsizetype(header >> 1);
        cell.wide = (header & 1) != 0;
        if (cell.wide && (reinterpret_cast<std::uintptr_t>(p) & 1))
            ++p;
        return p;
    }
    const char* rowStart(std::size_t r) const {
        return blocks_[rows_[r].block].bytes() + rows_[r].begin;
    }
    // Room for a cell of `length` characters in the open row, its header written: the
    // characters go where it points.
    char* room(qsizetype length, bool wide);
    // Makes room for `size` more bytes of the open row in the last block, the row moved to a
    // new block, as large as the row needs, where it does not fit.
    void makeRoom(std::size_t size);
    void openRow();

    std::vector<Block> blocks_;
    // In pieces that never move: a report of thousands of rows is not copied as it grows.
    std::deque<Row> rows_;
    bool open_ = false; // the last row takes more cells
};

} // namespace pdv::preview
