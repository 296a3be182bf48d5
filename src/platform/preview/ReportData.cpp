#include "platform/preview/ReportData.h"

#include <algorithm>
#include <utility>

namespace pdv::preview {
namespace {

// The bytes of the first block of cell texts: a short report keeps its texts in a few pages
// of memory. The blocks after it hold a million bytes, so that a report of thousands of
// rows takes one or two.
constexpr std::size_t kFirstBlockBytes = std::size_t(1) << 14;
constexpr std::size_t kBlockBytes = std::size_t(1) << 20;

// Blocks hold an even number of bytes, so that an odd end can be made even.
std::size_t even(std::size_t bytes) {
    return std::max<std::size_t>(2, bytes + (bytes & 1));
}

} // namespace

ReportData::Block::Block(std::size_t wanted) : capacity(even(wanted)), bytes_(new char[capacity]) {}

ReportData::Block::Block(const Block& other)
    : used(other.used), capacity(even(other.used)), bytes_(new char[capacity]) {
    std::copy(other.bytes_, other.bytes_ + used, bytes_);
}

ReportData::Block::Block(Block&& other) noexcept
    : used(std::exchange(other.used, 0)), capacity(std::exchange(other.capacity, 0)),
      bytes_(std::exchange(other.bytes_, nullptr)) {}

ReportData::Block& ReportData::Block::operator=(Block other) noexcept {
    std::swap(used, other.used);
    std::swap(capacity, other.capacity);
    std::swap(bytes_, other.bytes_);
    return *this;
}

ReportData::Block::~Block() {
    delete[] bytes_;
}

void ReportData::openRow() {
    std::uint32_t begin = 0;
    if (!blocks_.empty()) {
        Block& block = blocks_.back();
        block.used += block.used & 1;
        begin = std::uint32_t(block.used);
    }
    rows_.push_back(Row{std::uint32_t(blocks_.empty() ? 0 : blocks_.size() - 1), begin, 0});
    open_ = true;
}

void ReportData::makeRoom(std::size_t more) {
    if (!open_)
        openRow();
    Row& row = rows_.back();
    if (!blocks_.empty() && blocks_.back().capacity - blocks_.back().used >= more)
        return;
    // The row's cells so far go with it: a row's texts lie in one block.
    if (!blocks_.empty()) {
        Block& last = blocks_.back();
        const std::size_t written = last.used - row.begin;
        Block block(std::max(kBlockBytes, written + more));
        std::copy(last.bytes() + row.begin, last.bytes() + last.used, block.bytes());
        block.used = written;
        last.used = row.begin;
        blocks_.push_back(std::move(block));
    } else {
        blocks_.emplace_back(std::max(kFirstBlockBytes, more));
    }
    row.block = std::uint32_t(blocks_.size() - 1);
    row.begin = 0;
}

char* ReportData::room(qsizetype length, bool wide) {
    const bool oneByte = !wide && length < kShortCell;
    const bool shortHeader = length < qsizetype(kLongCell >> 1);
    const std::size_t chars = std::size_t(length) * (wide ? 2 : 1);
    const std::size_t most = (oneByte ? 1 : shortHeader ? 3 : 7) + (wide ? 1 : 0) + chars;
    if (!open_ || blocks_.empty() || blocks_.back().capacity - blocks_.back().used < most)
        makeRoom(most);
    Block& block = blocks_.back();
    char* at = block.bytes() + block.used;
    if (oneByte) {
        *at++ = char(length);
    } else {
        *at++ = char(kLongForm);
        const std::uint32_t header = std::uint32_t(length) << 1 | (wide ? 1u : 0u);
        if (shortHeader) {
            const auto h = std::uint16_t(header);
            std::memcpy(at, &h, 2);
            at += 2;
        } else {
            std::memcpy(at, &kLongCell, 2);
            std::memcpy(at + 2, &header, 4);
            at += 6;
        }
        if (wide && (reinterpret_cast<std::uintptr_t>(at) & 1))
            ++at;
    }
    block.used = std::size_t(at - block.bytes()) + chars;
    ++rows_.back().cells;
    return at;
}

void ReportData::appendCell(QStringView text) {
    const bool latin1 =
        std::all_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() <= 0xFF; });
    char* p = room(text.size(), !latin1);
    if (latin1) {
        for (qsizetype i = 0; i < text.size(); ++i)
            p[i] = char(text[i].unicode());
    } else {
        std::memcpy(p, text.utf16(), std::size_t(text.size()) * 2);
    }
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
