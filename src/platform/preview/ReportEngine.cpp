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
#include "platform/preview/VSPrinter.h"
#include "platform/win/AppError.h"
#include "platform/win/AppPath.h"
#include "platform/win/ProfileFile.h"

namespace pdv::preview {
namespace {

constexpr double kPadX = 60; // blank between a cell's border and its text
constexpr double kPadY = 30;
constexpr double kTitleGap = 240; // below the title, above the first headings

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

// Widths of texts in one font, as MeasureTwips gives them, from the advances of their
// characters: a report measures every cell of thousands of rows, and the font draws without
// kerning, so a text's width is the sum of its characters'. Texts with characters that
// combine or pair up are measured whole.
class Measurer {
public:
    explicit Measurer(const TextFont& font)
        : metrics_(MetricsTwips(font)), line_(metrics_.lineSpacing()) {
        latin_.fill(-1);
    }
    double width(const QString& text) {
        double w = 0;
        for (const QChar ch : text) {
            const char16_t u = ch.unicode();
            if (u >= latin_.size())
                return metrics_.horizontalAdvance(text);
            if (latin_[u] < 0)
                latin_[u] = metrics_.horizontalAdvance(ch);
            w += latin_[u];
        }
        return w;
    }
    double line() const { return line_; }

private:
    QFontMetricsF metrics_;
    double line_;
    std::array<double, 0x300> latin_{}; // Latin letters, without combining marks
};

QStringList wrap(const QString& text, Measurer& m, double width) {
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

// One laid-out row: its texts, the lines of the cells that wrap (none when no cell wraps,
// an empty list for a cell on one line) and the row's height.
struct LaidRow {
    const QStringList* texts = nullptr;
    std::vector<QStringList> wrapped;
    double height = 0;
};

LaidRow layRow(const QStringList& texts, const std::vector<double>& natural,
               const std::vector<double>& widths, Measurer& m, double maxHeight, bool wrapText) {
    const double lineHeight = m.line();
    LaidRow row;
    row.texts = &texts;
    int maxLines = 1;
    const int allowed = std::max(1, int((maxHeight - 2 * kPadY) / lineHeight));
    for (qsizetype c = 0; c < texts.size(); ++c) {
        const double inner = widths[std::size_t(c)] - 2 * kPadX;
        if (natural[std::size_t(c)] <= inner + 0.01 || !wrapText)
            continue;
        QStringList lines = wrap(texts[c], m, inner);
        // A record taller than the definition allows keeps its first lines.
        if (lines.size() > allowed)
            lines = lines.mid(0, allowed);
        maxLines = std::max(maxLines, int(lines.size()));
        if (row.wrapped.empty())
            row.wrapped.resize(std::size_t(texts.size()));
        row.wrapped[std::size_t(c)] = std::move(lines);
    }
    row.height = maxLines * lineHeight + 2 * kPadY;
    return row;
}

// The number of lines of a cell, and line k of it.
qsizetype lineCount(const LaidRow& row, std::size_t c) {
    if (!row.wrapped.empty() && !row.wrapped[c].isEmpty())
        return row.wrapped[c].size();
    return 1;
}
const QString& lineOf(const LaidRow& row, std::size_t c, qsizetype k) {
    if (!row.wrapped.empty() && !row.wrapped[c].isEmpty())
        return row.wrapped[c][k];
    return (*row.texts)[qsizetype(c)];
}

} // namespace

ReportDefinition ReadReportDefinition(const QString& path) {
    if (!QFileInfo(path).isFile())
        throw AppError(err::FileNotFound,
                       QStringLiteral("La definizione del report non esiste: %1").arg(path));
    const QStringList lines = win::ReadTextLines(path);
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

QString ReportCellText(const QVariant& value) {
    if (!value.isValid() || value.isNull())
        return QStringLiteral("-");
    QLocale locale = UserLocale();
    locale.setNumberOptions(QLocale::OmitGroupSeparator);
    switch (value.typeId()) {
    case QMetaType::Double:
    case QMetaType::Float:
        return locale.toString(value.toDouble(), 'g', 15);
    case QMetaType::Int:
    case QMetaType::LongLong:
    case QMetaType::UInt:
    case QMetaType::ULongLong:
    case QMetaType::Short:
        return locale.toString(value.toLongLong());
    case QMetaType::Bool:
        return locale.toString(value.toBool() ? -1 : 0);
    case QMetaType::QDate:
        return locale.toString(value.toDate(), QLocale::ShortFormat);
    case QMetaType::QDateTime:
        return locale.toString(value.toDateTime(), QLocale::ShortFormat);
    default:
        return value.toString();
    }
}

QString ReportFieldText(QString part, int page, int pages, const ReportDefinition& definition) {
    const QLocale& locale = UserLocale();
    const QDateTime now = QDateTime::currentDateTime();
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

std::vector<double> FitColumnWidths(const std::vector<double>& natural, double available) {
    std::vector<double> widths = natural;
    double total = 0;
    for (double w : natural)
        total += w;
    if (natural.empty() || total <= available)
        return widths;
    // Narrow columns keep their width; the wide ones share the rest equally.
    std::vector<bool> wide(natural.size(), true);
    double rest = available;
    std::size_t nWide = natural.size();
    for (bool changed = true; changed && nWide > 0;) {
        changed = false;
        const double share = rest / double(nWide);
        for (std::size_t i = 0; i < natural.size(); ++i) {
            if (wide[i] && natural[i] <= share) {
                wide[i] = false;
                rest -= natural[i];
                --nWide;
                changed = true;
            }
        }
    }
    if (nWide > 0) {
        const double share = std::max(0.0, rest / double(nWide));
        for (std::size_t i = 0; i < natural.size(); ++i)
            if (wide[i])
                widths[i] = share;
    }
    return widths;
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
        data::Recordset rs = db->openRecordset(
            QStringLiteral("SELECT %1 FROM %2 ORDER BY rowid")
                .arg(columns.join(','), data::quoteIdentifier(definition.recordSource)));
        out.rows.reserve(rs.rows().size());
        for (const QVariantList& row : rs.rows()) {
            QStringList cells;
            cells.reserve(row.size());
            for (const QVariant& v : row)
                cells << ReportCellText(v);
            out.rows.push_back(std::move(cells));
        }
    }
    db->close();
    return out;
}

void ReportEngine::RenderReport(const QString& definitionPath, VSPrinter& target) {
    const ReportDefinition definition = ReadReportDefinition(definitionPath);
    const ReportData rows = ReadData(definition);
    Render(definition, rows, target);
}

void ReportEngine::Render(const ReportDefinition& d, const ReportData& data, VSPrinter& target) {
    target.setPageOrientation(d.orientation);
    target.setLeftMarginTwips(d.left);
    target.setRightMarginTwips(d.right);
    target.setTopMarginTwips(d.top);
    target.setBottomMarginTwips(d.bottom);
    const double W = target.PageWidthTwips();
    const double H = target.PageHeightTwips();
    const double available = std::max(600.0, W - d.left - d.right);
    Measurer body(d.font), head(d.headerFont);
    const double bodyLine = body.line();
    const double titleLine = MeasureTwips(d.titleFont, QStringLiteral("Ag")).height();
    const std::size_t n = std::size_t(data.headings.size());

    // Natural widths: the widest text of each column, headings included.
    std::vector<double> natural(n, 0);
    std::vector<double> headNatural(n, 0);
    for (std::size_t c = 0; c < n; ++c) {
        headNatural[c] = head.width(data.headings[qsizetype(c)]);
        natural[c] = headNatural[c];
    }
    std::vector<std::vector<float>> cellWidth(data.rows.size());
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const QStringList& row = data.rows[r];
        cellWidth[r].resize(n);
        for (std::size_t c = 0; c < n && c < std::size_t(row.size()); ++c) {
            const double w = body.width(row[qsizetype(c)]);
            cellWidth[r][c] = float(w);
            natural[c] = std::max(natural[c], w);
        }
    }
    std::vector<double> padded(n);
    for (std::size_t c = 0; c < n; ++c)
        padded[c] = natural[c] + 2 * kPadX;
    const std::vector<double> widths = FitColumnWidths(padded, available);

    const LaidRow heading = layRow(data.headings, headNatural, widths, head, d.maxHeight, true);
    std::vector<LaidRow> laid;
    laid.reserve(data.rows.size());
    std::vector<double> own(n);
    // Rows with fewer cells than headings get blank ones.
    std::vector<QStringList> blanks;
    blanks.reserve(data.rows.size()); // never moved: rows point into it
    for (std::size_t r = 0; r < data.rows.size(); ++r) {
        const QStringList* row = &data.rows[r];
        if (std::size_t(row->size()) < n) {
            QStringList full = *row;
            while (std::size_t(full.size()) < n)
                full << QString();
            blanks.push_back(std::move(full));
            row = &blanks.back();
        }
        for (std::size_t c = 0; c < n; ++c)
            own[c] = cellWidth[r][c];
        laid.push_back(layRow(*row, own, widths, body, d.maxHeight, d.wordWrap));
    }

    // Pages: the title on the first, the headings on each, a record never split.
    const double bottomLimit = H - d.bottom;
    const double firstTop = d.top + (d.title.isEmpty() ? 0 : titleLine + kTitleGap);
    std::vector<std::pair<std::size_t, std::size_t>> pages; // [first, last) rows
    {
        std::size_t first = 0;
        double y = firstTop + heading.height;
        for (std::size_t r = 0; r < laid.size(); ++r) {
            if (r > first && y + laid[r].height > bottomLimit) {
                pages.emplace_back(first, r);
                first = r;
                y = d.top + heading.height;
            }
            y += laid[r].height;
        }
        pages.emplace_back(first, laid.size());
    }
    const int pageCount = int(pages.size());

    auto printAt = [&](double x, double y, const QString& text) {
        target.setCursorX(x);
        target.setCursorY(y);
        target.PrintText(text);
    };
    auto setFont = [&](const TextFont& f) {
        target.setTextFontName(f.name);
        target.setTextFontSize(f.size);
        target.setTextFontBold(f.bold);
        target.setTextFontItalic(f.italic);
        target.setTextFontUnderline(f.underline);
        target.setTextColour(0);
    };
    auto threeParts = [&](const QString& band, double y, int page) {
        if (band.trimmed().isEmpty())
            return;
        const QStringList parts = band.split('|');
        for (int k = 0; k < 3 && k < parts.size(); ++k) {
            const QString text = ReportFieldText(parts[k], page, pageCount, d);
            if (text.isEmpty())
                continue;
            const double w = target.MeasureText(text);
            const double x = k == 0   ? d.left
                             : k == 1 ? (d.left + W - d.right - w) / 2
                                      : W - d.right - w;
            printAt(x, y, text);
        }
    };
    auto drawRow = [&](const LaidRow& row, double y, bool isHead) {
        double x = d.left;
        for (std::size_t c = 0; c < n; ++c) {
            if (isHead) {
                target.setBoxFillStyle(0);
                target.setFillColour(d.headerBackColor);
                target.setLineColour(0);
                target.DrawBox(x, y, x + widths[c], y + row.height);
            } else if (d.gridLines) {
                target.setBoxFillStyle(1);
                target.setLineColour(0);
                target.DrawBox(x, y, x + widths[c], y + row.height);
            }
            Measurer& m = isHead ? head : body;
            const qsizetype count = lineCount(row, c);
            for (qsizetype k = 0; k < count; ++k) {
                const QString& line = lineOf(row, c, k);
                if (line.isEmpty())
                    continue;
                target.setCursorX(x + kPadX);
                target.setCursorY(y + kPadY + double(k) * m.line());
                target.PrintMeasuredText(line, QSizeF(m.width(line), m.line()));
            }
            x += widths[c];
        }
    };

    target.DocumentCommand(VSPrinter::dcBegin);
    if (target.FailureCode() != 0)
        throw AppError(err::DbGeneric, target.FailureText());
    try {
        for (int p = 0; p < pageCount; ++p) {
            if (p > 0)
                target.NewPage();
            {
                // A box and a text a cell, wrapped cells a text a line, headers and title.
                std::size_t items = 8 + 2 * n;
                for (std::size_t r = pages[std::size_t(p)].first; r < pages[std::size_t(p)].second;
                     ++r)
                    for (std::size_t c = 0; c < n; ++c)
                        items += 1 + std::size_t(lineCount(laid[r], c));
                target.ReserveItems(items);
            }
            setFont(d.font);
            threeParts(d.header, std::max(0.0, d.top / 2 - bodyLine / 2), p + 1);
            threeParts(d.footer, H - d.bottom / 2 - bodyLine / 2, p + 1);
            double y = d.top;
            if (p == 0 && !d.title.isEmpty()) {
                setFont(d.titleFont);
                printAt(d.left, y, d.title);
                y = firstTop;
            }
            setFont(d.headerFont);
            drawRow(heading, y, true);
            y += heading.height;
            setFont(d.font);
            for (std::size_t r = pages[std::size_t(p)].first; r < pages[std::size_t(p)].second;
                 ++r) {
                drawRow(laid[r], y, false);
                y += laid[r].height;
            }
        }
    } catch (...) {
        target.DocumentCommand(VSPrinter::dcAbort);
        throw;
    }
    target.setBoxFillStyle(1);
    target.DocumentCommand(VSPrinter::dcEnd);
    if (target.FailureCode() != 0)
        throw AppError(err::DbGeneric, target.FailureText());
}

} // namespace pdv::preview
