#pragma once

#include <QLatin1StringView>
#include <QStringList>
#include <QStringView>
#include <cstdint>
#include <vector>

namespace pdv::preview {

// The rows of a report, as the engine lays them out: cell texts, Null already "-". A report
// holds every cell of thousands of rows, so the texts lie side by side in a few large blocks
// with the end of each cell beside them, not one string per cell and one list per row.
class ReportData {
public:
    QStringList headings;

    std::size_t rowCount() const { return rows_.size(); }
    // The cells of row `r`; a row may have fewer than there are headings.
    qsizetype cellCount(std::size_t r) const {
        const std::size_t next = r + 1 < rows_.size() ? rows_[r + 1].firstCell : ends_.size();
        return qsizetype(next - rows_[r].firstCell);
    }
    // The text of a cell: empty past the row's last cell. Valid while the data lives.
    QStringView cell(std::size_t r, qsizetype c) const {
        const Row& row = rows_[r];
        if (c >= cellCount(r))
            return {};
        const std::size_t at = row.firstCell + std::size_t(c);
        const std::uint32_t begin = c == 0 ? row.begin : ends_[at - 1];
        return QStringView(blocks_[row.block].chars() + begin, qsizetype(ends_[at] - begin));
    }

    void appendRow(const QStringList& cells);
    // A row cell by cell: appendCell() for each, in order, then endRow().
    void appendCell(QStringView text);
    // A cell of Latin-1 text, such as ASCII bytes.
    void appendCell(QLatin1StringView text);
    void endRow();

private:
    struct Row {
        std::uint32_t block = 0;     // the block of the row's texts, all of them in one
        std::uint32_t begin = 0;     // where the first cell begins in the block
        std::uint32_t firstCell = 0; // in ends_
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
    // Room for `length` more characters of the open row in the last block: a row that does
    // not fit moves to a new block, as large as the row needs.
    char16_t* room(qsizetype length) {
        if (open_ && !blocks_.empty()) {
            Block& block = blocks_.back();
            if (block.capacity - block.used >= std::size_t(length)) {
                char16_t* at = block.chars() + block.used;
                block.used += std::size_t(length);
                return at;
            }
        }
        return roomInNewBlock(length);
    }
    char16_t* roomInNewBlock(qsizetype length);
    void endCell() { ends_.push_back(std::uint32_t(blocks_.back().used)); }
    void openRow();

    std::vector<Block> blocks_;
    std::vector<std::uint32_t> ends_; // each cell's end in its row's block, row after row
    std::vector<Row> rows_;
    bool open_ = false; // the last row takes more cells
};

inline void ReportData::appendCell(QLatin1StringView text) {
    char16_t* p = room(text.size());
    const char* s = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        p[i] = char16_t(uchar(s[i]));
    endCell();
}

} // namespace pdv::preview
