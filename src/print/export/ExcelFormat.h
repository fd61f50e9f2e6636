#pragma once

#include <QString>

namespace orvel::sheet {

// Excel number format codes for the report's display formats, so that an exported number or date
// shows as it does on the page while keeping its value.
//  - numbers: "%d" -> "0", "%2.2f" -> "0.00", "%2.2n" / "%2.2m" -> "#,##0.00", "%2.2e" ->
//    "0.00E+00", "%g" or nothing -> General (empty), a picture ("#,##0.00") as it is; text around
//    the placeholder is kept as a quoted literal.
//  - dates: the stored date letters (dd.mm.yyyy hh:nn:ss), minutes "nn" becoming "mm"; nothing ->
//    "DD.MM.YYYY" (the program's short date format).
QString ExcelNumberFormat(const QString& displayFormat);
QString ExcelDateFormat(const QString& displayFormat);

}  // namespace orvel::sheet
