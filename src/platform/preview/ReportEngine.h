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
#include "platform/preview/ReportColumns.h"
#include "platform/preview/ReportData.h"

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
    QStringList titles; // column headings, in detail order
    QStringList fields; // the field of each column
};

// Reads a definition file. Throws AppError 53 for a missing file and 3343 for a file that is
// not a report definition (no version line of the format, no record source or no fields).
ReportDefinition ReadReportDefinition(const QString& path);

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

// The lines of `text` wrapped at blanks to `width` twips in `font`; a word wider than the
// column (which the report's columns leave only for a word wider than the page) is broken
// between characters.
QStringList WrapText(const QString& text, const TextFont& font, double width);

} // namespace pdv::preview
