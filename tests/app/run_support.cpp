/*
 * Gives the run tests a demo SQLite database written once per program, fresh copies of it,
 * read-only queries over the file as text, and a launcher for orvel-report-run. Every folder is a
 * QTemporaryDir held in one static list, so folders outlive each test and are removed only at
 * program exit. RunDemoFile and CopyOfRunDemoFolder go through RunDemoFolder, so whichever helper
 * is called first writes the database.
 */
#include "run_support.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <memory>

#include "data/demo/DemoDatabase.h"
#include "data/store/DeclarationStore.h"

namespace orvel::test {

namespace {
std::vector<std::unique_ptr<QTemporaryDir>>& Dirs() {
    // A function-local static, so the list exists on first use whatever the order of static
    // initialisation.
    static std::vector<std::unique_ptr<QTemporaryDir>> dirs;
    return dirs;
}
QString NewFolder() {
    Dirs().push_back(std::make_unique<QTemporaryDir>());
    return Dirs().back()->path();
}
}  // namespace

QString RunDemoFolder() {
    // The lambda runs only once. A failed write is reported in the test that first asks, and later
    // callers get the same folder with no further check.
    static const QString folder = [] {
        const QString path = NewFolder();
        const DemoResult r = WriteDemoDatabase({path, 1000, 5});
        EXPECT_TRUE(r.ok) << r.message.toStdString();
        return path;
    }();
    return folder;
}

QString RunDemoFile() {
    return QDir(RunDemoFolder()).filePath(kSqliteDatabaseFileName);
}

QString CopyOfRunDemoFolder() {
    const QString path = NewFolder();
    // The folder is new, so QFile::copy, which refuses an existing target, has nothing in the way.
    EXPECT_TRUE(QFile::copy(RunDemoFile(), QDir(path).filePath(kSqliteDatabaseFileName)));
    return path;
}

std::vector<QStringList> SqlRows(const QString& file, const QString& sql) {
    std::vector<QStringList> out;
    sqlite3* db = nullptr;
    // If the file cannot be opened, the result is empty and no failure is reported. Only a
    // statement that fails to prepare adds a failure.
    if (sqlite3_open_v2(file.toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
        sqlite3_stmt* stmt = nullptr;
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), -1, &stmt, nullptr) == SQLITE_OK) {
            while (sqlite3_step(stmt) == SQLITE_ROW) {
                QStringList row;
                for (int i = 0; i < sqlite3_column_count(stmt); ++i) {
                    const auto* v = reinterpret_cast<const char*>(sqlite3_column_text(stmt, i));
                    row << (v ? QString::fromUtf8(v) : QString());
                }
                out.push_back(row);
            }
        } else {
            ADD_FAILURE() << sqlite3_errmsg(db) << "\n" << text.constData();
        }
        sqlite3_finalize(stmt);
    }
    // sqlite3_open_v2 can hand back a handle even when it fails, so close runs on both paths.
    // Finalize and close of a null pointer do nothing.
    sqlite3_close(db);
    return out;
}

double SqlNumber(const QString& file, const QString& sql) {
    const std::vector<QStringList> rows = SqlRows(file, sql);
    // An empty result, an empty row, null (the empty text) and non-numeric text all give 0.
    return rows.empty() || rows.front().isEmpty() ? 0 : rows.front().front().toDouble();
}

QString ToolFolder() {
    return QStringLiteral(ORVEL_TEST_BIN_DIR);
}

ToolRun RunReportTool(const QStringList& arguments, const QString& home) {
    // One settings folder, shared by every launch in the program, stands in for both HOME and
    // XDG_CONFIG_HOME.
    static QTemporaryDir settings;
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("ORVEL_REPORTS_HOME"), home);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), settings.path());
    env.insert(QStringLiteral("HOME"), settings.path());
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("LANG"), QStringLiteral("C.UTF-8"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(QDir(ToolFolder()).filePath(QStringLiteral("orvel-report-run")), arguments);
    ToolRun run;
    // Up to 10 s to start and 5 min to finish. Otherwise the process is killed and exitCode -1
    // comes back with empty output.
    if (!p.waitForStarted(10000) || !p.waitForFinished(300000)) {
        ADD_FAILURE() << "orvel-report-run did not run: " << p.errorString().toStdString();
        p.kill();
        p.waitForFinished();
        return run;
    }
    // A crash counts as -1, whatever exit code the process left.
    run.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

}  // namespace orvel::test
