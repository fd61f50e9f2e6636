// Start-up: the data check before the window, the single-instance guard, and two real copies of
// the program.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QLockFile>
#include <QProcess>
#include <QSettings>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include "TestSupport.h"
#include "app/InstanceGuard.h"
#include "app/ReportsForm.h"
#include "app/Startup.h"
#include "data/DataModule.h"
#include "data/store/DeclarationStore.h"
#include "run_support.h"
#include "support/Cp1251.h"
#include "support/DateFormat.h"
#include "support/OrvelProLocation.h"
#include "ui/ribbon/RibbonBar.h"

using namespace orvel;

namespace {

// Each call gives a name of its own, so the lock and socket of one test or run never meet those of
// another.
QString UniqueInstance() {
    return QStringLiteral("OrvelReportsTest-") +
           QUuid::createUuid().toString(QUuid::WithoutBraces).left(8);
}

// A second process holding the database with a write transaction until it ends.
class Holder {
public:
    // The SELECT is only answered after BEGIN EXCLUSIVE has run, so seeing "locked" on the output
    // means the write lock is held. The loop also stops after 10 s pass with no new output.
    explicit Holder(const QString& file) {
        p_.start(QStringLiteral("sqlite3"), {file});
        p_.waitForStarted();
        p_.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
        while (!p_.readAllStandardOutput().contains("locked") && p_.waitForReadyRead(10000)) {
        }
    }
    // Commits and quits, then waits up to 10 s, so the lock is gone before the next case starts.
    ~Holder() {
        p_.write("COMMIT;\n.quit\n");
        p_.closeWriteChannel();
        p_.waitForFinished(10000);
    }

private:
    QProcess p_;
};

class Startup : public testing::Test {
protected:
    // Each test gets an empty home folder for the error log, its own instance name and no splash;
    // TearDown clears the two variables again.
    void SetUp() override {
        test::ClearSettings();
        ASSERT_TRUE(home_.isValid());
        qputenv("ORVEL_REPORTS_HOME", home_.path().toUtf8());
        qputenv("ORVEL_REPORTS_INSTANCE", UniqueInstance().toUtf8());
        QSettings s(QSettings::IniFormat, QSettings::UserScope, "Kestrin", "OrvelReports");
        s.setValue("Settings/WithSplash", 0);
    }
    void TearDown() override {
        qunsetenv("ORVEL_REPORTS_HOME");
        qunsetenv("ORVEL_REPORTS_INSTANCE");
    }
    // Start-up's data check takes its folder from this UserData key. sync writes it to disk before
    // RunStartup runs.
    static void UseDataFolder(const QString& folder) {
        QSettings s(QSettings::IniFormat, QSettings::UserScope, kOrvelProOrganisation,
                    kOrvelProApplication);
        s.setValue(QStringLiteral("UserData"), folder);
        s.sync();
    }
    // The error log is written in CP1251, so it is decoded before the text checks.
    QString ErrorLog() const {
        return DecodeCp1251(test::ReadFileBytes(home_.filePath(QStringLiteral("errorlog.txt"))));
    }
    // One start-up that returns once the window is filled; whether the window was made.
    int Start(bool* filled = nullptr) {
        // The recording messenger keeps the messages for the checks instead of showing them. If
        // the window is never filled, *filled keeps whatever the caller set, so callers start it
        // at false.
        StartupHooks hooks;
        hooks.messenger = &messages_;
        hooks.modal = false;
        hooks.onFilled = [filled](TReportsForm& form) {
            if (filled)
                *filled = form.isVisible() && form.windowTitle() == kApplicationTitle;
        };
        return RunStartup(hooks);
    }

    QTemporaryDir home_;
    RecordingMessenger messages_;
};

}  // namespace

// Three folders that cannot be used: one that does not exist, one whose database file is 4400
// bytes of text (22 bytes repeated 200 times), and a working copy that another process holds
// locked.
TEST_F(Startup, DataThatCannotBeUsedEndsTheProgramWithItsMessageAndTheLog) {
    QTemporaryDir dir;
    const QString damaged = dir.filePath("damaged");
    QDir().mkpath(damaged);
    test::WriteFileBytes(QDir(damaged).filePath(kSqliteDatabaseFileName),
                         QByteArray("this is not a database").repeated(200));
    const QString held = test::CopyOfRunDemoFolder();

    struct Case {
        const char* name;
        QString folder;
        QString message;
        bool holdIt;
    } cases[] = {
        {"missing", dir.filePath("nowhere"), datamessage::kNoConnection, false},
        {"unreadable", damaged, datamessage::kUnreadable, false},
        {"held", held, datamessage::kOrvelProRunning, true},
    };
    for (const Case& c : cases) {
        // The messages and the log are cleared each time, so every case is checked only against
        // what it produced itself.
        messages_.clear();
        QFile::remove(home_.filePath("errorlog.txt"));
        UseDataFolder(c.folder);
        // Only the held case starts a Holder. It is destroyed at the end of the iteration, which
        // releases the lock.
        std::unique_ptr<Holder> holder;
        if (c.holdIt)
            holder = std::make_unique<Holder>(QDir(c.folder).filePath(kSqliteDatabaseFileName));
        bool filled = false;
        EXPECT_EQ(Start(&filled), kExitNoData) << c.name;
        EXPECT_FALSE(filled) << c.name;
        ASSERT_EQ(messages_.messages().size(), 1u) << c.name;
        EXPECT_EQ(messages_.messages()[0].caption, "Ошибка") << c.name;
        EXPECT_EQ(messages_.messages()[0].icon, MessageIcon::Error) << c.name;
        EXPECT_EQ(messages_.messages()[0].text, c.message) << c.name;
        EXPECT_FALSE(ErrorLog().isEmpty()) << c.name;
        // Passes when no top-level widget exists, or when none of them is active.
        EXPECT_TRUE(QApplication::topLevelWidgets().isEmpty() || !QApplication::activeWindow())
            << c.name;
    }
    // Each iteration deletes the log first, so the log left at the end is the held case's.
    EXPECT_TRUE(ErrorLog().contains(QStringLiteral("locked"))) << ErrorLog().toStdString();
}

// While the window is filled the short date format must be dd.MM.yyyy. Once RunStartup returns,
// the earlier format must be back.
TEST_F(Startup, ReadableDataFillsTheWindowAndTheDateFormatIsBackAfter) {
    UseDataFolder(test::RunDemoFolder());
    const QString before = ShortDateFormat();
    bool filled = false;
    QString during;
    StartupHooks hooks;
    hooks.messenger = &messages_;
    hooks.modal = false;
    hooks.onFilled = [&](TReportsForm& form) {
        filled = form.isVisible() && form.activeTab() == RibbonTab::Main;
        during = ShortDateFormat();
    };
    EXPECT_EQ(RunStartup(hooks), kExitOk);
    EXPECT_TRUE(filled);
    EXPECT_TRUE(messages_.messages().empty());
    EXPECT_EQ(during, "dd.MM.yyyy");
    EXPECT_EQ(ShortDateFormat(), before);
}

TEST_F(Startup, ASecondCopyEndsQuietlyAndSendsNothingBeforeTheWindowExists) {
    UseDataFolder(test::RunDemoFolder());
    // The guard takes the instance lock before start-up runs, so start-up finds another copy
    // already running. notifyRunningCopy fails after 200 ms because nothing listens yet.
    InstanceGuard first(InstanceName());
    ASSERT_TRUE(first.acquire());
    EXPECT_FALSE(first.notifyRunningCopy(200));  // nobody listens yet
    bool filled = false;
    // Start-up still returns kExitOk, but it never fills a window and shows no message.
    EXPECT_EQ(Start(&filled), kExitOk);
    EXPECT_FALSE(filled);
    EXPECT_TRUE(messages_.messages().empty());

    int requests = 0;
    // Once the first copy listens, a second guard cannot take the lock and its request gets
    // through. QTRY_COMPARE runs the event loop until the callback has been counted.
    ASSERT_TRUE(first.listen([&] { ++requests; }));
    InstanceGuard second(InstanceName());
    EXPECT_FALSE(second.acquire());
    EXPECT_TRUE(second.notifyRunningCopy());
    QTRY_COMPARE(requests, 1);
}

TEST_F(Startup, ALockAndSocketLeftByACrashedCopyAreTakenOver) {
    InstanceGuard guard(InstanceName());
    // A lock whose process is gone, and a socket file nobody serves.
    test::WriteFileBytes(guard.lockPath(), QByteArray("999999\norvel-reports\n") +
                                               QSysInfo::machineHostName().toUtf8() + "\n");
    // A plain file stands where the socket would be. listen must still succeed over it.
    test::WriteFileBytes(guard.socketPath(), "stale");
    ASSERT_TRUE(guard.acquire());
    int requests = 0;
    ASSERT_TRUE(guard.listen([&] { ++requests; }));
    EXPECT_TRUE(InstanceGuard(InstanceName()).notifyRunningCopy());
    QTRY_COMPARE(requests, 1);
}

// Two real copies of the program with a settings folder and demo data of their own.
TEST(TwoCopies, TheSecondExitsAndTheFirstGetsTheFocusRequest) {
    QTemporaryDir dir;
    const QString bin = test::ToolFolder();
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The settings folder is a temporary one, so both copies read the WithSplash=0 file written
    // below and nothing from the real user.
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    env.insert("ORVEL_REPORTS_HOME", dir.filePath("home"));
    env.insert("ORVEL_REPORTS_INSTANCE", UniqueInstance());
    env.insert("ORVEL_REPORTS_FOCUS_LOG", dir.filePath("focus.log"));
    // A session's own runtime folder, as a desktop login has.
    QDir().mkpath(dir.filePath("run"));
    // Owner-only permissions, which Qt expects of an XDG_RUNTIME_DIR.
    QFile::setPermissions(dir.filePath("run"),
                          QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    env.insert("XDG_RUNTIME_DIR", dir.filePath("run"));
    // Messages go to stderr, so the second copy must end without writing any (checked below).
    env.insert("ORVEL_REPORTS_MESSENGER", "stderr");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(dir.filePath("home"));
    QDir().mkpath(dir.filePath("config/Kestrin"));
    test::WriteFileBytes(dir.filePath("config/Kestrin/OrvelReports.conf"),
                         "[Settings]\nWithSplash=0\n");

    QProcess demo;
    demo.setProcessEnvironment(env);
    // Builds demo data with 30 declarations and registers it. A failure stops the test and shows
    // the tool's stderr.
    demo.start(bin + "/orvel-demo-db",
               {"--out", dir.filePath("data"), "--declarations", "30", "--register"});
    ASSERT_TRUE(demo.waitForFinished(60000));
    ASSERT_EQ(demo.exitCode(), 0) << demo.readAllStandardError().toStdString();

    QProcess first;
    first.setProcessEnvironment(env);
    first.start(bin + "/orvel-reports", {});
    ASSERT_TRUE(first.waitForStarted());
    // The first copy listens once its window is filled.
    const QByteArray runtime = qgetenv("XDG_RUNTIME_DIR");
    // This process's XDG_RUNTIME_DIR is switched to the child's only while socketPath is worked
    // out, so both compute the same path. Afterwards the old value is put back, or the variable is
    // unset if it was empty.
    qputenv("XDG_RUNTIME_DIR", env.value("XDG_RUNTIME_DIR").toUtf8());
    const QString socket = InstanceGuard(env.value("ORVEL_REPORTS_INSTANCE")).socketPath();
    if (runtime.isEmpty())
        qunsetenv("XDG_RUNTIME_DIR");
    else
        qputenv("XDG_RUNTIME_DIR", runtime);
    EXPECT_TRUE(socket.startsWith(dir.filePath("run")));
    // Waits up to 30 s for the socket file, or for the first copy to exit. The next line tells the
    // two apart.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(socket) || first.state() == QProcess::NotRunning, 30000);
    ASSERT_EQ(first.state(), QProcess::Running) << first.readAllStandardError().toStdString();

    QProcess second;
    second.setProcessEnvironment(env);
    second.start(bin + "/orvel-reports", {});
    ASSERT_TRUE(second.waitForFinished(30000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0);
    const QByteArray err = second.readAllStandardError();
    EXPECT_TRUE(err.isEmpty()) << err.toStdString();
    // The first copy is expected to write "focus" to ORVEL_REPORTS_FOCUS_LOG when it gets the
    // request, and to keep running.
    QTRY_COMPARE_WITH_TIMEOUT(test::ReadFileBytes(dir.filePath("focus.log")), QByteArray("focus\n"),
                              10000);
    EXPECT_EQ(first.state(), QProcess::Running);
    // Nothing closes the first copy's window, so it is killed.
    first.kill();
    first.waitForFinished(10000);
}

TEST(TwoCopies, MissingDataEndsTheRealProgramWithItsMessageAndStatus) {
    QTemporaryDir dir;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
    // The home folder is dir itself, so the error log lands at dir/errorlog.txt.
    env.insert("ORVEL_REPORTS_HOME", dir.path());
    env.insert("ORVEL_REPORTS_INSTANCE", UniqueInstance());
    env.insert("ORVEL_REPORTS_MESSENGER", "stderr");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    QDir().mkpath(dir.filePath("config/Kestrin"));
    test::WriteFileBytes(dir.filePath("config/Kestrin/OrvelReports.conf"),
                         "[Settings]\nWithSplash=0\n");
    // The data folder is set to a path that does not exist, so the program should stop with the
    // no-connection message.
    test::WriteFileBytes(dir.filePath("config/Kestrin/Orvelpro.conf"),
                         "[General]\nUserData=" + dir.filePath("nowhere").toUtf8() + "\n");
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(test::ToolFolder() + "/orvel-reports", {});
    ASSERT_TRUE(p.waitForFinished(30000));
    EXPECT_EQ(p.exitCode(), kExitNoData);
    EXPECT_TRUE(QString::fromUtf8(p.readAllStandardError()).contains(datamessage::kNoConnection));
    EXPECT_TRUE(DecodeCp1251(test::ReadFileBytes(dir.filePath("errorlog.txt")))
                    .contains(datamessage::kNoConnection));
}
