#pragma once

#include <QJsonDocument>
#include <QString>
#include <QStringList>

namespace orvel::test {

// Runs a Python script with the given arguments and parses what it prints as JSON: written files
// are checked by independent readers (xlrd, openpyxl); `module` is the one the script needs.
// Returns false with `skipReason` set when python3 or the module is missing, and false with `error`
// set when the script fails.
struct PythonResult {
    bool ran = false;
    QString skipReason;
    QString error;
    QJsonDocument json;
};

PythonResult RunPython(const QString& module, const QString& script, const QStringList& args);

// Inside a test: skips it when the reader is missing, fails it when the reader failed.
#define RUN_OR_SKIP(result)                                        \
    do {                                                           \
        if (!(result).skipReason.isEmpty())                        \
            GTEST_SKIP() << (result).skipReason.toStdString();     \
        ASSERT_TRUE((result).ran) << (result).error.toStdString(); \
    } while (0)

}  // namespace orvel::test
