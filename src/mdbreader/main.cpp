// pendova-mdb: reads an Access file for the program, in a process of its own, because libmdb
// trusts the file's bytes: a damaged file can make it loop, exhaust memory or read outside
// its buffers. The program runs this reader with a time and a memory limit and takes any
// abnormal end as a damaged file; nothing here needs to be defended beyond that.
//
//   pendova-mdb tables FILE        the user tables with their fields
//   pendova-mdb rows FILE INDEX    the fields and rows of the INDEX-th user table (from 0)
//
// The answer on stdout: "PDVMDB 1\n", then items "<tag><length>:<bytes>", and "z0:" last.
//   t  a table's name          f  a field: "<kind>,<size>,<name>"
//   x  a table that cannot be read: "table" or "columns"
//   e  a file that cannot be read: "open", "catalog" or "index"
//   r  a row begins; then one value per field:
//   n  Null   i  integer (decimal)   d  double   a  date (days since 1899-12-30)
//   s  text (UTF-8)   b  bytes
// Doubles and dates travel as the 16 hexadecimal digits of their bits, so that no value is
// changed on the way.
//
// A file that cannot be read whole ends the reader at once with exit code 65 and no answer:
// a page it needs is not wholly in the file (a file cut short), a page is not what the
// file's tables say it is (a page of rows or of an index that belongs to another table), a
// table has columns or rows the format cannot have, or libmdb says it met something it
// could not read. libmdb itself reads on in all these cases, with zeros for the missing
// bytes, and would give a table with fewer rows or another table's columns, or a file with
// fewer tables, as if nothing were wrong. Bytes changed inside a name or a value cannot be
// seen: the format keeps no checksums.
#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <string_view>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>
// After the standard headers: it opens an extern "C" block around glib's, which use C++.
#include <mdbtools.h>

namespace {

constexpr size_t kBindSize = MDB_BIND_SIZE;
constexpr size_t kOleChunk = 2 * MDB_PGSIZE; // one page of a long value, with room to spare
// Object flags of the catalog: system objects, and objects hidden from the user.
constexpr int kSystemFlags = int(0x80000002);
constexpr int kHiddenFlag = 0x8;
constexpr uint32_t kMemoLengthMask = 0x3FFFFFFF;

// How the reader ends on a file it cannot read whole.
constexpr int kDamagedExit = 65;
// A row's place on its page is the low bits of its offset; the high ones are flags.
constexpr unsigned kRowOffsetMask = 0x1FFF;
constexpr unsigned char kDataPage = 0x01;
constexpr unsigned char kTablePage = 0x02;
constexpr unsigned char kIndexPage = 0x03;
constexpr unsigned char kIndexLeafPage = 0x04;
constexpr unsigned char kBitmapPage = 0x05;
// The catalogue, MSysObjects, is defined on page 2 of every Access file.
constexpr unsigned long kCatalogPage = 2;
// The most columns a table of any Access format has.
constexpr uint32_t kMaxColumns = 255;

size_t fileSize = 0;

[[noreturn]] void damaged() {
    _exit(kDamagedExit);
}

// The file as libmdb reads it. libmdb seeks to a page and reads it whole; a page that ends
// past the end of the file it fills with zeros and reads on. Its stream is replaced by this
// one over the same open file, which ends the reader instead.
struct PageStream {
    int fd = -1;
    off64_t at = 0;
    off64_t size = 0;
    const MdbHandle* mdb = nullptr;
};
PageStream pages;

ssize_t readPages(void* cookie, char* buf, size_t n) {
    auto* s = static_cast<PageStream*>(cookie);
    const off64_t pageSize = s->mdb->fmt->pg_size;
    const off64_t pageEnd = (s->at / pageSize + 1) * pageSize;
    if (pageEnd > s->size)
        damaged();
    const ssize_t got = pread(s->fd, buf, n, s->at);
    if (got < 0 || got < std::min<off64_t>(off64_t(n), pageEnd - s->at))
        damaged(); // the file shrank under the reader, or the disk failed
    s->at += got;
    return got;
}

int seekPages(void* cookie, off64_t* offset, int whence) {
    auto* s = static_cast<PageStream*>(cookie);
    const off64_t base = whence == SEEK_SET ? 0 : whence == SEEK_CUR ? s->at : s->size;
    if (base + *offset < 0) {
        errno = EINVAL;
        return -1;
    }
    s->at = base + *offset;
    *offset = s->at;
    return 0;
}

int closePages(void* cookie) {
    return close(static_cast<PageStream*>(cookie)->fd);
}

// False when the file's own first page is not whole, or its stream cannot be replaced.
bool readWholePagesOnly(MdbHandle* mdb) {
    static char buffer[MDB_PGSIZE];
    const size_t pageSize = size_t(mdb->fmt->pg_size);
    struct stat st {};
    pages.fd = dup(fileno(mdb->f->stream));
    if (pages.fd < 0 || fstat(pages.fd, &st) != 0 || size_t(st.st_size) < pageSize ||
        pageSize > sizeof buffer)
        return false;
    pages.size = st.st_size;
    pages.mdb = mdb;
    FILE* stream = fopencookie(&pages, "r", {readPages, nullptr, seekPages, closePages});
    if (!stream)
        return false;
    // A buffer of one page: every read libmdb makes is then one read of one page here.
    std::setvbuf(stream, buffer, _IOFBF, pageSize);
    std::fclose(mdb->f->stream);
    mdb->f->stream = stream;
    return true;
}

// What libmdb writes on its error stream: it met something it could not read as it should,
// and goes on with what it has. All of it is damage, but for the words on the properties of
// the file's objects (their captions, formats and the like), which the reader never uses.
ssize_t libraryWords(void*, const char* buf, size_t n) {
    const std::string_view words(buf, n);
    for (const char* harmless :
         {"Unrecognized format.", "sequence error!", "Unknown record type"}) {
        if (words.starts_with(harmless))
            return ssize_t(n);
    }
    damaged();
}

void listenToLibrary() {
    FILE* words = fopencookie(nullptr, "w", {nullptr, libraryWords, nullptr, nullptr});
    if (!words)
        damaged(); // nothing libmdb says could be heard
    static char buffer[1024];
    std::setvbuf(words, buffer, _IOLBF, sizeof buffer);
    stderr = words;
}

uint32_t le16(const std::vector<unsigned char>& page, size_t at) {
    return at + 2 <= page.size() ? uint32_t(page[at] | page[at + 1] << 8) : 0;
}

uint32_t le32(const std::vector<unsigned char>& page, size_t at) {
    return at + 4 <= page.size() ? le16(page, at) | le16(page, at + 2) << 16 : 0;
}

// Page `number` as libmdb reads it (deciphered, in a file whose pages are enciphered);
// empty when it is not wholly in the file.
std::vector<unsigned char> page(MdbHandle* mdb, uint32_t number) {
    const ssize_t size = mdb->fmt->pg_size;
    if (number == 0 || (off64_t(number) + 1) * size > pages.size ||
        mdb_read_alt_pg(mdb, number) != size)
        return {};
    return std::vector<unsigned char>(mdb->alt_pg_buf, mdb->alt_pg_buf + size);
}

// A table's usage map says which pages hold its rows. libmdb takes whatever bytes it finds
// where the map should be: a map whose page was overwritten reads as "no pages", and the
// table as empty. The map must be a row of a data page, and each page of bitmaps a map of
// the second kind refers to must be one. The map's bytes, or none when it is not sound.
std::vector<unsigned char> usageMap(MdbHandle* mdb, const std::vector<unsigned char>& table) {
    const MdbFormatConstants* fmt = mdb->fmt;
    const uint32_t pageRow = le32(table, fmt->tab_usage_map_offset);
    const std::vector<unsigned char> data = page(mdb, pageRow >> 8);
    const uint32_t row = pageRow & 0xFF;
    if (data.empty() || data[0] != kDataPage || row >= le16(data, fmt->row_count_offset))
        return {};
    const size_t entries = fmt->row_count_offset + 2;
    const size_t start = le16(data, entries + 2 * row) & kRowOffsetMask;
    const size_t end =
        row == 0 ? data.size() : le16(data, entries + 2 * (row - 1)) & kRowOffsetMask;
    if (start >= end || end > data.size())
        return {};
    const std::vector<unsigned char> map(data.begin() + long(start), data.begin() + long(end));
    if (map[0] == 0)
        return map.size() >= 5 ? map : std::vector<unsigned char>{}; // first page, then bits
    if (map[0] != 1)
        return {};
    for (size_t at = 1; at + 4 <= map.size(); at += 4) {
        const uint32_t bitmap = le32(map, at);
        if (bitmap == 0)
            continue;
        const std::vector<unsigned char> bits = page(mdb, bitmap);
        if (bits.empty() || bits[0] != kBitmapPage)
            return {};
    }
    return map;
}

// Every page the usage map names must be a data page of this table: each data page carries
// the number of its table's definition page. libmdb passes over a page that belongs to
// another table, or to none, without a word; after two pages swapped places, a table would
// read with another table's columns, or without its rows. And the table cannot hold more
// rows than its pages have places for.
bool dataPagesAreTheTables(MdbHandle* mdb, uint32_t tablePage, std::vector<unsigned char> map,
                           uint32_t rows) {
    const MdbFormatConstants* fmt = mdb->fmt;
    const off64_t pagesInFile = pages.size / fmt->pg_size;
    uint64_t places = 0;
    off64_t visited = 0;
    // The pages come as libmdb itself finds them, in rising order.
    for (gint32 next = mdb_map_find_next(mdb, map.data(), unsigned(map.size()), 0); next != 0;
         next = mdb_map_find_next(mdb, map.data(), unsigned(map.size()), guint32(next))) {
        if (next < 0 || ++visited > pagesInFile)
            return false;
        const std::vector<unsigned char> data = page(mdb, uint32_t(next));
        if (data.empty() || data[0] != kDataPage || le32(data, 4) != tablePage)
            return false;
        const uint32_t onPage = le16(data, fmt->row_count_offset);
        if (fmt->row_count_offset + 2 + 2 * size_t(onPage) > data.size())
            return false;
        places += onPage;
    }
    return rows <= places;
}

// The answer; libmdb prints dumps of what it cannot make sense of on stdout, which is sent
// to stderr instead.
FILE* answer = nullptr;

void item(char tag, std::string_view bytes) {
    std::fprintf(answer, "%c%zu:", tag, bytes.size());
    // An empty item may have no bytes at all to point to.
    if (!bytes.empty())
        std::fwrite(bytes.data(), 1, bytes.size(), answer);
}

void integer(long long v) {
    char buf[32];
    const auto r = std::to_chars(buf, buf + sizeof buf, v);
    item('i', std::string_view(buf, size_t(r.ptr - buf)));
}

void bits(char tag, double v) {
    uint64_t u;
    std::memcpy(&u, &v, sizeof u);
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(u));
    item(tag, std::string_view(buf, 16));
}

// Text that libmdb allocated; an empty text is Null, as Access shows it.
void ownedText(char* text) {
    if (!text || !*text)
        item('n', {});
    else
        item('s', text);
    g_free(text);
}

bool isUserTable(const MdbCatalogEntry* e) {
    const char* name = e->object_name;
    return e->object_type == MDB_TABLE && (e->flags & kSystemFlags) == 0 &&
           (e->flags & kHiddenFlag) == 0 && strncasecmp(name, "MSys", 4) != 0 && name[0] != '~';
}

std::vector<MdbCatalogEntry*> userTables(MdbHandle* mdb) {
    std::vector<MdbCatalogEntry*> tables;
    for (unsigned i = 0; i < mdb->num_catalog; ++i) {
        auto* e = static_cast<MdbCatalogEntry*>(g_ptr_array_index(mdb->catalog, i));
        if (isUserTable(e))
            tables.push_back(e);
    }
    return tables;
}

// A table's definition, on the page the catalogue names and the pages that page links on to,
// its usage map and the pages that map names. libmdb reads a link to a page that is no
// longer a definition page as one, and gives the table fewer columns or columns without
// names.
bool tableIsWhole(MdbHandle* mdb, unsigned long tablePage) {
    const MdbFormatConstants* fmt = mdb->fmt;
    const std::vector<unsigned char> first = page(mdb, uint32_t(tablePage));
    if (first.empty() || first[0] != kTablePage)
        return false;
    // A table has at least one column and at most as many as the format allows; the columns
    // of variable length are some of them.
    const uint32_t columns = le16(first, fmt->tab_num_cols_offset);
    const uint32_t variable = le16(first, fmt->tab_num_cols_offset - 2u);
    if (columns == 0 || columns > kMaxColumns || variable > columns)
        return false;
    const std::vector<unsigned char> map = usageMap(mdb, first);
    if (map.empty() || !dataPagesAreTheTables(mdb, uint32_t(tablePage), map,
                                              le32(first, fmt->tab_num_rows_offset)))
        return false;
    std::vector<uint32_t> seen = {uint32_t(tablePage)};
    for (uint32_t next = le32(first, 4); next != 0;) {
        if (std::find(seen.begin(), seen.end(), next) != seen.end())
            return false; // a loop
        seen.push_back(next);
        const std::vector<unsigned char> more = page(mdb, next);
        if (more.empty() || more[0] != kTablePage)
            return false;
        next = le32(more, 4);
    }
    return true;
}

// The bytes a value of a column of fixed size takes, by its type; 0 for the other types.
int fixedSize(int type) {
    switch (type) {
    case MDB_BYTE:
        return 1;
    case MDB_INT:
        return 2;
    case MDB_LONGINT:
    case MDB_FLOAT:
    case MDB_COMPLEX:
        return 4;
    case MDB_MONEY:
    case MDB_DOUBLE:
    case MDB_DATETIME:
        return 8;
    case MDB_REPID:
        return 16;
    case MDB_NUMERIC:
        return 17;
    default:
        return 0;
    }
}

// Columns as the format can have them: a number, a date or a yes/no of its type's size, a
// text or binary column no wider than 255 characters (Jet 4 and later store two bytes a
// character), a fixed value within a page. libmdb takes any width the file gives: a text
// column 16,434 wide would be offered as one.
bool columnsArePossible(const MdbHandle* mdb, MdbTableDef* t) {
    const int widest = mdb->f->jet_version == MDB_VER_JET3 ? 255 : 510;
    for (unsigned i = 0; i < t->num_cols; ++i) {
        const auto* col = static_cast<const MdbColumn*>(g_ptr_array_index(t->columns, i));
        const int size = col->col_size;
        bool possible = size >= 0 && size <= widest;
        if (col->col_type == MDB_BOOL)
            possible = size <= 1; // its value is a bit of the row's null mask
        else if (fixedSize(col->col_type) != 0)
            possible = size == fixedSize(col->col_type);
        if (!possible || (col->is_fixed &&
                          (col->fixed_offset < 0 || col->fixed_offset + size > mdb->fmt->pg_size)))
            return false;
    }
    return true;
}

// The first page of each index must be a page of an index of this table, as the pages of its
// rows must be: index pages carry their table's definition page too. A table without rows
// has no data page to give away that its definition is not its own; its indexes do.
bool indexesAreTheTables(MdbTableDef* t) {
    MdbHandle* mdb = t->entry->mdb;
    mdb_read_indices(t); // its answer says nothing: the indexes are the table's
    const GPtrArray* indexes = t->indices;
    if (!indexes)
        return t->num_idxs == 0;
    for (unsigned i = 0; i < indexes->len; ++i) {
        const auto* index = static_cast<const MdbIndex*>(g_ptr_array_index(indexes, i));
        if (index->first_pg == 0)
            continue; // a relationship's index, kept by the other table
        const std::vector<unsigned char> root = page(mdb, index->first_pg);
        if (root.empty() || (root[0] != kIndexPage && root[0] != kIndexLeafPage) ||
            le32(root, 4) != t->entry->table_pg)
            return false;
    }
    return true;
}

// The catalogue's own definition, read as libmdb reads it before it reads the catalogue.
bool catalogIsPossible(MdbHandle* mdb) {
    MdbCatalogEntry entry{};
    entry.mdb = mdb;
    entry.object_type = MDB_TABLE;
    entry.table_pg = kCatalogPage;
    std::strcpy(entry.object_name, "MSysObjects");
    MdbTableDef* t = mdb_read_table(&entry);
    if (!t)
        return false;
    const bool possible =
        mdb_read_columns(t) && columnsArePossible(mdb, t) && indexesAreTheTables(t);
    mdb_free_tabledef(t);
    return possible;
}

// A column's type as the program names it, and its size where the type has one.
void field(const MdbHandle* mdb, const MdbColumn* col) {
    const char* kind = "text";
    int size = 0;
    switch (col->col_type) {
    case MDB_BOOL:
        kind = "boolean";
        break;
    case MDB_BYTE:
        kind = "byte";
        break;
    case MDB_INT:
        kind = "integer";
        break;
    case MDB_LONGINT:
    case MDB_COMPLEX:
        kind = "long";
        break;
    case MDB_MONEY:
        kind = "currency";
        break;
    case MDB_FLOAT:
        kind = "single";
        break;
    case MDB_DOUBLE:
    case MDB_NUMERIC:
        kind = "double";
        break;
    case MDB_DATETIME:
        kind = "date";
        break;
    case MDB_BINARY:
        kind = "binary";
        size = col->col_size;
        break;
    case MDB_OLE:
        kind = "longbinary";
        break;
    case MDB_MEMO:
        kind = "memo";
        break;
    case MDB_REPID:
        size = 38; // "{xxxxxxxx-xxxx-xxxx-xxxx-xxxxxxxxxxxx}"
        break;
    case MDB_TEXT:
    default:
        // Jet 4 and later count the bytes of two-byte characters.
        size = mdb->f->jet_version == MDB_VER_JET3 ? col->col_size : col->col_size / 2;
        break;
    }
    item('f', std::string(kind) + ',' + std::to_string(size) + ',' + col->name);
}

// The table's definition with its columns read, or null after saying why.
MdbTableDef* readTable(MdbCatalogEntry* e) {
    if (!tableIsWhole(e->mdb, e->table_pg))
        damaged();
    MdbTableDef* t = mdb_read_table(e);
    if (!t) {
        item('x', "table");
        return nullptr;
    }
    if (!mdb_read_columns(t)) {
        mdb_free_tabledef(t);
        item('x', "columns");
        return nullptr;
    }
    if (!columnsArePossible(e->mdb, t) || !indexesAreTheTables(t))
        damaged();
    return t;
}

void fields(MdbHandle* mdb, MdbTableDef* t) {
    for (unsigned i = 0; i < t->num_cols; ++i)
        field(mdb, static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i)));
}

// A single as the shortest decimal that reads back as the same single: 444.555, not
// 444.55499267578125.
double singleValue(float f) {
    char buf[64];
    const auto r = std::to_chars(buf, buf + sizeof buf, f);
    *r.ptr = '\0';
    return std::strtod(buf, nullptr);
}

void value(MdbHandle* mdb, MdbColumn* col, const char* bound) {
    if (col->col_type == MDB_BOOL)
        return integer(std::strcmp(bound, "1") == 0 ? -1 : 0);
    const int len = col->cur_value_len;
    if (len <= 0)
        return item('n', {});
    const int start = col->cur_value_start;
    unsigned char* buf = mdb->pg_buf;
    switch (col->col_type) {
    case MDB_BYTE:
        return integer(mdb_get_byte(buf, start));
    case MDB_INT:
        return integer(int16_t(mdb_get_int16(buf, start)));
    case MDB_LONGINT:
    case MDB_COMPLEX:
        return integer(int32_t(mdb_get_int32(buf, start)));
    case MDB_MONEY: {
        int64_t cents = 0; // ten-thousandths, little-endian
        for (int i = 7; i >= 0; --i)
            cents = int64_t(uint64_t(cents) << 8 | buf[start + i]);
        return bits('d', double(cents) / 10000.0);
    }
    case MDB_FLOAT:
        return bits('d', singleValue(mdb_get_single(buf, start)));
    case MDB_DOUBLE:
        return bits('d', mdb_get_double(buf, start));
    case MDB_DATETIME:
        return bits('a', mdb_get_double(buf, start));
    case MDB_NUMERIC: {
        char* text = mdb_numeric_to_string(mdb, start, col->col_scale, col->col_prec);
        const double v = text ? std::strtod(text, nullptr) : 0.0;
        g_free(text);
        return bits('d', v);
    }
    case MDB_BINARY:
        return item('b', std::string_view(reinterpret_cast<const char*>(buf) + start, size_t(len)));
    case MDB_REPID:
        return ownedText(mdb_uuid_to_string(buf, start));
    case MDB_OLE: {
        size_t size = 0;
        void* data = mdb_ole_read_full(mdb, col, &size);
        if (!data || size == 0)
            item('n', {});
        else
            item('b', std::string_view(static_cast<const char*>(data), size));
        free(data);
        return;
    }
    case MDB_MEMO: {
        // The whole text must fit the conversion buffer, whose size is the bind size. No text
        // is longer than the file: a longer length is damage, not a reason to ask for
        // gigabytes.
        const uint32_t bytes = uint32_t(mdb_get_int32(buf, start)) & kMemoLengthMask;
        mdb_set_bind_size(mdb, std::max(kBindSize, std::min<size_t>(bytes, fileSize) * 3 + 16));
        ownedText(mdb_col_to_string(mdb, buf, start, MDB_MEMO, len));
        mdb_set_bind_size(mdb, kBindSize);
        return;
    }
    default:
        return ownedText(mdb_col_to_string(mdb, buf, start, MDB_TEXT, len));
    }
}

void rows(MdbHandle* mdb, MdbTableDef* t) {
    const unsigned n = t->num_cols;
    std::vector<MdbColumn*> columns(n);
    // Yes/no values come only through a bound buffer; long binary values need one for the
    // pages they are read from. Other values are read from the page itself.
    std::vector<std::vector<char>> bound(n);
    std::vector<int> lengths(n, 0);
    for (unsigned i = 0; i < n; ++i) {
        columns[i] = static_cast<MdbColumn*>(g_ptr_array_index(t->columns, i));
        if (columns[i]->col_type == MDB_BOOL || columns[i]->col_type == MDB_OLE) {
            bound[i].assign(columns[i]->col_type == MDB_OLE ? kOleChunk : 16, '\0');
            mdb_bind_column(t, int(i) + 1, bound[i].data(), &lengths[i]);
        }
    }
    mdb_rewind_table(t);
    while (mdb_fetch_row(t)) {
        item('r', {});
        for (unsigned i = 0; i < n; ++i)
            value(mdb, columns[i], bound[i].empty() ? "" : bound[i].data());
    }
}

int usage() {
    std::fputs("uso: pendova-mdb tables FILE | pendova-mdb rows FILE INDEX\n", stderr);
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    const bool listing = argc == 3 && std::strcmp(argv[1], "tables") == 0;
    const bool reading = argc == 4 && std::strcmp(argv[1], "rows") == 0;
    if (!listing && !reading)
        return usage();
    size_t index = 0;
    if (reading) {
        const std::string_view text(argv[3]);
        const auto r = std::from_chars(text.data(), text.data() + text.size(), index);
        if (r.ec != std::errc() || r.ptr != text.data() + text.size())
            return usage();
    }
    const int answerFd = dup(STDOUT_FILENO);
    answer = answerFd < 0 ? nullptr : fdopen(answerFd, "w");
    if (!answer || dup2(STDERR_FILENO, STDOUT_FILENO) < 0)
        return 1;
    static char out[1 << 16];
    std::setvbuf(answer, out, _IOFBF, sizeof out);
    std::fputs("PDVMDB 1\n", answer);

    struct stat st {};
    fileSize = stat(argv[2], &st) == 0 ? size_t(st.st_size) : 0;
    MdbHandle* mdb = mdb_open(argv[2], MDB_NOFLAGS);
    if (!mdb) {
        item('e', "open");
    } else {
        // From here the file is an Access file: whatever it lacks is damage.
        listenToLibrary();
        if (!readWholePagesOnly(mdb) || !tableIsWhole(mdb, kCatalogPage) || !catalogIsPossible(mdb))
            damaged();
        mdb_set_bind_size(mdb, kBindSize);
        mdb_set_boolean_fmt_numbers(mdb);
        if (!mdb_read_catalog(mdb, MDB_TABLE)) {
            item('e', "catalog");
        } else {
            const std::vector<MdbCatalogEntry*> tables = userTables(mdb);
            if (reading && index >= tables.size()) {
                item('e', "index");
            } else {
                for (size_t i = listing ? 0 : index; i < (listing ? tables.size() : index + 1);
                     ++i) {
                    item('t', tables[i]->object_name);
                    MdbTableDef* t = readTable(tables[i]);
                    if (!t)
                        continue;
                    fields(mdb, t);
                    if (reading)
                        rows(mdb, t);
                    mdb_free_tabledef(t);
                }
            }
        }
        mdb_close(mdb);
    }
    item('z', {});
    return std::fflush(answer) == 0 && !std::ferror(answer) ? 0 : 1;
}
