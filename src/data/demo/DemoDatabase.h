#pragma once

#include <QString>
#include <QtGlobal>

namespace orvel {

struct DemoOptions {
    QString outFolder;        // created when missing
    int declarations = 1000;  // about ten goods lines each (1 to 30)
    quint64 seed = 1;         // the same seed and count give the same database
};

struct DemoResult {
    bool ok = false;
    QString message;       // what failed, when not ok
    QString databaseFile;  // the file written
    qint64 goodsLines = 0;
};

// Writes the demo declaration database (kSqliteDatabaseFileName) into the folder: the schema,
// realistic customs data in every column, then the link-key indexes. The file is built under a
// temporary name and renamed into place, so a failed run leaves any earlier database untouched.
DemoResult WriteDemoDatabase(const DemoOptions& options);

}  // namespace orvel
