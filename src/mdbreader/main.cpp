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
#include <algorithm>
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

size_t fileSize = 0;

// The answer; libmdb prints dumps of what it cannot make sense of on stdout, which is sent
// to stderr instead.
FILE* answer = nullptr;

void item(char tag, std::string_view bytes) {
    std::fprintf(answer, "%c%zu:", tag, bytes.size());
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

// A column's type as the program names it, and its size where the type has one.
void field(const MdbHandle* mdb, const MdbColumn* col) {
    const char* kind = "text";
    int size = 0;
    switch (col->col_type) {
    case MDB_BOOL: kind = "boolean"; break;
    case MDB_BYTE: kind = "byte"; break;
    case MDB_INT: kind = "integer"; break;
    case MDB_LONGINT:
    case MDB_COMPLEX: kind = "long"; break;
    case MDB_MONEY: kind = "currency"; break;
    case MDB_FLOAT: kind = "single"; break;
    case MDB_DOUBLE:
    case MDB_NUMERIC: kind = "double"; break;
    case MDB_DATETIME: kind = "date"; break;
    case MDB_BINARY:
        kind = "binary";
        size = col->col_size;
        break;
    case MDB_OLE: kind = "longbinary"; break;
    case MDB_MEMO: kind = "memo"; break;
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
