// Numbers of text tables read into doubles, and doubles written into dBase numeric fields:
// both must give what the C library gives for the same text, to the last bit and digit,
// whichever way the program takes to get there.
#include <QString>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <gtest/gtest.h>
#include <random>
#include <string>

#include "platform/data/DataErrors.h"
#include "platform/data/DbfWriter.h"
#include "platform/data/TextValues.h"
#include "support/ErrorOf.h"

using pdv::data::FieldDef;
using pdv::data::FieldType;
using pdv::data::NumberConvention;
using pdv::data::ParseNumber;

namespace {

const NumberConvention kPoint{u'.', u','};
const NumberConvention kComma{u',', u'.'};

bool sameBits(double a, double b) {
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The value strtod gives for `canonical`, the number written with a point and no grouping.
double strtodOf(const char* canonical) {
    return std::strtod(canonical, nullptr);
}

TEST(TextNumbers, AreReadAsTheCLibraryReadsTheirDigits) {
    struct Case {
        const char* text;
        NumberConvention convention;
        const char* canonical; // nullptr: no number
        bool whole;
    };
    const Case cases[] = {
        {"12,5", kComma, "12.5", false},
        {"0,1", kComma, "0.1", false},
        {",5", kComma, "0.5", false},
        {"5,", kComma, "5", true},
        {"-0", kPoint, "-0", true},
        {"-0,0", kComma, "-0.0", false},
        {"+8", kPoint, "8", true},
        {"1.234.567,891", kComma, "1234567.891", false},
        {"1,234,567.891", kPoint, "1234567.891", false},
        {"123456789012345", kPoint, "123456789012345", true},
        {"999999999999999,9", kComma, "999999999999999.9", false}, // sixteen digits
        {"9007199254740993", kPoint, "9007199254740993", true},    // between two doubles
        {"0,000000000000001", kComma, "0.000000000000001", false},
        {"0,30000000000000004", kComma, "0.30000000000000004", false},
        {"1,5e3", kComma, "1.5e3", false},
        {"2E-3", kPoint, "2E-3", false},
        {"007", kPoint, nullptr, false},
        {"1,23", kPoint, nullptr, false},
        {"1.234,", kComma, nullptr, false},
        {"1e", kPoint, nullptr, false},
        {"+", kPoint, nullptr, false},
        {"", kPoint, nullptr, false},
        {"12 kg", kPoint, nullptr, false},
        {"1.5.", kPoint, nullptr, false},
    };
    for (const Case& c : cases) {
        double value = 0;
        bool whole = false;
        const bool read = ParseNumber(QString::fromLatin1(c.text), c.convention, &value, &whole);
        EXPECT_EQ(read, c.canonical != nullptr) << c.text;
        if (read && c.canonical) {
            EXPECT_TRUE(sameBits(value, strtodOf(c.canonical)))
                << c.text << " " << value << " " << strtodOf(c.canonical);
            EXPECT_EQ(whole, c.whole) << c.text;
        }
    }

    // Decimal values of every length up to twenty digits, as a table column holds them.
    std::mt19937_64 random(2718);
    for (int k = 0; k < 20000; ++k) {
        std::string digits;
        const int wholeDigits = 1 + int(random() % 10);
        const int fraction = int(random() % 11);
        digits += char('1' + random() % 9);
        for (int i = 1; i < wholeDigits; ++i)
            digits += char('0' + random() % 10);
        std::string text = (k % 3 == 0 ? "-" : "") + digits;
        std::string canonical = text;
        if (fraction > 0) {
            std::string decimals;
            for (int i = 0; i < fraction; ++i)
                decimals += char('0' + random() % 10);
            text += ',' + decimals;
            canonical += '.' + decimals;
        }
        double value = 0;
        ASSERT_TRUE(ParseNumber(QString::fromStdString(text), kComma, &value)) << text;
        ASSERT_TRUE(sameBits(value, strtodOf(canonical.c_str()))) << text;
    }
}

// What printf writes for `value` with `decimals` digits after the point.
std::string printed(double value, int decimals) {
    char text[512];
    std::snprintf(text, sizeof text, "%.*f", decimals, value);
    return text;
}

// What a numeric field of `width` and `decimals` holds for `value`, without its blanks.
std::string written(double value, int width, int decimals) {
    FieldDef f;
    f.name = QStringLiteral("V");
    f.type = FieldType::Double;
    f.size = width;
    f.decimals = decimals;
    std::string field(size_t(width), ' ');
    pdv::data::PutDbfReal(field.data(), value, f, QStringLiteral("t"));
    return field.substr(field.find_first_not_of(' '));
}

TEST(DbfNumbers, RealsAreWrittenWithTheDigitsPrintfRoundsThemTo) {
    struct Case {
        double value;
        int decimals;
    };
    const Case cases[] = {
        {0.125, 2},       {0.375, 2},  {2.5, 0},         {3.5, 0},       {-0.0, 8},
        {-1e-10, 8},      {1e-10, 8},  {0.1, 8},         {1234.5678, 8}, {-99.995, 2},
        {5e-324, 8},      {1e15, 8},   {4503599627370497.0, 8}, // 2^52 + 1: the whole part
        {123456789.123456789, 18},     {0.5, 18},        {1e30, 2},      {-7, 4},
    };
    for (const Case& c : cases)
        EXPECT_EQ(written(c.value, 100, c.decimals), printed(c.value, c.decimals))
            << c.value << " " << c.decimals;

    std::mt19937_64 random(31415);
    for (int k = 0; k < 20000; ++k) {
        double value = 0;
        if (k % 2 == 0) {
            const quint64 bits = random();
            std::memcpy(&value, &bits, sizeof value);
            if (!std::isfinite(value) || std::abs(value) > 1e40)
                continue;
        } else {
            value = double(qint64(random() % 2000000001) - 1000000000) /
                    std::pow(10.0, double(random() % 12));
        }
        const int decimals = int(random() % 16);
        ASSERT_EQ(written(value, 100, decimals), printed(value, decimals))
            << value << " " << decimals;
    }

    // A value wider than its field is no value of it.
    EXPECT_EQ(pdvtest::errorOf([] { written(123456.5, 8, 2); }),
              pdv::data::errors::NumericOverflow);
    EXPECT_EQ(written(12345.5, 8, 2), "12345.50");
}

} // namespace
