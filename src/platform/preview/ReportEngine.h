#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVariant>
#include <cstdint>
#include <functional>
#include <vector>

#include "platform/preview/PreviewDocument.h"
#include "platform/preview/ReportCells.h"

namespace pdv::preview {

class VSPrinter;

// A report definition in the Data Reporter text format: sections in brackets, "key = value"
// lines. What the report engine reads of it.
struct ReportDefinition {
    QString databaseName; // as written in the file
    QString recordSource;
    QString title;
    QString header; // three parts separated by '|': left, centre, right
    QString footer;
    double top = 1440, bottom = 1440, left = 1440, right = 720;
    bool wordWrap = true;
    double maxHeight = 2880; // the tallest a record may grow, twips
    int orientation = 0;
    TextFont font{QStringLiteral("Arial"), 9};
    TextFont titleFont{QStringLiteral("Arial"), 14, true};
    TextFont headerFont{QStringLiteral("Arial"), 9, true};
    int headerBackColor = 0xC0C0C0;
    bool gridLines = true;
    QStringList titles;  // column headings, in detail order
    QStringList fields;  // the field of each column
};

// Reads a definition file. Throws AppError 53 for a missing file and 3343 for a file that is
// not a report definition (no version line of the format, no record source or no fields).
ReportDefinition ReadReportDefinition(const QString& path);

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
        return QStringView(blocks_[row.block].data() + begin, qsizetype(ends_[at] - begin));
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
        std::uint32_t begin = 0; // where the first cell begins in the block
        std::uint32_t firstCell = 0; // in ends_
    };
    // Room for `length` more characters of the open row in the last block: a row that does
    // not fit moves to a new block, as large as the row needs.
    char16_t* room(qsizetype length);
    void openRow();

    std::vector<std::vector<char16_t>> blocks_; // filled up to their capacity, never moved
    std::vector<std::uint32_t> ends_; // each cell's end in its row's block, row after row
    std::vector<Row> rows_;
    bool open_ = false; // the last row takes more cells
};

// Fills a header or footer part: <p> page, <n> pages, <db> database, <rs> record source,
// <tt> time, <ddd> date.
// `when` is the time the report was made (now when invalid).
QString ReportFieldText(QString part, int page, int pages, const ReportDefinition& definition,
                        const QDateTime& when = QDateTime());

// The report engine: renders a definition and the rows of its record source into the print
// preview, page after page. The four switches have no effect on the rendering.
class ReportEngine {
public:
    bool Switch1 = false, Switch2 = false, Switch3 = true, Switch4 = false;
    // Where a database the definition names lies now (a path relative to the program
    // folder, or one from an older place); by default the path as written.
    std::function<QString(const QString&)> ResolveDatabase;

    // Reads the definition and the rows of its table and renders them into `target`.
    // Throws AppError: 53 definition missing, 3343 not a definition, 3024 database missing,
    // 3262 database locked, 3078 table missing; `target` then keeps what it showed.
    void RenderReport(const QString& definitionPath, VSPrinter& target);

    // Renders rows already read (the table's rows in stored order).
    // Pages are laid out at once (the count is known), and drawn when first shown.
    static void Render(const ReportDefinition& definition, const ReportData& data,
                       VSPrinter& target);
    static void Render(const ReportDefinition& definition, ReportData&& data, VSPrinter& target);

    // Reads the rows of the definition's record source in stored order.
    ReportData ReadData(const ReportDefinition& definition) const;
};

// Column widths within `available` twips for columns as wide as `natural` (their widest
// text) that must be at least `minimum` wide (what may not be broken): all as they are when
// they fit; otherwise each gets its minimum and the room left goes to the columns in
// proportion to how much wider they would be; when not even the minimums fit, the minimums.
std::vector<double> FitColumnWidths(const std::vector<double>& natural,
                                    const std::vector<double>& minimum, double available);

// The lines of `text` wrapped at blanks to `width` twips in `font`; a word wider than the
// column is broken between characters.
QStringList WrapText(const QString& text, const TextFont& font, double width);

} // namespace pdv::preview
