#include "platform/preview/ReportData.h"

#include <algorithm>

namespace pdv::preview {
namespace {

// The characters of a block of cell texts: large enough that a report of thousands of rows
// takes a few, small enough that the last one is not much wasted.
constexpr std::size_t kBlockChars = std::size_t(1) << 17;

} // namespace

void ReportData::openRow() {
    rows_.push_back(Row{std::uint32_t(blocks_.empty() ? 0 : blocks_.size() - 1),
                        std::uint32_t(blocks_.empty() ? 0 : blocks_.back().size()),
                        std::uint32_t(ends_.size())});
    open_ = true;
}

char16_t* ReportData::room(qsizetype length) {
    if (!open_)
        openRow();
    Row& row = rows_.back();
    const std::size_t more = std::size_t(length);
    if (blocks_.empty() || blocks_.back().capacity() - blocks_.back().size() < more) {
        // The row's cells so far go with it: a row's texts lie in one block.
        std::vector<char16_t> block;
        std::size_t written = 0;
        if (!blocks_.empty()) {
            std::vector<char16_t>& last = blocks_.back();
            written = last.size() - row.begin;
            block.reserve(std::max(kBlockChars, written + more));
            block.assign(last.begin() + row.begin, last.end());
            last.resize(row.begin);
            for (std::size_t i = row.firstCell; i < ends_.size(); ++i)
                ends_[i] -= row.begin;
        } else {
            block.reserve(std::max(kBlockChars, more));
        }
        row.block = std::uint32_t(blocks_.size());
        row.begin = 0;
        blocks_.push_back(std::move(block));
    }
    std::vector<char16_t>& block = blocks_.back();
    const std::size_t at = block.size();
    block.resize(at + more);
    return block.data() + at;
}

void ReportData::appendCell(QStringView text) {
    char16_t* p = room(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), p);
    ends_.push_back(std::uint32_t(blocks_.back().size()));
}

void ReportData::appendCell(QLatin1StringView text) {
    char16_t* p = room(text.size());
    const char* s = text.data();
    for (qsizetype i = 0; i < text.size(); ++i)
        p[i] = char16_t(uchar(s[i]));
    ends_.push_back(std::uint32_t(blocks_.back().size()));
}

void ReportData::endRow() {
    if (!open_)
        openRow();
    open_ = false;
}

void ReportData::appendRow(const QStringList& cells) {
    for (const QString& cell : cells)
        appendCell(cell);
    endRow();
}

} // namespace pdv::preview
