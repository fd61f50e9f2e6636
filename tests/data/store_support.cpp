/*
 * Writes the demo database once and hands out copies of it, each in its own temporary folder.
 * Every QTemporaryDir goes into one static list, so its folder lasts until the program exits.
 * CopyOfDemoFolder reaches SharedDemoFolder through SharedDemoFile, so the shared database is
 * written before anything is copied from it.
 */
#include "store_support.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <memory>
#include <vector>

#include "data/demo/DemoDatabase.h"
#include "data/store/DeclarationStore.h"

namespace orvel::test {

namespace {
std::vector<std::unique_ptr<QTemporaryDir>>& Dirs() {
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    return dirs;
}
}  // namespace

QString SharedDemoFolder() {
    static const QString folder = [] {
        Dirs().push_back(std::make_unique<QTemporaryDir>());
        const QString path = Dirs().back()->path();
        const DemoResult r = WriteDemoDatabase({path, 300, 7});
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return path;
    }();
    return folder;
}

QString SharedDemoFile() {
    return QDir(SharedDemoFolder()).filePath(kSqliteDatabaseFileName);
}

QString CopyOfDemoFolder() {
    Dirs().push_back(std::make_unique<QTemporaryDir>());
    const QString path = Dirs().back()->path();
    EXPECT_TRUE(QFile::copy(SharedDemoFile(), QDir(path).filePath(kSqliteDatabaseFileName)));
    return path;
}

}  // namespace orvel::test
