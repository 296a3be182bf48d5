#include "platform/preview/ReportEngine.h"

#include <QDate>
#include <QDateTime>
#include <QFileInfo>
#include <QHash>
#include <QLocale>
#include <QTime>
#include <algorithm>
#include <array>
#include <cmath>

#include "platform/data/Database.h"
#include "platform/data/FieldTypes.h"
#include "platform/data/Recordset.h"
#include "platform/preview/ReportMeasure.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "platform/base/AppPath.h"
#include "platform/base/Ascii.h"
#include "platform/base/ProfileFile.h"

namespace pdv::preview {
namespace {

constexpr double kPadX = 60; // blank between a cell's border and its text
constexpr double kPadY = 30;
constexpr double kTitleGap = 240;   // below the title, above the first headings
// Points: the smallest type a table is set in, whatever its definition asks; a crowded
// table keeps its type and has its columns shared out over pages side by side instead.
constexpr double kSmallestType = 7;
// Added to a column's widest word: the width a word is measured at and the width it is then
// wrapped to come from sums done in other orders, which may differ in the last bit.
constexpr double kWordSlack = 0.05;

bool isTrue(const QString& v) {
    const QString t = v.trimmed();
    return t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1") ||
           t == QLatin1String("-1");
}

double number(const QString& v, double fallback) {
    bool ok = false;
    const double d = v.trimmed().toDouble(&ok);
    return ok ? d : fallback;
}

[[noreturn]] void notADefinition(const QString& path, const QString& why) {
    throw AppError(err::DbUnrecognisedFormat,
                   QStringLiteral("Il file %1 non è una definizione di report valida: %2.")
                       .arg(QFileInfo(path).fileName(), why));
}

QStringList wrapWhole(const QString& text, Measurer& m, double width) {
    QStringList lines;
    const auto fits = [&](const QString& s) { return m.width(s) <= width; };
    for (const QString& paragraph : text.split('\n')) {
        QString line;
        for (const QString& word : paragraph.split(' ', Qt::SkipEmptyParts)) {
            const QString candidate = line.isEmpty() ? word : line + ' ' + word;
            if (fits(candidate)) {
                line = candidate;
                continue;
            }
            if (!line.isEmpty())
                lines << line;
            line.clear();
            // A word wider than the column goes on in pieces, at least one character each.
            QString piece;
            for (const QChar ch : word) {
                if (!piece.isEmpty() && !fits(piece + ch)) {
                    lines << piece;
                    piece.clear();
                }
                piece += ch;
            }
            line = piece;
        }
        lines << line;
    }
    return lines;
}

// The number of lines wrapWhole() breaks `text` into, and the lines themselves into `out`
// when it is given. A report wraps the long names of thousands of rows to know its page
// count, but builds the lines only of the pages shown: the widths are summed as the text
// grows, in the order wrapWhole() sums them, so both break at the same places.
qsizetype wrapLines(QStringView text, Measurer& m, double width, QStringList* out) {
    if (!m.latin(text)) {
        QStringList lines = wrapWhole(text.toString(), m, width);
        const qsizetype count = lines.size();
        if (out)
            *out = std::move(lines);
        return count;
    }
    const QChar* s = text.data();
    const qsizetype n = text.size();
    qsizetype count = 0;
    QString line;
    const auto push = [&](qsizetype from, qsizetype to) {
        ++count;
        if (out)
            *out << (from < 0 ? line : QString(s + from, to - from));
    };
    for (qsizetype p = 0;;) {
        qsizetype end = text.indexOf(QLatin1Char('\n'), p);
        if (end < 0)
            end = n;
        bool lineEmpty = true;
        double lineWidth = 0;
        line.clear();
        for (qsizetype i = p; i < end;) {
            while (i < end && s[i] == QLatin1Char(' '))
                ++i;
            if (i >= end)
                break;
            const qsizetype word = i;
            while (i < end && s[i] != QLatin1Char(' '))
                ++i;
            double w = lineEmpty ? 0 : lineWidth + m.advance(QLatin1Char(' '));
            for (qsizetype k = word; k < i; ++k)
                w += m.advance(s[k]);
            if (w <= width) {
                if (out) {
                    if (!lineEmpty)
                        line += QLatin1Char(' ');
                    line.append(s + word, i - word);
                }
                lineWidth = w;
                lineEmpty = false;
                continue;
            }
            if (!lineEmpty)
                push(-1, -1);
            // A word wider than the column goes on in pieces, at least one character each.
            qsizetype piece = word;
            double pieceWidth = 0;
            for (qsizetype k = word; k < i; ++k) {
                const double a = m.advance(s[k]);
                if (k > piece && !(pieceWidth + a <= width)) {
                    push(piece, k);
                    piece = k;
                    pieceWidth = 0;
                }
                pieceWidth += a;
            }
            if (out)
                line = QString(s + piece, i - piece);
            lineWidth = pieceWidth;
            lineEmpty = false;
        }
        push(-1, -1);
        if (end >= n)
            break;
        p = end + 1;
    }
    return count;
}

QStringList wrap(QStringView text, Measurer& m, double width) {
    QStringList lines;
    wrapLines(text, m, width, &lines);
    return lines;
}

// The lines of `text` wrapped at blanks; a word wider than the column stays whole on its
// own line (headings: the column is as wide as its widest word).
QStringList wrapWords(QStringView text, Measurer& m, double width) {
    QStringList lines;
    QString line;
    for (const QStringView word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString candidate =
            line.isEmpty() ? word.toString() : QString(line + QLatin1Char(' ')).append(word);
        if (line.isEmpty() || m.width(candidate) <= width) {
            line = candidate;
            continue;
        }
        lines << line;
        line = word.toString();
    }
    lines << line;
    return lines;
}

// One laid-out row: the lines of the cells that wrap (none when no cell wraps, an empty
// list for a cell on one line) and the row's height.
struct LaidRow {
    std::vector<QStringList> wrapped;
    double height = 0;
};

// A cell goes on over more lines only in a column of text; a number stays whole. Without
// `collect` only the height is worked out (the lines are made when the row is drawn).
// `texts(c)` is the text of cell c, for each of the columns.
template <class Texts>
LaidRow layRow(const Texts& texts, const std::vector<double>& natural,
               const std::vector<double>& widths, const std::vector<bool>& wraps, Measurer& m,
               double maxHeight, bool wrapText, bool wordsWhole, bool collect = true) {
    const double lineHeight = m.line();
    const std::size_t n = widths.size();
    LaidRow row;
    qsizetype maxLines = 1;
    const qsizetype allowed = std::max(1, int((maxHeight - 2 * kPadY) / lineHeight));
    for (std::size_t c = 0; c < n; ++c) {
        const double inner = widths[c] - 2 * kPadX;
        if (natural[c] <= inner + 0.01 || !wrapText || !wraps[c])
            continue;
        const QString whole = texts(c).toString(); // a cell too long for one line: rare
        const QStringView text = whole;
        if (!collect && !wordsWhole) {
            maxLines = std::max(maxLines, std::min(allowed, wrapLines(text, m, inner, nullptr)));
            continue;
        }
        QStringList lines = wordsWhole ? wrapWords(text, m, inner) : wrap(text, m, inner);
        // A record taller than the definition allows keeps its first lines.
        if (lines.size() > allowed)
            lines = lines.mid(0, allowed);
        maxLines = std::max(maxLines, lines.size());
        if (row.wrapped.empty())
            row.wrapped.resize(n);
        row.wrapped[c] = std::move(lines);
    }
    row.height = double(maxLines) * lineHeight + 2 * kPadY;
    return row;
}

// The lines of a cell that wraps, or nullptr for a cell on one line.
const QStringList* linesOf(const LaidRow& row, std::size_t c) {
    if (!row.wrapped.empty() && !row.wrapped[c].isEmpty())
        return &row.wrapped[c];
    return nullptr;
}

// The widest word of a text.
double widestWord(const QString& text, Measurer& m) {
    double widest = 0;
    for (const QString& word : text.split(QLatin1Char(' '), Qt::SkipEmptyParts))
        widest = std::max(widest, m.width(word));
    return widest;
}

// Appends the text of column `c` of the row the engine stands on, as CellTexts::text gives
// it for the value openRecordset reads there.
void appendCellText(ReportData& out, const data::Database::StepRow& row, int c,
                    data::FieldType type, const CellTexts& texts) {
    using data::FieldType;
    using Storage = data::Database::StepRow::Storage;
    const data::Database::StepRow::Cell cell = row.cell(c);
    const Storage storage = cell.storage();
    if (storage == Storage::Null)
        return out.appendCell(QLatin1StringView("-"));
    const bool untyped = int(type) == 0;
    if (storage == Storage::Text && (untyped || type == FieldType::Text || type == FieldType::Memo)) {
        const QByteArrayView bytes = cell.utf8();
        // Codes and most names are ASCII, whose UTF-8 bytes are their characters.
        if (base::IsAscii(bytes.data(), bytes.size()))
            return out.appendCell(QLatin1StringView(bytes.data(), bytes.size()));
        return out.appendCell(QString::fromUtf8(bytes));
    }
    // Numbers are written straight into the report's texts where their digits allow.
    const auto number = [&](auto value) {
        char digits[CellTexts::kNumberChars];
        if (const int length = texts.write(value, digits); length >= 0)
            return out.appendCell(QLatin1StringView(digits, length));
        out.appendCell(texts.number(value));
    };
    if (storage == Storage::Integer && (untyped || type == FieldType::Byte ||
                                        type == FieldType::Integer || type == FieldType::Long))
        return number(qlonglong(cell.integer()));
    if ((storage == Storage::Real && untyped) ||
        ((storage == Storage::Integer || storage == Storage::Real) &&
         (type == FieldType::Currency || type == FieldType::Single || type == FieldType::Double)))
        return number(cell.real());
    out.appendCell(texts.text(row.value(c, type)));
}

} // namespace

ReportDefinition ReadReportDefinition(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw AppError(err::FileNotFound,
                       QStringLiteral("La definizione del report non esiste: %1").arg(path));
    const QStringList lines = base::ReadTextLines(path);
    // Sections and keys, without regard to case; the first occurrence of a key wins.
    QHash<QString, QHash<QString, QString>> sections;
    QString section;
    for (const QString& raw : lines) {
        const QString line = raw.trimmed();
        if (line.startsWith('[') && line.endsWith(']')) {
            section = line.mid(1, line.size() - 2).trimmed().toLower();
            continue;
        }
        const qsizetype eq = line.indexOf('=');
        if (eq <= 0)
            continue;
        const QString key = line.left(eq).trimmed().toLower();
        auto& keys = sections[section];
        if (!keys.contains(key))
            keys.insert(key, raw.mid(raw.indexOf('=') + 1).trimmed());
    }
    auto value = [&](const char* sec, const char* key, const QString& fallback = QString()) {
        const auto s = sections.constFind(QString::fromLatin1(sec));
        if (s == sections.constEnd())
            return fallback;
        return s->value(QString::fromLatin1(key), fallback);
    };

    if (!value("general", "version").contains(QLatin1String("Data Reporter"), Qt::CaseInsensitive))
        notADefinition(path, QStringLiteral("manca la versione del formato"));
    ReportDefinition d;
    d.databaseName = value("recordsource", "databasename");
    d.recordSource = value("recordsource", "recordsource");
    if (d.databaseName.isEmpty() || d.recordSource.isEmpty())
        notADefinition(path, QStringLiteral("manca l'origine dei dati"));
    d.title = value("globalinfo", "reporttitle");
    d.header = value("globalinfo", "header");
    d.footer = value("globalinfo", "footer");
    d.top = number(value("globalinfo", "top"), 1440);
    d.bottom = number(value("globalinfo", "bottom"), 1440);
    d.left = number(value("globalinfo", "left"), 1440);
    d.right = number(value("globalinfo", "right"), 720);
    d.wordWrap = isTrue(value("globalinfo", "wordwrap", QStringLiteral("True")));
    d.maxHeight = std::max(200.0, number(value("globalinfo", "maxheight"), 2880));
    d.orientation = int(number(value("globalinfo", "orientation"), 0)) == 1 ? 1 : 0;

    d.font.name = value("styles", "font", d.font.name);
    d.font.size = number(value("styles", "fontsize"), d.font.size);
    d.titleFont.name = value("styles", "titlefont", d.titleFont.name);
    d.titleFont.size = number(value("styles", "titlefontsize"), d.titleFont.size);
    d.titleFont.bold = isTrue(value("styles", "titlebold", QStringLiteral("True")));
    d.headerFont.name = value("styles", "headerfont", d.headerFont.name);
    d.headerFont.size = number(value("styles", "headerfontsize"), d.headerFont.size);
    d.headerFont.bold = isTrue(value("styles", "headerbold", QStringLiteral("True")));
    d.headerBackColor = int(number(value("styles", "headerbackcolor"), d.headerBackColor));
    d.gridLines = isTrue(value("styles", "gridlines", QStringLiteral("True")));

    // Column headings by field name, from the field sections.
    QHash<QString, QString> titleOf;
    const int fieldCount = int(number(value("fields", "count"), 0));
    for (int i = 0; i < fieldCount; ++i) {
        const auto s = sections.constFind(QStringLiteral("field %1").arg(i));
        if (s == sections.constEnd())
            continue;
        const QString id = s->value(QStringLiteral("id"));
        titleOf.insert(id.toLower(), s->value(QStringLiteral("title"), id));
    }
    const int detail = int(number(value("detail", "count"), -1));
    if (detail < 0)
        notADefinition(path, QStringLiteral("manca l'elenco dei campi"));
    for (int i = 0; i < detail; ++i) {
        const QString field =
            value("detail", QStringLiteral("field%1").arg(i).toLatin1().constData());
        if (field.isEmpty())
            notADefinition(path, QStringLiteral("manca il campo %1").arg(i));
        d.fields << field;
        d.titles << titleOf.value(field.toLower(), field);
    }
    return d;
}

QString ReportFieldText(QString part, int page, int pages, const ReportDefinition& definition,
                        const QDateTime& when) {
    const QLocale& locale = UserLocale();
    const QDateTime now = when.isValid() ? when : QDateTime::currentDateTime();
    part.replace(QLatin1String("<p>"), QString::number(page), Qt::CaseInsensitive);
    part.replace(QLatin1String("<n>"), QString::number(pages), Qt::CaseInsensitive);
    part.replace(QLatin1String("<db>"),
                 QFileInfo(QString(definition.databaseName).replace('\\', '/')).fileName(),
                 Qt::CaseInsensitive);
    part.replace(QLatin1String("<rs>"), definition.recordSource, Qt::CaseInsensitive);
    part.replace(QLatin1String("<tt>"), locale.toString(now.time(), QLocale::ShortFormat),
                 Qt::CaseInsensitive);
    part.replace(QLatin1String("<ddd>"), locale.toString(now.date(), QLocale::LongFormat),
                 Qt::CaseInsensitive);
    return part.trimmed();
}

QStringList WrapText(const QString& text, const TextFont& font, double width) {
    Measurer m(font);
    return wrap(text, m, width);
}

ReportData ReportEngine::ReadData(const ReportDefinition& definition) const {
    QString path =
        ResolveDatabase ? ResolveDatabase(definition.databaseName) : definition.databaseName;
    path.replace('\\', '/');
    // Opening a database that is not there would create an empty one.
    if (!QFileInfo(path).isFile())
        throw AppError(err::DbFileNotFound,
                       QStringLiteral("Il database del report non esiste: %1").arg(path));
    auto db = data::Database::open(path);
    if (!db->hasTable(definition.recordSource))
        throw AppError(err::DbTableNotFound,
                       QStringLiteral("La tabella %1 del report non esiste nel database %2.")
                           .arg(definition.recordSource, path));
    QStringList columns;
    for (const QString& f : definition.fields)
        columns << data::quoteIdentifier(f);
    ReportData out;
    out.headings = definition.titles;
    if (!columns.isEmpty()) {
        // The rows in the order they were stored.
        const QString sql =
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                .arg(columns.join(','), data::quoteIdentifier(definition.recordSource));
        const CellTexts texts(UserLocale());
        // The cells' texts straight from the rows as SQLite steps through them: a report
        // of thousands of rows does not wait for them to be copied into values first.
        const bool stepped =
            db->stepRows(sql, [&](const data::Database::StepRow& row,
                                 const QList<data::FieldDef>& fields) {
                for (int c = 0; c < int(fields.size()); ++c)
                    appendCellText(out, row, c, fields[c].type, texts);
                out.endRow();
            });
        if (stepped) {
            db->close();
            return out;
        }
        data::Recordset rs = db->openRecordset(sql);
        for (const QVariantList& row : rs.rows()) {
            for (const QVariant& v : row)
                out.appendCell(texts.text(v));
            out.endRow();
        }
    }
    db->close();
    return out;
}

void ReportEngine::RenderReport(const QString& definitionPath, VSPrinter& target) {
    const ReportDefinition definition = ReadReportDefinition(definitionPath);
    Render(definition, ReadData(definition), target);
}

namespace {

// The laid-out report: column widths, row heights and page breaks are known for every page
// (the page count depends on them); the lines of the cells of a page and its drawings are
// made when it is first shown.
class ReportPages : public PageSource {
public:
    ReportDefinition d;
    ReportData data;
    std::vector<double> widths;
    std::vector<bool> wraps; // the columns whose cells may go on over more lines
    LaidRow heading;
    std::vector<double> heights; // of the rows
    // Columns [first, last) that share a page's width; a table wider than the page is
    // printed in these bands side by side, each on pages of its own.
    std::vector<std::pair<std::size_t, std::size_t>> bands;
    // A page: rows [first, last) in the columns of band `band`; the bands of the same rows
    // follow one another, so that sheets laid side by side read as one table.
    struct Page {
        std::size_t first = 0, last = 0, band = 0;
        bool firstRows = false; // the table's first rows: the title above them
    };
    std::vector<Page> pages;
    double W = 0, H = 0, firstTop = 0, bodyLine = 0;
    QDateTime when;

    ReportPages(const ReportDefinition& definition, ReportData rows)
        : d(definition), data(std::move(rows)), body_(definition.font),
          head_(definition.headerFont) {}
    Measurer& body() const { return body_; }
    Measurer& head() const { return head_; }
    // The texts of a row and of the headings, column by column (blank past a short row's end).
    auto cellsOf(std::size_t r) const {
        return [this, r](std::size_t c) { return data.cell(r, qsizetype(c)); };
    }
    auto headingsOf() const {
        return [this](std::size_t c) { return QStringView(data.headings[qsizetype(c)]); };
    }
    // The width on one line of each cell of row `r` that may go on over more lines (no
    // other is wrapped): measured again rather than kept for every cell of thousands of
    // rows, and rounded as a float, as the widths were once kept.
    void widthsOf(std::size_t r, std::vector<double>& own) const {
        for (std::size_t c = 0; c < own.size(); ++c)
            own[c] = wraps[c] ? double(float(body_.width(data.cell(r, qsizetype(c))))) : 0;
    }
    // The table's fonts not smaller than kSmallestType: a report is for reading.
    void readableFonts() {
        d.font.size = std::max(d.font.size, kSmallestType);
        d.headerFont.size = std::max(d.headerFont.size, kSmallestType);
        body_ = Measurer(d.font);
        head_ = Measurer(d.headerFont);
    }

    void fill(int p, std::vector<PageItem>& items) const override {
        const std::size_t n = std::size_t(data.headings.size());
        const Page& page = pages[std::size_t(p)];
        const std::size_t first = page.first, last = page.last;
        const auto [fromColumn, toColumn] = bands[page.band];
        std::vector<LaidRow> laid(last - first);
        std::vector<double> own(n);
        for (std::size_t r = first; r < last; ++r) {
            widthsOf(r, own);
            laid[r - first] =
                layRow(cellsOf(r), own, widths, wraps, body_, d.maxHeight, d.wordWrap, false);
        }
        std::size_t count = 8 + 2 * n;
        for (const LaidRow& row : laid)
            for (std::size_t c = fromColumn; c < toColumn; ++c) {
                const QStringList* lines = linesOf(row, c);
                count += 1 + std::size_t(lines ? lines->size() : 1);
            }
        items.reserve(items.size() + count);
        const auto text = [&](double x, double y, const QString& t, const TextFont& font,
                              QSizeF size) {
            items.emplace_back(PageText{x, y, t, font, 0, size.width(), size.height()});
        };
        const int pageCount = int(pages.size());
        const auto threeParts = [&](const QString& band, double y) {
            if (band.trimmed().isEmpty())
                return;
            const QStringList parts = band.split('|');
            for (int k = 0; k < 3 && k < parts.size(); ++k) {
                const QString t = ReportFieldText(parts[k], p + 1, pageCount, d, when);
                if (t.isEmpty())
                    continue;
                const QSizeF size = MeasureTwips(d.font, t);
                const double x = k == 0   ? d.left
                                 : k == 1 ? (d.left + W - d.right - size.width()) / 2
                                          : W - d.right - size.width();
                text(x, y, t, d.font, size);
            }
        };
        std::vector<QString> above(n); // the text last drawn in each column
        const auto drawRow = [&](const LaidRow& row, const auto& texts, double y, bool isHead) {
            double x = d.left;
            Measurer& m = isHead ? head_ : body_;
            const TextFont& font = isHead ? d.headerFont : d.font;
            for (std::size_t c = fromColumn; c < toColumn; ++c) {
                if (isHead)
                    items.emplace_back(
                        PageBox{x, y, x + widths[c], y + row.height, 0, d.headerBackColor, true});
                else if (d.gridLines)
                    items.emplace_back(
                        PageBox{x, y, x + widths[c], y + row.height, 0, 0xFFFFFF, false});
                if (const QStringList* lines = linesOf(row, c)) {
                    for (qsizetype k = 0; k < lines->size(); ++k) {
                        const QString& line = (*lines)[k];
                        if (!line.isEmpty())
                            text(x + kPadX, y + kPadY + double(k) * m.line(), line, font,
                                 QSizeF(m.width(line), m.line()));
                    }
                } else if (const auto line = texts(c); !line.isEmpty()) {
                    // Codes and names repeat down a column: a text equal to the one above
                    // shares its string.
                    QString& shared = above[c];
                    if (shared != line)
                        shared = line.toString();
                    text(x + kPadX, y + kPadY, shared, font, QSizeF(m.width(line), m.line()));
                }
                x += widths[c];
            }
        };
        threeParts(d.header, std::max(0.0, d.top / 2 - bodyLine / 2));
        threeParts(d.footer, H - d.bottom / 2 - bodyLine / 2);
        double y = d.top;
        if (page.firstRows && !d.title.isEmpty()) {
            text(d.left, y, d.title, d.titleFont, MeasureTwips(d.titleFont, d.title));
            y = firstTop;
        }
        drawRow(heading, headingsOf(), y, true);
        y += heading.height;
        for (std::size_t r = first; r < last; ++r) {
            drawRow(laid[r - first], cellsOf(r), y, false);
            y += laid[r - first].height;
        }
    }

private:
    mutable Measurer body_, head_;
};

} // namespace

void ReportEngine::Render(const ReportDefinition& d, const ReportData& data, VSPrinter& target) {
    Render(d, ReportData(data), target);
}

void ReportEngine::Render(const ReportDefinition& d, ReportData&& data, VSPrinter& target) {
    auto report = std::make_shared<ReportPages>(d, std::move(data));
    ReportPages& rp = *report;
    target.setPageOrientation(d.orientation);
    target.setLeftMarginTwips(d.left);
    target.setRightMarginTwips(d.right);
    target.setTopMarginTwips(d.top);
    target.setBottomMarginTwips(d.bottom);
    rp.W = target.PageWidthTwips();
    rp.H = target.PageHeightTwips();
    rp.when = QDateTime::currentDateTime();
    const double available = std::max(600.0, rp.W - d.left - d.right);
    const double titleLine = MeasureTwips(d.titleFont, QStringLiteral("Ag")).height();
    const std::size_t n = std::size_t(rp.data.headings.size());
    const std::size_t rows = rp.data.rowCount();

    // Each column as wide as its widest text, heading included, where there is room; at
    // least as wide as its widest word, heading included, since text only wraps at blanks;
    // only columns of text go on over more lines, numbers stay on one. The type is the
    // definition's on any paper, never under kSmallestType: where not even the widest words
    // fit the page's width, the columns are shared out over pages side by side.
    std::vector<double> body(n, 0), least(n, 0), headNatural(n, 0), headWord(n, 0),
        minimum(n, 0);
    std::vector<bool>& wraps = rp.wraps;
    std::vector<bool> headWraps(n, true);
    // The width on one line of every cell of each column that wraps, as the float the pages
    // measure; empty for a column of numbers, whose cells stay on one line.
    std::vector<std::vector<float>> cellWidths(n);
    const CellChars cells = CellCharsOf(rp.data, n);
    wraps = cells.text;
    for (std::size_t c = 0; c < n; ++c)
        if (wraps[c])
            cellWidths[c].assign(rows, 0);
    rp.readableFonts();
    Measurer& bodyFont = rp.body();
    Measurer& head = rp.head();
    for (std::size_t c = 0; c < n; ++c) {
        headNatural[c] = head.width(rp.data.headings[qsizetype(c)]);
        headWord[c] = widestWord(rp.data.headings[qsizetype(c)], head);
        least[c] = headWord[c];
    }
    bodyFont.lookUp(cells.seen);
    MeasureCells(rp.data, cells, bodyFont, body, least, cellWidths);
    for (std::size_t c = 0; c < n; ++c)
        // A hair more than the word, so that the word's own sum of advances fits.
        minimum[c] = least[c] + 2 * kPadX + kWordSlack;
    rp.bodyLine = bodyFont.line();
    rp.bands = ShareOutColumns(minimum, available);
    rp.widths.assign(n, 0);
    for (const auto& [from, to] : rp.bands) {
        std::vector<ColumnNeeds> needs(to - from);
        for (std::size_t c = from; c < to; ++c) {
            ColumnNeeds& col = needs[c - from];
            col.heading = headNatural[c] + 2 * kPadX;
            col.headingWord = headWord[c] + 2 * kPadX + kWordSlack;
            col.least = minimum[c];
            col.widest = body[c] + 2 * kPadX;
            col.wraps = wraps[c] && d.wordWrap;
            if (col.wraps) {
                col.cells = std::move(cellWidths[c]);
                col.cellsPad = 2 * kPadX;
            }
        }
        const std::vector<double> widths = PlanColumnWidths(needs, available);
        for (std::size_t c = from; c < to; ++c) {
            rp.widths[c] = widths[c - from];
            if (needs[c - from].wraps)
                cellWidths[c] = std::move(needs[c - from].cells);
        }
    }

    // A row is as tall on every band's page as its tallest cell, so that the rows of sheets
    // laid side by side line up.
    rp.heading =
        layRow(rp.headingsOf(), headNatural, rp.widths, headWraps, head, d.maxHeight, true, true);
    rp.heights.reserve(rows);
    std::vector<double> own(n);
    for (std::size_t r = 0; r < rows; ++r) {
        for (std::size_t c = 0; c < n; ++c)
            own[c] = wraps[c] ? double(cellWidths[c][r]) : 0;
        rp.heights.push_back(layRow(rp.cellsOf(r), own, rp.widths, wraps, bodyFont, d.maxHeight,
                                    d.wordWrap, false, false)
                                 .height);
    }

    // Pages: the title above the first rows, the headings on each, a record never split;
    // the rows of a page in each band of columns in turn.
    const double bottomLimit = rp.H - d.bottom;
    rp.firstTop = d.top + (d.title.isEmpty() ? 0 : titleLine + kTitleGap);
    {
        const auto addPages = [&](std::size_t first, std::size_t last) {
            for (std::size_t b = 0; b < rp.bands.size(); ++b)
                rp.pages.push_back({first, last, b, first == 0});
        };
        std::size_t first = 0;
        double y = rp.firstTop + rp.heading.height;
        for (std::size_t r = 0; r < rp.heights.size(); ++r) {
            if (r > first && y + rp.heights[r] > bottomLimit) {
                addPages(first, r);
                first = r;
                y = d.top + rp.heading.height;
            }
            y += rp.heights[r];
        }
        addPages(first, rp.heights.size());
    }

    target.DocumentCommand(VSPrinter::dcBegin);
    if (target.FailureCode() != 0)
        throw AppError(err::DbGeneric, target.FailureText());
    const int pageCount = int(rp.pages.size());
    target.AddDeferredPages(std::move(report), pageCount);
    target.setBoxFillStyle(1);
    target.DocumentCommand(VSPrinter::dcEnd);
    if (target.FailureCode() != 0)
        throw AppError(err::DbGeneric, target.FailureText());
}

} // namespace pdv::preview
