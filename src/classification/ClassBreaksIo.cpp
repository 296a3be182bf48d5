#include "classification/ClassBreaksIo.h"

#include "platform/data/DBaseFolder.h"
#include "platform/data/DataErrors.h"
#include "platform/data/DbfColumns.h"
#include "platform/win/AppError.h"
#include "platform/win/MsgBox.h"

namespace pdv::classify {

ClassValues ReadFieldValues(const QString& folder, const QString& table, const QString& field) {
    try {
        const data::DBaseFolder tables(folder, true);
        const QString name = tables.resolve(table);
        if (name.isEmpty())
            throw data::errors::tableNotFound(table);
        const data::DbfColumns columns = data::ReadDbfColumns(tables.pathOf(name));
        int index = -1;
        for (int i = 0; i < columns.fields.size() && index < 0; ++i)
            if (columns.fields[i].name.compare(field, Qt::CaseInsensitive) == 0)
                index = i;
        if (index < 0)
            throw data::errors::fieldNotFound(field);
        // The records a query of the table reads: those not deleted.
        const data::TableColumn& column = columns.columns[size_t(index)];
        QVariantList values;
        values.reserve(qsizetype(columns.records));
        for (size_t r = 0; r < columns.deleted.size(); ++r)
            if (!columns.deleted[r])
                values.push_back(column.value(r));
        return ReadClassValues(values);
    } catch (const AppError& e) {
        ClassValues out;
        out.status = ClassStatus::ReadFailed;
        out.message = QStringLiteral("Impossibile leggere il campo \"%1\" della tabella \"%2\".\r\n"
                                     "%3  %4")
                          .arg(field, table)
                          .arg(e.number())
                          .arg(e.description());
        return out;
    }
}

bool ConfirmClassCount(std::int64_t classes) {
    switch (CheckClassCount(classes)) {
    case ClassCountCheck::Refuse:
        win::MsgBox(ClassCountRefusalText(), win::mb::OkOnly | win::mb::Critical,
                    QStringLiteral("Pendova"));
        return false;
    case ClassCountCheck::Ask:
        return win::MsgBox(ClassCountQuestionText(),
                           win::mb::YesNo | win::mb::Exclamation | win::mb::DefaultButton1,
                           QStringLiteral("Pendova")) == win::MsgBoxResult::Yes;
    case ClassCountCheck::Proceed:
        break;
    }
    return true;
}

} // namespace pdv::classify
