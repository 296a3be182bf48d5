#include <QApplication>
#include <QFontMetrics>
#include <gtest/gtest.h>
#include <memory>

#include "platform/data/Database.h"
#include "platform/data/Recordset.h"
#include "platform/grid/LarghezzaColonna.h"
#include "platform/grid/RecordsetModel.h"
#include "support/DbfFixtures.h"
#include "support/TempProgramFolder.h"

using namespace pdv;
using pdv::grid::LarghezzaMassima;
using pdv::grid::RecordsetModel;

namespace {

// The font the program ships with, its texts shaped as any widget shapes them: its digits
// kern in pairs, so that texts which differ only in their digits need not be as wide.
QFont shippedFont(int pointSize) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setStyleStrategy(QFont::PreferDefault);
    font.setPointSize(pointSize);
    return font;
}

struct Colonna {
    const char* name;
    data::FieldType type;
    int decimals;
    QVariantList values;
};

QVariantList numerati(const QString& prefix, int from, int to) {
    QVariantList out;
    for (int i = from; i <= to; ++i)
        out << prefix + QString::number(i);
    return out;
}

QVariantList ripetuto(const QVariant& v, int times, QVariantList also = {}) {
    QVariantList out;
    for (int i = 0; i < times; ++i)
        out << v;
    return out + also;
}

// Columns whose widest text is not the one with the most characters, nor among the largest
// numbers, nor in a sample of the rows.
const Colonna kColonne[] = {
    {"NarrowLettersOutnumberWideOnes", data::FieldType::Text, 0,
     ripetuto("iiiiiiiiiiiii", 40, {"WWWWWWWWWW", QVariant(), "lll"})},
    {"WideTextAmongManyLongerOnes", data::FieldType::Text, 0,
     ripetuto("il lillipuziano fili", 12, {"MWMW", "ijlitl jiltil ljitil lijt"})},
    {"GreekBesideLatin",
     data::FieldType::Text,
     0,
     {"abcdefghijklmnopqrst", "Πάρκο Ελλάδα ΩΩ", "ΨΨΨΨΨΨΨΨ"}},
    {"DecimalsInTheMiddleOfTheRows", data::FieldType::Double, 0,
     ripetuto(12.5, 30, {1500.5, 500.123456, -3.25, 99999, QVariant(), 0.0})},
    {"TrustedDecimals", data::FieldType::Double, 1,
     ripetuto(12345678.9, 20, {-1234567.8, 100000000.0, 0.1})},
    {"DecimalsThatAreNotTheFields",
     data::FieldType::Double,
     1,
     {12345678.9, 1.23456789, 0.000123456789}},
    {"ExponentsAndTinyValues",
     data::FieldType::Double,
     0,
     {2.5e20, 1e-7, 3.0, -1.23456789012345e-200, 1234567.0}},
    {"WholeNumbersWithASign", data::FieldType::Long, 0,
     ripetuto(7, 50, {-1234567, 99, 12345678, QVariant()})},
    {"NumberedNamesAndCodes", data::FieldType::Text, 0,
     numerati("Comune ", 1, 400) + numerati("00", 1000, 1400) + QVariantList{"Comune 1111"}},
    {"DecimalsOfEveryLength", data::FieldType::Double, 0,
     ripetuto(0.1, 30,
              {0.1 + 0.2, 12.34, 1.0 / 3, 2.675, 0.00015, 123456789.125, -0.5, 1234.5678,
               99999999.99, 0.000123456789012345})},
    {"OnlyNull", data::FieldType::Text, 0, {QVariant(), QVariant()}},
    {"NoRows", data::FieldType::Double, 0, {}},
};

void PrintTo(const Colonna& c, std::ostream* os) {
    *os << c.name;
}

class ColumnFit : public ::testing::TestWithParam<Colonna> {
protected:
    void SetUp() override {
        const Colonna& c = GetParam();
        std::vector<QVariantList> rows;
        for (const QVariant& v : c.values)
            rows.push_back({v});
        data::FieldDef field;
        field.name = "CAMPO";
        field.type = c.type;
        field.decimals = c.decimals;
        model.setRecordset(
            std::make_shared<data::Recordset>(QList<data::FieldDef>{field}, std::move(rows)));
        model.yesNo.assign(1, false);
        model.alignment.assign(1, 3);
    }

    // The widest text the grid shows in the column, every row measured: -1 for none.
    int widestOfAll(const QFont& font) const {
        const QFontMetrics metrics(font);
        int widest = -1;
        for (int r = 0; r < model.rowCount(); ++r) {
            const QString text = model.index(r, 0).data().toString();
            if (!model.recordset()->at(r, 0).isNull())
                widest = std::max(widest, metrics.horizontalAdvance(text));
        }
        return widest;
    }

    RecordsetModel model;
};

TEST_P(ColumnFit, TheWidestTextOfEveryRowIsFound) {
    for (const int size : {8, 11}) {
        const QFont font = shippedFont(size);
        const int widest = widestOfAll(font);
        SCOPED_TRACE(size);
        EXPECT_EQ(LarghezzaMassima(model, 0, font, 0), widest);
        if (widest <= 0)
            continue;
        // A caption just narrower than the widest text leaves it to be found; a wider one
        // may take the place of every text.
        EXPECT_EQ(LarghezzaMassima(model, 0, font, widest - 1), widest);
        EXPECT_LE(LarghezzaMassima(model, 0, font, widest + 20), widest + 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Colonne, ColumnFit, ::testing::ValuesIn(kColonne),
                         [](const auto& info) { return std::string(info.param.name); });

// A table read from its file gives its texts' bytes to the fitting, which then makes only
// the texts it measures: the widest found must be the one found by measuring every row.
TEST(ColumnFitFile, ATableReadFromItsFileFindsTheWidestTextOfEveryRow) {
    pdvtest::TempProgramFolder folder;
    QList<QStringList> rows;
    for (int i = 1; i <= 300; ++i)
        rows << QStringList{"Comune " + QString::number(i), QString("00%1").arg(1000 + i)};
    rows << QStringList{"Città di Castello", "ΩΩ"} << QStringList{"MMMMMMM", ""}
         << QStringList{"", "0011111"} << QStringList{"Comune 1111", "W"}
         // The longest texts, of narrow letters: their length passes every other text's
         // width, their advances do not.
         << QStringList{"iiiiiiiiiiiiiiiiiiii", "11111111"} << QStringList{"l.l.l.l.l.l.l.l.l.l.", "i"};
    dbftest::MakeDbf(folder.file("t.dbf"), {{"NOME", 'C', 20}, {"CODICE", 'C', 8}}, rows);
    auto db = data::Database::open(folder.path(), "dBase IV");
    RecordsetModel model;
    model.setRecordset(std::make_shared<data::Recordset>(db->openRecordset("select * from [t]")));
    model.yesNo.assign(2, false);
    model.alignment.assign(2, 3);
    std::vector<std::string_view> bytes;
    ASSERT_TRUE(model.recordset()->asciiTextsOf(0, bytes));
    EXPECT_EQ(bytes[0], "Comune 1");
    EXPECT_TRUE(bytes[300].empty()); // "Città di Castello" is made through its code page
    EXPECT_EQ(bytes[300].data(), nullptr);
    std::vector<std::string_view> codes;
    ASSERT_TRUE(model.recordset()->asciiTextsOf(1, codes));
    EXPECT_TRUE(codes[301].empty()); // a blank code: nothing to make
    EXPECT_NE(codes[301].data(), nullptr);
    for (const int size : {8, 11}) {
        const QFont font = shippedFont(size);
        const QFontMetrics metrics(font);
        for (int column = 0; column < 2; ++column) {
            SCOPED_TRACE(testing::Message() << size << " " << column);
            int widest = -1;
            for (int r = 0; r < model.rowCount(); ++r)
                if (!model.recordset()->at(r, column).isNull())
                    widest = std::max(widest, metrics.horizontalAdvance(
                                                  model.index(r, column).data().toString()));
            EXPECT_EQ(LarghezzaMassima(model, column, font, 0), widest);
            EXPECT_EQ(LarghezzaMassima(model, column, font, widest - 1), widest);
            EXPECT_LE(LarghezzaMassima(model, column, font, widest + 20), widest + 20);
        }
    }
}

TEST(ColumnFitYesNo, AYesNoColumnIsAsWideAsItsWords) {
    RecordsetModel model;
    data::FieldDef field;
    field.name = "CAPOLUOGO";
    field.type = data::FieldType::Boolean;
    model.setRecordset(std::make_shared<data::Recordset>(
        QList<data::FieldDef>{field}, std::vector<QVariantList>{{-1}, {0}, {QVariant()}}));
    model.yesNo.assign(1, true);
    model.alignment.assign(1, 3);
    const QFont font = shippedFont(QApplication::font().pointSize());
    const QFontMetrics metrics(font);
    EXPECT_EQ(LarghezzaMassima(model, 0, font, 0),
              std::max(metrics.horizontalAdvance("Sì"), metrics.horizontalAdvance("No")));
}

} // namespace
