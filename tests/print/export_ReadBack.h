#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringList>

namespace orvel::test {

// Runs a Python script with the given arguments and parses what it prints as JSON. The written
// workbooks are checked by independent readers (xlrd, openpyxl); `module` is the one the script
// needs. Returns false with `skipReason` set when python3 or the module is missing, and false
// with `error` set when the script fails.
struct PythonResult {
    bool ran = false;
    QString skipReason;
    QString error;
    QJsonDocument json;
};

PythonResult RunPython(const QString& module, const QString& script, const QStringList& args);

// A reader script that dumps an .xls through xlrd (with formatting) as JSON: per sheet its name,
// size, merged ranges, column widths and row heights, and the cells of the first `detail` rows
// with type, value, format, font and fill; plus counts and sums over all cells.
QString XlrdDumpScript();
// The same for .xlsx through openpyxl.
QString OpenpyxlDumpScript();

}  // namespace orvel::test
