#include <QApplication>
#include <QSignalSpy>
#include <QWidget>
#include <gtest/gtest.h>

#include "shapecontrol/UserControl1.h"

using fennic::ControlError;
using fennic::PropertyBag;
using fennic::UserControl1;

namespace {

// A container whose font differs from the application's, so that the ambient font shows.
struct Container {
    Container() { widget.setFont(QFont("DejaVu Serif", 13)); }
    QWidget widget;
};

const QStringList savedOrder = {"BackColor", "ForeColor",   "Enabled",     "Font",
                                "BackStyle", "BorderStyle", "BorderColor", "BorderWidth",
                                "DrawStyle", "FillColor",   "FillStyle"};

void expectDefaults(const UserControl1& c, const QFont& ambient) {
    EXPECT_EQ(c.BackColor(), 0x80000005u);
    EXPECT_EQ(c.ForeColor(), 0x80000012u);
    EXPECT_EQ(c.Font(), ambient);
    EXPECT_EQ(c.BackStyle(), 0);
    EXPECT_EQ(c.BorderStyle(), 1);
    EXPECT_EQ(quint32(c.BorderColor()), 0x80000008u);
    EXPECT_EQ(c.BorderWidth(), 1);
    EXPECT_EQ(c.DrawStyle(), 0);
    EXPECT_EQ(c.FillColor(), 0u);
    EXPECT_EQ(c.FillStyle(), 1);
}

} // namespace

TEST(UserControl1Bag, EmptyBagGivesTheDefaultsAndADisabledControl) {
    Container box;
    UserControl1 c(&box.widget);
    QSignalSpy spy(&c, &UserControl1::propertyChanged);
    c.ReadProperties(PropertyBag());
    expectDefaults(c, box.widget.font());
    EXPECT_FALSE(c.Enabled());
    EXPECT_EQ(spy.count(), 0); // loading is not a change the container has to hear of

    PropertyBag onlyEnabled;
    onlyEnabled.WriteProperty("Enabled", true);
    UserControl1 e(&box.widget);
    e.ReadProperties(onlyEnabled);
    expectDefaults(e, box.widget.font());
    EXPECT_TRUE(e.Enabled());
}

TEST(UserControl1Bag, ValuesEqualToTheirDefaultsAreLeftOutButTheFont) {
    Container box;
    UserControl1 c(&box.widget);
    c.ReadProperties(PropertyBag());
    PropertyBag bag;
    c.WriteProperties(bag);
    EXPECT_EQ(bag.names(), QStringList({"Font"}));
}

TEST(UserControl1Bag, NewInstanceSavesItsDesignValues) {
    Container box;
    UserControl1 c(&box.widget);
    c.InitProperties();
    EXPECT_EQ(c.Font(), box.widget.font());
    PropertyBag bag;
    c.WriteProperties(bag);
    EXPECT_EQ(bag.names(),
              QStringList({"BackColor", "Enabled", "Font", "BackStyle", "BorderColor"}));
    EXPECT_EQ(bag.ReadProperty("BackColor"), QVariant(qint32(0x80000004u)));
    EXPECT_EQ(bag.ReadProperty("BorderColor"), QVariant(qint32(0x80000007u)));
    EXPECT_EQ(bag.ReadProperty("Enabled"), QVariant(true));
    EXPECT_EQ(bag.ReadProperty("BackStyle").toInt(), 1);

    // Loaded under a container with another font, it keeps the font it was saved with.
    QWidget other;
    other.setFont(QFont("DejaVu Sans Mono", 7));
    UserControl1 d(&other);
    d.ReadProperties(bag);
    EXPECT_EQ(d.Font(), box.widget.font());
}

TEST(UserControl1Bag, EveryPropertyRoundTripsInOrder) {
    Container box;
    UserControl1 c(&box.widget);
    c.SetBackColor(0x00112233);
    c.SetForeColor(0x80000001);
    c.SetEnabled(true);
    const QFont font("Liberation Sans", 9, QFont::Bold);
    c.SetFont(font);
    c.SetBackStyle(1);
    c.SetBorderStyle(4);
    c.SetBorderColor(0x0000FF);
    c.SetBorderWidth(3);
    c.SetDrawStyle(2);
    c.SetFillColor(0x00FF00);
    c.SetFillStyle(6);
    PropertyBag bag;
    c.WriteProperties(bag);
    EXPECT_EQ(bag.names(), savedOrder);

    UserControl1 d(&box.widget);
    d.ReadProperties(bag);
    EXPECT_EQ(d.BackColor(), 0x00112233u);
    EXPECT_EQ(d.ForeColor(), 0x80000001u);
    EXPECT_TRUE(d.Enabled());
    EXPECT_EQ(d.Font(), font);
    EXPECT_EQ(d.BackStyle(), 1);
    EXPECT_EQ(d.BorderStyle(), 4);
    EXPECT_EQ(d.BorderColor(), 0x0000FF);
    EXPECT_EQ(d.BorderWidth(), 3);
    EXPECT_EQ(d.DrawStyle(), 2);
    EXPECT_EQ(d.FillColor(), 0x00FF00u);
    EXPECT_EQ(d.FillStyle(), 6);
}

TEST(UserControl1Bag, DisabledControlLoadsBackDisabled) {
    Container box;
    UserControl1 c(&box.widget);
    c.InitProperties();
    c.SetEnabled(false);
    PropertyBag bag;
    c.WriteProperties(bag);
    EXPECT_FALSE(bag.contains("Enabled"));
    UserControl1 d(&box.widget);
    d.ReadProperties(bag);
    EXPECT_FALSE(d.Enabled());
}

TEST(UserControl1Bag, StoredTextAndNumbersConvertToThePropertyTypes) {
    Container box;
    UserControl1 c(&box.widget);
    PropertyBag bag;
    bag.WriteProperty("BackColor", QStringLiteral("&H80000004"));
    bag.WriteProperty("Enabled", QStringLiteral("True"));
    bag.WriteProperty("BackStyle", QStringLiteral(" 1 "));
    bag.WriteProperty("BorderColor", QVariant(quint32(0x80000007u)));
    bag.WriteProperty("BorderWidth", 2.5); // rounds half to even
    bag.WriteProperty("FillStyle", QStringLiteral("3"));
    c.ReadProperties(bag);
    EXPECT_EQ(c.BackColor(), 0x80000004u);
    EXPECT_TRUE(c.Enabled());
    EXPECT_EQ(c.BackStyle(), 1);
    EXPECT_EQ(quint32(c.BorderColor()), 0x80000007u);
    EXPECT_EQ(c.BorderWidth(), 2);
    EXPECT_EQ(c.FillStyle(), 3);
}

TEST(UserControl1Bag, ReadingStopsAtTheFirstBadValueKeepingWhatWasRead) {
    struct Case {
        const char* name;
        QVariant value;
        int error;
    };
    const Case cases[] = {
        {"BackStyle", QStringLiteral("opaco"), 13}, // not a number
        {"BackStyle", 70000, 6},                    // out of a 16-bit integer
        {"BackStyle", 2, 380},                      // refused by the shape
        {"BackStyle", QVariant::fromValue(QFont()), 13},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.value.toString().toStdString());
        Container box;
        UserControl1 c(&box.widget);
        c.InitProperties();
        PropertyBag bag;
        bag.WriteProperty("BackColor", 255);
        bag.WriteProperty(k.name, k.value);
        bag.WriteProperty("BorderStyle", 3);
        bag.WriteProperty("FillStyle", 0);
        try {
            c.ReadProperties(bag);
            ADD_FAILURE() << "no error";
        } catch (const ControlError& e) {
            EXPECT_EQ(e.number(), k.error);
        }
        // Read before the bad value: the stored colour, and the defaults of absent names.
        EXPECT_EQ(c.BackColor(), 255u);
        EXPECT_EQ(c.ForeColor(), 0x80000012u);
        EXPECT_FALSE(c.Enabled());
        // From the bad value on, the previous values stay.
        EXPECT_EQ(c.BackStyle(), 1);
        EXPECT_EQ(c.BorderStyle(), 1);
        EXPECT_EQ(c.FillStyle(), 1);
    }
}

TEST(UserControl1Bag, FontMismatchLeavesTheEarlierPropertiesRead) {
    Container box;
    UserControl1 c(&box.widget);
    const QFont before = c.Font();
    PropertyBag bag;
    bag.WriteProperty("Enabled", true);
    bag.WriteProperty("Font", 12);
    EXPECT_THROW(c.ReadProperties(bag), ControlError);
    EXPECT_TRUE(c.Enabled());
    EXPECT_EQ(c.Font(), before);
}
