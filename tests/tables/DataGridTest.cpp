#include <gtest/gtest.h>

#include <QLocale>

#include "platform/grid/DataGrid.h"
#include "platform/base/AppPath.h"

using pdv::data::FieldType;
using pdv::grid::RecordsetModel;

TEST(DataGrid, ValuesShowInTheUsersLocaleAndNullEmpty) {
    const QLocale before = pdv::UserLocale();
    pdv::SetUserLocale(QLocale(QLocale::Italian, QLocale::Italy));
    const struct {
        QVariant value;
        FieldType type;
        const char* shown;
    } cases[] = {
        {QVariant(12.5), FieldType::Double, "12,5"},
        {QVariant(2617175.0), FieldType::Double, "2617175"},
        {QVariant(qlonglong(2617175)), FieldType::Long, "2617175"},
        {QVariant(-0.25), FieldType::Single, "-0,25"},
        {QVariant(), FieldType::Double, ""},
        {QVariant(), FieldType::Text, ""},
        {QVariant(QString("L'Aquila")), FieldType::Text, "L'Aquila"},
        {QVariant(-1), FieldType::Boolean, "-1"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(RecordsetModel::TestoValore(c.value, c.type), QString::fromUtf8(c.shown))
            << c.shown;
    pdv::SetUserLocale(before);
}
