#include "platform/preview/ReportData.h"

#include <algorithm>
#include <utility>

namespace pdv::preview {
namespace {

// The characters of the first block of cell texts: a short report keeps its texts in a few
// pages of memory. The blocks after it hold a million characters, so that a report of
// thousands of rows takes one or two.
constexpr std::size_t kFirstBlockChars = std::size_t(1) << 13;
constexpr std::size_t kBlockChars = std::size_t(1) << 20;

} // namespace

ReportData::Block::Block(std::size_t wanted)
    : capacity(wanted), chars_(new char16_t[std::max<std::size_t>(capacity, 1)]) {}

ReportData::Block::Block(const Block& other)
    : used(other.used), capacity(other.used),
      chars_(new char16_t[std::max<std::size_t>(capacity, 1)]) {
    std::copy(other.chars_, other.chars_ + used, chars_);
}

ReportData::Block::Block(Block&& other) noexcept
    : used(std::exchange(other.used, 0)), capacity(std::exchange(other.capacity, 0)),
      chars_(std::exchange(other.chars_, nullptr)) {}

ReportData::Block& ReportData::Block::operator=(Block other) noexcept {
    std::swap(used, other.used);
    std::swap(capacity, other.capacity);
    std::swap(chars_, other.chars_);
    return *this;
}

ReportData::Block::~Block() {
    delete[] chars_;
}

void ReportData::openRow() {
    rows_.push_back(Row{std::uint32_t(blocks_.empty() ? 0 : blocks_.size() - 1),
                        std::uint32_t(blocks_.empty() ? 0 : blocks_.back().used), 0});
    open_ = true;
}

char16_t* ReportData::roomInNewBlock(std::size_t more) {
    if (!open_)
        openRow();
    Row& row = rows_.back();
    if (blocks_.empty() || blocks_.back().capacity - blocks_.back().used < more) {
        // The row's cells so far go with it: a row's texts lie in one block.
        if (!blocks_.empty()) {
            Block& last = blocks_.back();
            const std::size_t written = last.used - row.begin;
            Block block(std::max(kBlockChars, written + more));
            std::copy(last.chars() + row.begin, last.chars() + last.used, block.chars());
            block.used = written;
            last.used = row.begin;
            blocks_.push_back(std::move(block));
        } else {
            blocks_.emplace_back(std::max(kFirstBlockChars, more));
        }
        row.block = std::uint32_t(blocks_.size() - 1);
        row.begin = 0;
    }
    Block& block = blocks_.back();
    char16_t* at = block.chars() + block.used;
    block.used += more;
    return at;
}

void ReportData::appendCell(QStringView text) {
    char16_t* p = room(text.size());
    std::copy(text.utf16(), text.utf16() + text.size(), p);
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
