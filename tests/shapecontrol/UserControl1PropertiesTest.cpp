#include <QSignalSpy>
#include <QWidget>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

#include "shapecontrol/UserControl1.h"

using fennic::ControlError;
using fennic::SystemColor;
using fennic::UserControl1;

namespace {

struct DomainCase {
    const char* name;
    std::function<void(UserControl1&, qint64)> put;
    std::function<qint64(const UserControl1&)> get;
    std::vector<qint64> accepted;
    std::vector<qint64> refused;
};

const std::vector<qint64> validColors = {0, 0xFFFFFF, 0x80000000, 0x8000001E, 0x02000000};
const std::vector<qint64> invalidColors = {0x8000001F, 0x80FFFFFF, 0x01000005, 0x03000000,
                                           0xFFFFFFFF};

std::vector<DomainCase> domainCases() {
    return {
        {"FillStyle",
         [](UserControl1& c, qint64 v) { c.SetFillStyle(qint16(v)); },
         [](const UserControl1& c) { return qint64(c.FillStyle()); },
         {0, 1, 2, 3, 4, 5, 6, 7},
         {-1, 8}},
        {"BorderStyle",
         [](UserControl1& c, qint64 v) { c.SetBorderStyle(qint16(v)); },
         [](const UserControl1& c) { return qint64(c.BorderStyle()); },
         {0, 1, 2, 3, 4, 5, 6},
         {-1, 7}},
        {"BackStyle",
         [](UserControl1& c, qint64 v) { c.SetBackStyle(qint16(v)); },
         [](const UserControl1& c) { return qint64(c.BackStyle()); },
         {0, 1},
         {-1, 2}},
        {"BorderWidth",
         [](UserControl1& c, qint64 v) { c.SetBorderWidth(qint16(v)); },
         [](const UserControl1& c) { return qint64(c.BorderWidth()); },
         {1, 2, 8192},
         {0, -1, 8193}},
        {"DrawStyle",
         [](UserControl1& c, qint64 v) { c.SetDrawStyle(qint16(v)); },
         [](const UserControl1& c) { return qint64(c.DrawStyle()); },
         {0, 1, 2, 3, 4, 5, 6},
         {-1, 7}},
        {"BackColor", [](UserControl1& c, qint64 v) { c.SetBackColor(quint32(v)); },
         [](const UserControl1& c) { return qint64(c.BackColor()); }, validColors, invalidColors},
        {"FillColor", [](UserControl1& c, qint64 v) { c.SetFillColor(quint32(v)); },
         [](const UserControl1& c) { return qint64(c.FillColor()); }, validColors, invalidColors},
        {"ForeColor", [](UserControl1& c, qint64 v) { c.SetForeColor(quint32(v)); },
         [](const UserControl1& c) { return qint64(c.ForeColor()); }, validColors, invalidColors},
        // A plain 32-bit integer: the same bits as the other colours.
        {"BorderColor", [](UserControl1& c, qint64 v) { c.SetBorderColor(qint32(quint32(v))); },
         [](const UserControl1& c) { return qint64(quint32(c.BorderColor())); }, validColors,
         invalidColors},
    };
}

} // namespace

TEST(UserControl1, NewInstanceShowsTheDesignValues) {
    UserControl1 c;
    EXPECT_EQ(c.BackColor(), 0x80000004u);
    EXPECT_EQ(quint32(c.BorderColor()), 0x80000007u);
    EXPECT_EQ(c.BackStyle(), 1);
    EXPECT_EQ(c.BorderStyle(), 1);
    EXPECT_EQ(c.BorderWidth(), 1);
    EXPECT_EQ(c.FillStyle(), 1);
    EXPECT_EQ(c.FillColor(), 0u);
    EXPECT_EQ(c.ForeColor(), 0x80000012u);
    EXPECT_TRUE(c.Enabled());
    EXPECT_EQ(c.DrawStyle(), 0);
    // 1020 x 465 twips at the offscreen screen's 96 dots per inch.
    EXPECT_EQ(c.size(), QSize(68, 31));
}

TEST(UserControl1, EachPutKeepsItsDomainAndNotifiesAcceptedValues) {
    for (const DomainCase& d : domainCases()) {
        SCOPED_TRACE(d.name);
        UserControl1 c;
        QSignalSpy spy(&c, &UserControl1::propertyChanged);
        for (qint64 v : d.accepted) {
            spy.clear();
            d.put(c, v);
            EXPECT_EQ(d.get(c), v);
            ASSERT_EQ(spy.count(), 1) << v;
            EXPECT_EQ(spy.at(0).at(0).toString(), QString::fromLatin1(d.name));
        }
        const qint64 kept = d.accepted.front();
        d.put(c, kept);
        spy.clear();
        for (qint64 v : d.refused) {
            try {
                d.put(c, v);
                ADD_FAILURE() << "accepted " << v;
            } catch (const ControlError& e) {
                EXPECT_EQ(e.number(), 380);
                EXPECT_EQ(e.description(), QStringLiteral("Valore della proprietà non valido"));
            }
            EXPECT_EQ(d.get(c), kept) << v;
        }
        EXPECT_EQ(spy.count(), 0);
    }
}

TEST(UserControl1, PutOfTheSameValueStillNotifies) {
    UserControl1 c;
    QSignalSpy spy(&c, &UserControl1::propertyChanged);
    c.SetFillStyle(1);
    c.SetFillStyle(1);
    c.SetEnabled(true);
    QFont f("DejaVu Sans", 11);
    c.SetFont(f);
    ASSERT_EQ(spy.count(), 4);
    EXPECT_EQ(spy.at(2).at(0).toString(), "Enabled");
    EXPECT_EQ(spy.at(3).at(0).toString(), "Font");
    EXPECT_EQ(c.Font(), f);
}

TEST(UserControl1, EnabledIsTheControlsOwnSetting) {
    QWidget container;
    UserControl1 c(&container);
    container.setEnabled(false);
    EXPECT_TRUE(c.Enabled());
    c.SetEnabled(false);
    container.setEnabled(true);
    EXPECT_FALSE(c.Enabled());
    EXPECT_FALSE(c.isEnabled());
}

TEST(OleColor, SystemColoursComeFromThePaletteAndOthersAreRgb) {
    QPalette p;
    p.setColor(QPalette::Active, QPalette::Base, QColor(1, 2, 3));
    p.setColor(QPalette::Active, QPalette::ButtonText, QColor(4, 5, 6));
    EXPECT_EQ(fennic::ResolveOleColor(SystemColor(5), p), QColor(1, 2, 3));
    EXPECT_EQ(fennic::ResolveOleColor(SystemColor(18), p), QColor(4, 5, 6));
    EXPECT_EQ(fennic::ResolveOleColor(0x0000FF, p), QColor(255, 0, 0));
    EXPECT_EQ(fennic::ResolveOleColor(0x123456, p), QColor(0x56, 0x34, 0x12));
    EXPECT_EQ(fennic::ResolveOleColor(0x02000000, p), QColor(0, 0, 0));
}
