#pragma once

#include <QString>
#include <cstdint>

#include "classification/ClassBreaks.h"

namespace pdv::classify {

// What a classification needs from outside its computations: the column's values from the
// layer's table, and the user's word on a classification with very many classes.

// Opens the dBase folder `folder` and reads the column `field` of its table `table`. A
// missing folder, table or column, or a locked file, gives ReadFailed with the engine's
// number and text in `message`.
ClassValues ReadFieldValues(const QString& folder, const QString& table, const QString& field);

// Shows the question or the refusal when `classes` calls for it; true to go on.
bool ConfirmClassCount(std::int64_t classes);

} // namespace pdv::classify
