#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QComboBox>
#include <QFont>
#include <QFontMetrics>
#include <QStandardItemModel>
#include <algorithm>
#include <functional>

#include "classification/AdattaTesti.h"

namespace {

// The longest item measured afresh, every item of the list.
int measuredWhole(const QComboBox& combo, const QFont& font) {
    const QFontMetrics fm(font);
    int widest = 0;
    for (int i = 0; i < combo.count(); ++i)
        widest = std::max(widest, fm.horizontalAdvance(combo.itemText(i)));
    return widest;
}

// The widest item, as the lists are measured once per item, follows every way a list
// changes: items added one by one or inserted anywhere, taken out, renamed, the list
// cleared or sorted, its model replaced; in the list's own font and in a second one.
TEST(VoceLarghissima, FollowsEveryChangeOfTheList) {
    struct Step {
        const char* what;
        std::function<void(QComboBox&)> change;
    };
    const Step steps[] = {
        {"items added one by one",
         [](QComboBox& c) {
             for (const char* t : {"(nessuno)", "Popolazione residente", "Area", "Codice"})
                 c.addItem(QString::fromUtf8(t));
         }},
        {"a longer item inserted first",
         [](QComboBox& c) { c.insertItem(0, QStringLiteral("Densità della popolazione 2011")); }},
        {"the longest taken out", [](QComboBox& c) { c.removeItem(0); }},
        {"an item renamed longer",
         [](QComboBox& c) { c.setItemText(2, QStringLiteral("Superficie territoriale in km²")); }},
        {"the renamed one shortened", [](QComboBox& c) { c.setItemText(2, QStringLiteral("A")); }},
        {"several added at once",
         [](QComboBox& c) {
             c.addItems({QStringLiteral("Comunità montana di appartenenza"), QStringLiteral("x")});
         }},
        {"sorted", [](QComboBox& c) { c.model()->sort(0, Qt::DescendingOrder); }},
        {"cleared", [](QComboBox& c) { c.clear(); }},
        {"filled again after clearing",
         [](QComboBox& c) { c.addItems({QStringLiteral("Maschi"), QStringLiteral("Femmine")}); }},
        {"its model replaced",
         [](QComboBox& c) {
             auto* model = new QStandardItemModel(&c);
             model->appendRow(new QStandardItem(QStringLiteral("Indice di vecchiaia")));
             c.setModel(model);
         }},
        {"an item added to the new model",
         [](QComboBox& c) { c.addItem(QStringLiteral("Reddito imponibile medio per abitante")); }},
    };
    QComboBox combo;
    QFont large = combo.font();
    large.setPointSizeF(large.pointSizeF() * 2);
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        step.change(combo);
        EXPECT_EQ(pdv::classify::VoceLarghissima(combo, combo.font()),
                  measuredWhole(combo, combo.font()));
        EXPECT_EQ(pdv::classify::VoceLarghissima(combo, large), measuredWhole(combo, large));
    }
}

// The drop-down stays as wide as its longest item while the list is filled and emptied.
TEST(VoceLarghissima, DropDownFollowsTheItems) {
    QComboBox combo;
    combo.resize(60, 24); // narrower than its items: the drop-down is as wide as they are
    pdv::classify::TendinaIntera(combo);
    const QString items[] = {QStringLiteral("Area"),
                             QStringLiteral("Numero di famiglie residenti al censimento"),
                             QStringLiteral("Codice")};
    for (const QString& item : items) {
        combo.addItem(item);
        EXPECT_GT(combo.view()->minimumWidth(), measuredWhole(combo, combo.view()->font()));
    }
    const int full = combo.view()->minimumWidth();
    combo.removeItem(1);
    EXPECT_LT(combo.view()->minimumWidth(), full);
    EXPECT_GT(combo.view()->minimumWidth(), measuredWhole(combo, combo.view()->font()));
}

} // namespace
