#include "classification/ClassBreaksIo.h"

#include "platform/data/TableFiles.h"
#include "platform/data/Database.h"
#include "platform/base/AppError.h"
#include "platform/win/MsgBox.h"

namespace pdv::classify {

ClassValues ReadFieldValues(const QString& folder, const QString& table, const QString& field) {
    try {
        return ReadClassValues(data::DbfColumnValues(folder, table, field));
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
