#include <gtest/gtest.h>

#include "platform/base/Cp1252.h"

using namespace pdv::base;

TEST(Cp1252, ItalianLettersAndEuroMapToTheirBytes) {
    const QString text = QStringLiteral("à è é ì ò ù €");
    const QByteArray bytes = EncodeCp1252(text);
    EXPECT_EQ(bytes, QByteArray("\xE0 \xE8 \xE9 \xEC \xF2 \xF9 \x80"));
    EXPECT_EQ(DecodeCp1252(bytes), text);
}

TEST(Cp1252, EveryByteRoundTrips) {
    QByteArray all;
    for (int b = 0; b < 256; ++b)
        all.append(char(b));
    const QString text = DecodeCp1252(all);
    ASSERT_EQ(text.size(), 256);
    EXPECT_EQ(text[0x80], QChar(0x20AC));
    EXPECT_EQ(text[0x92], QChar(0x2019)); // typographic apostrophe
    EXPECT_EQ(text[0x9F], QChar(0x0178));
    EXPECT_EQ(text[0x81], QChar(0x0081)); // undefined bytes keep their value
    EXPECT_EQ(EncodeCp1252(text), all);
    EXPECT_TRUE(IsCp1252Encodable(text));
}

TEST(Cp1252, CharactersOutsideTheCodePageBecomeOneQuestionMarkEach) {
    // Greek alpha, a C1 control the table does not hold, and a character beyond the BMP.
    const QString text = QString::fromUtf8("a\u03B1b") + QChar(0x0080) + QString::fromUtf8("c😀d");
    EXPECT_EQ(EncodeCp1252(text), QByteArray("a?b?c?d"));
    EXPECT_FALSE(IsCp1252Encodable(text));
}
