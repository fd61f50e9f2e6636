#pragma once

#include <QString>

#include "PythonRun.h"

namespace orvel::test {

// A reader script that dumps an .xls through xlrd (with formatting) as JSON: per sheet its name,
// size, merged ranges, column widths and row heights, and the cells of the first `detail` rows
// with type, value, format, font and fill; plus counts and sums over all cells.
QString XlrdDumpScript();
// The same for .xlsx through openpyxl.
QString OpenpyxlDumpScript();

}  // namespace orvel::test
