#include <gtest/gtest.h>

#include <QDate>
#include <QDir>
#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <QFile>
#include <QTemporaryDir>
#include <sqlite3.h>

#include "platform/data/Database.h"
#include "platform/preview/ReportEngine.h"
#include "platform/preview/VSPrinter.h"
#include "platform/base/AppError.h"
#include "support/ErrorOf.h"
#include "support/ReportTable.h"

using namespace pdv;
using pdv::preview::PageBox;
using pdv::preview::PageText;
using pdv::preview::PreviewPage;
using pdv::preview::ReportEngine;
using pdv::preview::VSPrinter;
using pdvtest::errorOf;

namespace {

class ReportEngineTest : public ::testing::Test {
protected:
    QString db() const { return dir.filePath("pendova.db"); }
    QString vrd() const { return dir.filePath("TempRpt.vrd"); }

    // Writes the table and its definition, renders them and returns the document.
    const preview::PreviewDocument& render(const QList<data::FieldDef>& fields,
                                           const std::vector<QVariantList>& rows,
                                           int orientation = 0) {
        pdvtest::WriteReportTable(db(), fields, rows);
        QStringList names;
        for (const auto& f : fields)
            names << f.name;
        pdvtest::WriteReportDefinition(vrd(), db(), names, orientation);
        ReportEngine engine;
        engine.RenderReport(vrd(), vs);
        return vs.Document();
    }

    static std::vector<PageBox> cells(const PreviewPage& page) {
        std::vector<PageBox> out;
        for (const PageBox& b : page.boxes())
            if (!b.filled)
                out.push_back(b);
        return out;
    }
    static std::vector<PageBox> headingCells(const PreviewPage& page) {
        std::vector<PageBox> out;
        for (const PageBox& b : page.boxes())
            if (b.filled)
                out.push_back(b);
        return out;
    }
    static QStringList textsOf(const PreviewPage& page) {
        QStringList out;
        for (const PageText& t : page.texts())
            out << t.text;
        return out;
    }

    QTemporaryDir dir;
    VSPrinter vs;
};

TEST_F(ReportEngineTest, EmptyTableGivesOnePageWithTitleHeadingsHeaderAndFooter) {
    const auto& doc = render(pdvtest::TextFields({"NOME", "PROV"}), {});
    ASSERT_EQ(doc.pages.size(), 1u);
    const PreviewPage& page = doc.pages[0];
    const PageText* title = page.findText("Pendova");
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->x, 1440);
    EXPECT_EQ(title->y, 1440);
    EXPECT_EQ(title->font.size, 14);
    EXPECT_TRUE(title->font.bold);
    // Header: database, record source, page of pages, across the top margin.
    const PageText* left = page.findText("pendova.db");
    const PageText* centre = page.findText("TempRpt");
    const PageText* right = page.findText("Page 1 of 1");
    ASSERT_TRUE(left && centre && right);
    EXPECT_EQ(left->x, 1440);
    EXPECT_LT(left->y, 1440);
    EXPECT_NEAR(right->x + right->width, doc.widthTwips - 720, 1);
    EXPECT_NEAR(centre->x + centre->width / 2, (1440 + doc.widthTwips - 720) / 2, 1);
    // Footer: the time and the date on the right, below the bottom margin.
    const auto texts = page.texts();
    const auto footer = std::find_if(texts.begin(), texts.end(), [&](const PageText& t) {
        return t.y > doc.heightTwips - 1440;
    });
    ASSERT_NE(footer, texts.end());
    EXPECT_TRUE(footer->text.contains(QString::number(QDate::currentDate().year())));
    // Headings in grey boxes, no rows.
    const auto heads = headingCells(page);
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].fillColour, 12632256);
    EXPECT_GT(heads[0].y1, title->y + title->height);
    EXPECT_TRUE(page.findText("NOME") && page.findText("PROV"));
    EXPECT_TRUE(cells(page).empty());
}

TEST_F(ReportEngineTest, ValuesAreShownAsTheUserReadsThem) {
    QList<data::FieldDef> fields = {{"NOME", data::FieldType::Text, 0, 0},
                                    {"POP", data::FieldType::Long, 0, 0},
                                    {"DENS", data::FieldType::Double, 0, 0}};
    const auto& doc = render(fields, {{"Sant'Agata de' Goti", 11234, 175.5},
                                      {QVariant(), QVariant(), QVariant()},
                                      {"L'Aquila", 69439, 1234567.25},
                                      {QString::fromUtf8("Forlì-Cesena «città»"), 1, 0.001}});
    const QStringList texts = textsOf(doc.pages.at(0));
    for (const char* expected : {"Sant'Agata de' Goti", "11234", "175,5", "L'Aquila", "1234567,25",
                                 "Forlì-Cesena «città»", "0,001"})
        EXPECT_TRUE(texts.contains(QString::fromUtf8(expected))) << expected;
    EXPECT_EQ(texts.count("-"), 3);
}

// A portrait report of the municipalities' columns: every number and every heading word is
// printed whole on one line, a column that only holds 0 stays narrow, and only the names
// go on over more lines; the columns the page's width cannot hold go on the page beside.
TEST_F(ReportEngineTest, PortraitColumnsAreSizedByTheirWidestValueAndHeading) {
    const QStringList names = {"AREA", "PERIMETER", "LABEL", "PRO_COM", "COD_REG", "COD_PRO",
                               "SIGLA", "NOME_BIL", "POP2011", "ALTITUD", "CAPOLUOGO", "ZERI"};
    QList<data::FieldDef> fields;
    for (const QString& n : names)
        fields.append({n,
                       n == "LABEL" || n == "SIGLA" || n == "NOME_BIL" ? data::FieldType::Text
                       : n == "AREA" || n == "PERIMETER"                ? data::FieldType::Double
                                                                         : data::FieldType::Long,
                       0, 0});
    std::vector<QVariantList> rows;
    for (int i = 0; i < 30; ++i)
        rows.push_back({1009203.25 + i, 52341.5, QStringLiteral("San Giovanni in Persiceto %1").arg(i),
                        1009203 + i, 8, 37, "BO", QStringLiteral("San Giovanni in Persiceto"),
                        28159 + i, 21, 0, 0});
    const auto& doc = render(fields, rows);
    // The first rows, on as many pages side by side as the columns take.
    QStringList texts;
    std::vector<PageBox> heads;
    for (const PreviewPage& page : doc.pages) {
        if (!page.findText("Pendova"))
            continue;
        texts << textsOf(page);
        const auto own = headingCells(page);
        heads.insert(heads.end(), own.begin(), own.end());
        // On the page's width.
        ASSERT_FALSE(own.empty());
        EXPECT_LE(own.back().x2, doc.widthTwips - 720 + 0.5);
        // Every text in its cell.
        const auto boxes = page.boxes();
        for (const PageText& t : page.texts()) {
            if (t.y < 1440 || t.y > doc.heightTwips - 1440 || t.text == "Pendova")
                continue;
            EXPECT_TRUE(std::any_of(boxes.begin(), boxes.end(), [&](const PageBox& b) {
                return t.x >= b.x1 && t.x + t.width <= b.x2 + 0.5 && t.y >= b.y1 &&
                       t.y + t.height <= b.y2 + 0.5;
            })) << t.text.toStdString();
        }
    }
    for (const QString& n : names)
        EXPECT_TRUE(texts.contains(n)) << n.toStdString();
    for (const char* whole : {"1009203,25", "52341,5", "1009203", "28159", "BO"})
        EXPECT_TRUE(texts.contains(QString::fromLatin1(whole))) << whole;
    ASSERT_EQ(heads.size(), std::size_t(names.size()));
    // Heading cells one line high: no heading word broken.
    const double headLine =
        preview::MeasureTwips(doc.pages[0].findText("AREA")->font, "Ag").height();
    for (const PageBox& h : heads)
        EXPECT_LT(h.y2 - h.y1, 2 * headLine);
    // The column of zeros narrower than AREA's.
    EXPECT_LT(heads[11].x2 - heads[11].x1, heads[0].x2 - heads[0].x1);
}

TEST_F(ReportEngineTest, ManyColumnsAreFittedToThePrintableWidthAndWrapped) {
    QStringList names;
    QVariantList row;
    for (int c = 0; c < 14; ++c) {
        names << QStringLiteral("CAMPO_%1").arg(c);
        row << QStringLiteral("testo lungo della colonna %1 che non sta in una riga").arg(c);
    }
    for (int orientation : {0, 1}) {
        SCOPED_TRACE(orientation);
        const auto& d = render(pdvtest::TextFields(names), {row, row}, orientation);
        QStringList shown; // the headings, page after page
        for (const PreviewPage& page : d.pages) {
            const auto heads = headingCells(page);
            ASSERT_FALSE(heads.empty());
            for (const PageText& t : page.texts())
                if (t.text.startsWith("CAMPO_"))
                    shown << t.text;
            EXPECT_DOUBLE_EQ(heads.front().x1, 1440);
            EXPECT_NEAR(heads.back().x2, d.widthTwips - 720, 0.5);
            // Every text stays inside its cell; the long cells run over several lines.
            const auto rows = cells(page);
            ASSERT_EQ(rows.size(), 2 * heads.size());
            const double lineHeight = preview::MeasureTwips({"Arial", 9}, "Ag").height();
            EXPECT_GT(rows[0].y2 - rows[0].y1, 2.5 * lineHeight);
            const auto boxes = page.boxes();
            for (const PageText& t : page.texts()) {
                if (t.y < 1440 || t.y > d.heightTwips - 1440 || t.text == "Pendova")
                    continue;
                const bool inside = std::any_of(boxes.begin(), boxes.end(), [&](const PageBox& b) {
                    return t.x >= b.x1 && t.x + t.width <= b.x2 + 0.5 && t.y >= b.y1 &&
                           t.y + t.height <= b.y2 + 0.5;
                });
                EXPECT_TRUE(inside) << t.text.toStdString();
                // The width recorded is the width the text is drawn with.
                EXPECT_NEAR(t.width, preview::MeasureTwips(t.font, t.text).width(), 0.5)
                    << t.text.toStdString();
                EXPECT_GE(t.font.size, 9);
            }
        }
        // Every column once, in order.
        EXPECT_EQ(shown, names);
    }
}

TEST_F(ReportEngineTest, LongTableRunsOverPagesWithHeadingsAndWholeRecordsInStoredOrder) {
    std::vector<QVariantList> rows;
    for (int i = 0; i < 300; ++i)
        rows.push_back({QStringLiteral("R%1").arg((i * 7919) % 1000, 4, 10, QChar('0')),
                        i % 9 == 0 ? QStringLiteral("una nota molto lunga che va a capo ").repeated(6)
                                   : QStringLiteral("breve")});
    const auto& doc = render(pdvtest::TextFields({"CODICE", "NOTA"}), rows);
    const int n = int(doc.pages.size());
    ASSERT_GT(n, 3);
    QStringList order;
    for (int p = 0; p < n; ++p) {
        const PreviewPage& page = doc.pages[std::size_t(p)];
        EXPECT_TRUE(page.findText(QStringLiteral("Page %1 of %2").arg(p + 1).arg(n))) << p;
        EXPECT_EQ(headingCells(page).size(), 2u) << p;
        EXPECT_EQ(page.findText("Pendova") != nullptr, p == 0);
        for (const PageBox& b : cells(page)) {
            EXPECT_GE(b.y1, 1440);
            EXPECT_LE(b.y2, doc.heightTwips - 1440) << "page " << p;
        }
        for (const PageText& t : page.texts())
            if (t.text.startsWith('R') && t.text.size() == 5)
                order << t.text;
    }
    ASSERT_EQ(order.size(), 300);
    for (int i = 0; i < 300; ++i)
        EXPECT_EQ(order[i], rows[std::size_t(i)][0].toString());
}

TEST_F(ReportEngineTest, OrientationOfTheDefinitionSetsThePage) {
    const auto& doc = render(pdvtest::TextFields({"A"}), {{"x"}}, 1);
    EXPECT_EQ(doc.orientation, 1);
    EXPECT_EQ(doc.widthTwips, 16838);
    EXPECT_EQ(vs.PageOrientation(), 1);
}

TEST_F(ReportEngineTest, FailuresAreErrorsWithTheirTextAndLeaveThePreviewAsItWas) {
    render(pdvtest::TextFields({"A"}), {{"x"}});
    ASSERT_EQ(vs.PageCount(), 1);
    ReportEngine engine;
    struct Case {
        const char* name;
        std::function<void()> prepare;
        long error;
    };
    const Case cases[] = {
        {"missing definition", [&] { QFile::remove(vrd()); }, err::FileNotFound},
        {"not a definition",
         [&] {
             QFile f(vrd());
             f.open(QIODevice::WriteOnly);
             f.write("[Qualcosa]\r\nChiave = 1\r\n");
         },
         err::DbUnrecognisedFormat},
        {"missing database",
         [&] { pdvtest::WriteReportDefinition(vrd(), dir.filePath("manca.db"), {"A"}); },
         err::DbFileNotFound},
        {"missing table",
         [&] {
             pdvtest::WriteReportDefinition(vrd(), db(), {"A"});
             auto d = data::Database::open(db());
             d->dropTable("TempRpt");
         },
         err::DbTableNotFound},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        pdvtest::WriteReportTable(db(), pdvtest::TextFields({"A"}), {{"x"}});
        c.prepare();
        EXPECT_EQ(errorOf([&] { engine.RenderReport(vrd(), vs); }), c.error);
        EXPECT_FALSE(vs.DocumentOpen());
        EXPECT_EQ(vs.PageCount(), 1);
    }
}

TEST_F(ReportEngineTest, LockedDatabaseIsReported) {
    pdvtest::WriteReportTable(db(), pdvtest::TextFields({"A"}), {{"x"}});
    pdvtest::WriteReportDefinition(vrd(), db(), {"A"});
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(QFile::encodeName(db()).constData(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);
    ReportEngine engine;
    EXPECT_EQ(errorOf([&] { engine.RenderReport(vrd(), vs); }), err::DbTableLocked);
    sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
    sqlite3_close(other);
}

// The rows of a long table come in the order they were stored, each cell its value's text,
// wherever records were deleted before, between them or at either end.
TEST_F(ReportEngineTest, ALongTableIsReadInStoredOrder) {
    QList<data::FieldDef> fields = pdvtest::TextFields({"CODICE", "POP"});
    fields[1].type = data::FieldType::Long;
    std::vector<QVariantList> rows;
    for (int i = 0; i < 12000; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i), i % 5 == 0 ? QVariant() : QVariant(i)});
    pdvtest::WriteReportTable(db(), fields, rows);
    pdvtest::WriteReportDefinition(vrd(), db(), {"CODICE", "POP"});
    const QString written = dir.filePath("scritta.db");
    ASSERT_TRUE(QFile::copy(db(), written));
    const struct {
        const char* name;
        const char* deleted; // the records taken out of the table before it is read
    } cases[] = {
        {"as written", "0"},
        {"gaps", "rowid % 7 = 3 OR rowid BETWEEN 4000 AND 6500"},
        {"ends", "rowid < 100 OR rowid > 11990"},
        {"all but one", "rowid <> 5000"},
    };
    ReportEngine engine;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(QFile::remove(db()) && QFile::copy(written, db()));
        auto d = data::Database::open(db());
        const data::Recordset left = d->openRecordset(
            QStringLiteral("SELECT rowid FROM TempRpt WHERE NOT (%1) ORDER BY rowid").arg(c.deleted));
        std::vector<int> kept;
        for (const QVariantList& r : left.rows())
            kept.push_back(r.at(0).toInt() - 1);
        d->execute(QStringLiteral("DELETE FROM TempRpt WHERE ") + c.deleted);
        d->close();
        const preview::ReportData data =
            engine.ReadData(preview::ReadReportDefinition(vrd()));
        ASSERT_EQ(data.rowCount(), kept.size());
        for (std::size_t r = 0; r < kept.size(); ++r) {
            const int i = kept[r];
            ASSERT_EQ(data.cell(r, 0).toString(), QStringLiteral("R%1").arg(i)) << r;
            ASSERT_EQ(data.cell(r, 1).toString(), i % 5 == 0 ? "-" : QString::number(i)) << r;
        }
    }
}

// The pages of a long report are drawn when first shown: any page looks the same whichever
// page was shown before it.
TEST_F(ReportEngineTest, PagesDrawnInAnyOrderAreTheSame) {
    std::vector<QVariantList> rows;
    for (int i = 0; i < 200; ++i)
        rows.push_back({QStringLiteral("R%1").arg(i), i * 1.25,
                        i % 7 == 0 ? QStringLiteral("una nota  molto lunga\nche va a capo ").repeated(4)
                                   : QStringLiteral("breve")});
    QList<data::FieldDef> fields = pdvtest::TextFields({"CODICE", "VALORE", "NOTA"});
    fields[1].type = data::FieldType::Double;
    render(fields, rows);
    VSPrinter backwards;
    ReportEngine engine;
    engine.RenderReport(vrd(), backwards);
    const int n = backwards.PageCount();
    ASSERT_EQ(n, vs.PageCount());
    ASSERT_GT(n, 3);
    for (int p = n - 1; p >= 0; --p)
        backwards.Document().pages[std::size_t(p)].content();
    for (int p = 0; p < n; ++p) {
        const PreviewPage& a = vs.Document().pages[std::size_t(p)];
        const PreviewPage& b = backwards.Document().pages[std::size_t(p)];
        ASSERT_EQ(a.content().size(), b.content().size()) << p;
        const auto ta = a.texts(), tb = b.texts();
        for (std::size_t i = 0; i < ta.size(); ++i) {
            EXPECT_EQ(ta[i].text, tb[i].text) << p;
            EXPECT_EQ(ta[i].y, tb[i].y) << p;
        }
        const auto ba = a.boxes(), bb = b.boxes();
        for (std::size_t i = 0; i < ba.size(); ++i)
            EXPECT_EQ(ba[i].y2, bb[i].y2) << p;
    }
}

// Rows given with fewer cells than there are headings show blank cells; cells past the
// last heading are not shown.
TEST_F(ReportEngineTest, RowsOfOtherLengthsFillTheHeadingsColumns) {
    preview::ReportDefinition d;
    d.titles = {"CODICE", "NOME", "NOTA"};
    d.fields = d.titles;
    preview::ReportData data;
    data.headings = d.titles;
    data.appendRow({"A1"});
    data.appendRow({});
    data.appendRow({"A3", "Trento", "nota", "oltre"});
    ReportEngine::Render(d, std::move(data), vs);
    ASSERT_EQ(vs.PageCount(), 1);
    const PreviewPage& page = vs.Document().pages.at(0);
    EXPECT_EQ(textsOf(page), QStringList({"CODICE", "NOME", "NOTA", "A1", "A3", "Trento", "nota"}));
    const auto boxes = cells(page);
    ASSERT_EQ(boxes.size(), 9u);
    const auto heads = headingCells(page);
    for (std::size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i].x1, heads[i % 3].x1) << i;
        EXPECT_EQ(boxes[i].x2, heads[i % 3].x2) << i;
        EXPECT_GT(boxes[i].y2, boxes[i].y1) << i;
    }
}

// A report's cells lie side by side in large blocks: each reads back as it was given,
// however the rows fall across the blocks (a row longer than a block included).
TEST(ReportRows, CellsReadBackAsGiven) {
    std::vector<QStringList> rows;
    for (int i = 0; i < 30000; ++i)
        rows.push_back({QStringLiteral("Comune %1").arg(i), QString::number(i * 1.5),
                        QString::fromUtf8("Forlì")});
    rows[10] = {QString(200000, QChar('x')), "dopo"};
    rows[20] = {};
    rows[25000] = {"solo"};
    // Either side of the longest text of one-byte characters with a one-byte length, and
    // characters of two bytes after texts of odd lengths.
    rows[30] = {QString(127, QChar('a')), QString(128, QChar('b')), QString::fromUtf8("Αθήνα")};
    rows[31] = {"x", QString::fromUtf8("Σπάρτη"), "yz", QString::fromUtf8("Łódź")};
    preview::ReportData data;
    for (const QStringList& row : rows)
        data.appendRow(row);
    ASSERT_EQ(data.rowCount(), rows.size());
    // A copy holds the same and takes rows of its own.
    preview::ReportData copy = data;
    copy.appendCell(QLatin1StringView("ancora"));
    copy.endRow();
    for (const preview::ReportData* d : {&data, &copy}) {
        for (std::size_t r = 0; r < rows.size(); ++r) {
            ASSERT_EQ(d->cellCount(r), rows[r].size()) << r;
            for (qsizetype c = 0; c < 4; ++c)
                ASSERT_EQ(d->cell(r, c).toString(), rows[r].value(c)) << r << " " << c;
        }
    }
    ASSERT_EQ(copy.rowCount(), rows.size() + 1);
    EXPECT_EQ(copy.cell(rows.size(), 0), QLatin1StringView("ancora"));
    EXPECT_EQ(data.rowCount(), rows.size());
}

// Numbers in a report cell as the user's locale writes them, digit for digit.
TEST(ReportCells, NumbersAreWrittenAsTheLocaleWritesThem) {
    const QLocale italian(QLocale::Italian, QLocale::Italy);
    const preview::CellTexts texts(italian);
    const struct {
        double value;
        const char* expected;
    } cases[] = {
        {0, "0"},
        {-0.0, "0"},
        {0.5, "0,5"},
        {-0.5, "-0,5"},
        {175.5, "175,5"},
        {1234567.25, "1234567,25"},
        {10092031.3, "10092031,3"},
        {0.001, "0,001"},
        {0.0001, "0,0001"},
        {0.00001, "1E-05"},
        {1.0 / 3, "0,333333333333333"},
        {2.0 / 3, "0,666666666666667"},
        {1e14, "100000000000000"},
        {99999999999999.9, "99999999999999,9"},
        {1e15, "1E+15"},
        {1234567890123456.0, "1,23456789012346E+15"},
        // Exactly half-way between two numbers of 15 digits: away from zero.
        {750184058737772.5, "750184058737773"},
        {44243586453608.25, "44243586453608,3"},
        {-44243586453608.25, "-44243586453608,3"},
        {123456.1234567, "123456,1234567"},
        {0.1 + 0.2, "0,3"},
    };
    // The text written straight into a buffer is the same, where the locale allows it.
    const auto written = [](const preview::CellTexts& t, auto value) {
        char out[preview::CellTexts::kNumberChars];
        const int length = t.write(value, out);
        return length < 0 ? QStringLiteral("(locale)") : QString::fromLatin1(out, length);
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(texts.number(c.value), QString::fromLatin1(c.expected));
        // Exponents and numbers half-way between two of 15 digits are the locale's to write.
        if (QByteArray(c.expected).contains('E') || c.value == 750184058737772.5 ||
            std::abs(c.value) == 44243586453608.25)
            EXPECT_EQ(written(texts, c.value), "(locale)");
        else
            EXPECT_EQ(written(texts, c.value), QString::fromLatin1(c.expected));
        QLocale plain = italian;
        plain.setNumberOptions(QLocale::OmitGroupSeparator);
        EXPECT_EQ(texts.number(c.value), plain.toString(c.value, 'g', 15));
    }
    EXPECT_EQ(texts.number(qlonglong(-1234567)), "-1234567");
    for (const qlonglong n : {qlonglong(0), qlonglong(-1234567), std::numeric_limits<qlonglong>::min(),
                              std::numeric_limits<qlonglong>::max()})
        EXPECT_EQ(written(texts, n), QString::number(n));
    EXPECT_EQ(texts.text(QVariant(true)), "-1");
    EXPECT_EQ(texts.text(QVariant()), "-");
    // A locale with other digits writes its own.
    const QLocale arabic(QLocale::Arabic, QLocale::Egypt);
    QLocale plainArabic = arabic;
    plainArabic.setNumberOptions(QLocale::OmitGroupSeparator);
    EXPECT_EQ(preview::CellTexts(arabic).number(175.5), plainArabic.toString(175.5, 'g', 15));
    EXPECT_EQ(written(preview::CellTexts(arabic), 175.5), "(locale)");
    EXPECT_EQ(written(preview::CellTexts(arabic), qlonglong(175)), "(locale)");
}

TEST(ReportColumns, WidthsFitThePrintableWidth) {
    struct Case {
        const char* name;
        std::vector<double> natural;
        std::vector<double> minimum;
        double available;
        std::vector<double> expected;
    };
    const Case cases[] = {
        {"room enough: as they are", {1000, 2000}, {1000, 500}, 9000, {1000, 2000}},
        {"numbers keep their width, the text shares the rest",
         {1000, 6000, 8000}, {1000, 6000, 2000}, 9000, {1000, 6000, 2000}},
        {"the room left goes by what each would take more",
         {1000, 5000, 9000}, {1000, 1000, 1000}, 9000, {1000, 3000, 5000}},
        {"a column that only holds 0 stays narrow",
         {500, 500, 500, 9000}, {500, 500, 500, 1000}, 3000, {500, 500, 500, 1500}},
        {"not even the minimums fit: the minimums", {4000, 4000}, {3000, 3500}, 6000,
         {3000, 3500}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(preview::FitColumnWidths(c.natural, c.minimum, c.available), c.expected);
    }
}

TEST(ReportColumns, WrapBreaksAtBlanksAndInsideLongWords) {
    const preview::TextFont font{"Arial", 9};
    const double width = preview::MeasureTwips(font, "parola parola").width() + 1;
    EXPECT_EQ(preview::WrapText("parola parola parola", font, width),
              QStringList({"parola parola", "parola"}));
    const QStringList pieces = preview::WrapText("abcdefghijklmnopqrstuvwxyz", font, width / 3);
    EXPECT_GT(pieces.size(), 1);
    EXPECT_EQ(pieces.join(QString()), "abcdefghijklmnopqrstuvwxyz");
    for (const QString& p : pieces)
        EXPECT_LE(preview::MeasureTwips(font, p).width(), width / 3);
    EXPECT_EQ(preview::WrapText("", font, width), QStringList({""}));
    // Blanks between words count once; a new line starts a new paragraph, an empty one
    // stays as an empty line.
    EXPECT_EQ(preview::WrapText("  parola   parola  parola ", font, width),
              QStringList({"parola parola", "parola"}));
    EXPECT_EQ(preview::WrapText("parola\n\nparola\n", font, width),
              QStringList({"parola", "", "parola", ""}));
    // Letters beyond the Latin ones are measured whole.
    const QString greek = QString::fromUtf8("παρολα παρολα παρολα");
    const double greekWidth = preview::MeasureTwips(font, QString::fromUtf8("παρολα παρολα")).width();
    EXPECT_EQ(preview::WrapText(greek, font, greekWidth + 1),
              QStringList({QString::fromUtf8("παρολα παρολα"), QString::fromUtf8("παρολα")}));
}

} // namespace
