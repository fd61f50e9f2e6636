#pragma once

#include <QString>
#include <QStringList>

namespace orvel::sheet {

// A sheet name both formats accept: at most 31 characters, none of []:*?/\, not empty, and unlike
// the names already taken (compared without case, as Excel does): "Лист1" for an empty name, " (2)"
// and so on for a repeated one.
QString UniqueSheetName(const QString& wanted, const QStringList& taken);

}  // namespace orvel::sheet
