#pragma once

#include "PageExport.h"

#include <QStringView>

namespace orvel::sheet {

// Prepared pages keep only the printed text of a run, so the value behind it is read back from
// that text, conservatively: a number as the report prints them ("1 234,50", "-0.25", "17": groups
// of three split by a blank, a comma or point before the decimals, no leading zero, at most 15
// digits; a bare integer of ten digits or more is a code and stays text), a date "dd.mm.yyyy"
// with an optional "hh:mm" or "hh:mm:ss". The run gets the type, the value and the display format
// the text shows (digits after the separator, groups); anything else stays text.
void InferValue(QStringView text, ExportRun& run);

}  // namespace orvel::sheet
