#pragma once

#include <QLatin1StringView>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace pdv::preview {

// The rows of a report, as the engine lays them out: cell texts, Null already "-". A report
// holds every cell of thousands of rows, so the texts lie side by side in a few large blocks,
// each after its length, not one string per cell and one list per row.
class ReportData {
public:
    QStringList headings;

    std::size_t rowCount() const { return rows_.size(); }
    // The cells of row `r`; a row may have fewer than there are headings.
    qsizetype cellCount(std::size_t r) const { return qsizetype(rows_[r].cells); }
    // The text of a cell: empty past the row's last cell. Valid while the data lives.
    QStringView cell(std::size_t r, qsizetype c) const {
        if (c >= cellCount(r))
            return {};
        const char16_t* p = rowStart(r);
        qsizetype length = 0;
        for (qsizetype i = 0;; ++i) {
            p = textAt(p, length);
            if (i == c)
                return QStringView(p, length);
            p += length;
        }
    }
    // fn(c, text) for each cell of row `r`, in order.
    template <typename Fn> void forEachCell(std::size_t r, Fn&& fn) const {
        const char16_t* p = rowStart(r);
        qsizetype length = 0;
        for (qsizetype c = 0, n = cellCount(r); c < n; ++c) {
            p = textAt(p, length);
            fn(c, QStringView(p, length));
            p += length;
        }
    }

    void appendRow(const QStringList& cells);
    // A row cell by cell: appendCell() for each, in order, then endRow().
    void appendCell(QStringView text);
    // A cell of Latin-1 text, such as ASCII bytes.
    void appendCell(QLatin1StringView text);
    void endRow();

private:
    struct Row {
        std::uint32_t block = 0; // the block of the row's texts, all of them in one
        std::uint32_t begin = 0; // where the row begins in the block
        std::uint32_t cells = 0;
    };
    // Characters side by side, filled up to a capacity that never changes: a cell's text
    // stays where it was written.
    class Block {
    public:
        explicit Block(std::size_t capacity);
        Block(const Block& other);
        Block(Block&& other) noexcept;
        Block& operator=(Block other) noexcept;
        ~Block();
        char16_t* chars() const { return chars_; }
        std::size_t used = 0;
        std::size_t capacity = 0;

    private:
        char16_t* chars_ = nullptr;
    };
    // Each cell is its length and then its characters: a length below kLongCell in one
    // character, any other as kLongCell and two more (low half, high half). Lengths kept
    // apart from the texts would be a second array as long as the cells are many.
    static constexpr char16_t kLongCell = 0xFFFF;
    static const char16_t* textAt(const char16_t* p, qsizetype& length) {
        if (*p != kLongCell) {
            length = *p;
            return p + 1;
        }
        length = qsizetype(std::uint32_t(p[1]) | std::uint32_t(p[2]) << 16);
        return p + 3;
    }
    const char16_t* rowStart(std::size_t r) const {
        return blocks_[rows_[r].block].chars() + rows_[r].begin;
    }
    // Room for a cell of `length` characters in the open row, its length written: the
    // characters go where it points.
    char16_t* room(qsizetype length) {
        const std::size_t size = std::size_t(length) + (length < kLongCell ? 1 : 3);
        char16_t* at = nullptr;
        if (open_ && !blocks_.empty() && blocks_.back().capacity - blocks_.back().used >= size) {
            Block& block = blocks_.back();
            at = block.chars() + block.used;
            block.used += size;
        } else {
            at = roomInNewBlock(size);
        }
        ++rows_.back().cells;
        if (length < kLongCell) {
            *at = char16_t(length);
            return at + 1;
        }
        at[0] = kLongCell;
        at[1] = char16_t(std::uint32_t(length) & 0xFFFF);
        at[2] = char16_t(std::uint32_t(length) >> 16);
        return at + 3;
    }
    char16_t* roomInNewBlock(std::size_t size);
    void openRow();

    std::vector<Block> blocks_;
    std::vector<Row> rows_;
    bool open_ = false; // the last row takes more cells
};

inline void ReportData::appendCell(QLatin1StringView text) {
    char16_t* p = room(text.size());
    const char* s = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        p[i] = char16_t(uchar(s[i]));
}

} // namespace pdv::preview
