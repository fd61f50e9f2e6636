// The scheduled runs with a settable clock: the days a run works through, the folders, markers
// and log lines, and the systemctl calls that switch the timer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include "TestSupport.h"
#include "app/run/ReportSchedule.h"
#include "app/run/RunnerOptions.h"
#include "app/run/ScheduleTimer.h"
#include "support/Messenger.h"

namespace orvel {
namespace {

// The fixed year is a leap year, so the month-boundary case below can include D(2, 29).
QDate D(int month, int day) {
    return QDate(2024, month, day);
}

// Every day from `first` to `last`.
QList<QDate> Span(const QDate& first, const QDate& last) {
    QList<QDate> days;
    // Both ends are included; when first is after last the loop never runs and the list is empty.
    for (QDate d = first; d <= last; d = d.addDays(1))
        days << d;
    return days;
}

// The expectations show the walk starts after the latest done day: done D(1, 2) and D(1, 8) with
// today D(1, 10) gives D(1, 9) and D(1, 10). Without catch-up, or with no history, only today
// runs; once today is done nothing does.
TEST(ScheduleDays, TodayTheMissedDaysAndNoDayTwice) {
    struct Case {
        const char* name;
        QDate today;
        bool catchUp;
        QList<QDate> done;
        QList<QDate> run;
    };
    // The look-back is bounded: a last done day of D(1, 30) seen from D(3, 1) yields D(1, 31)
    // through D(3, 1), 1 + 29 + 1 = 31 days, while D(1, 1) lies further back and only today runs.
    const std::vector<Case> cases = {
        {"first run", D(1, 10), false, {}, {D(1, 10)}},
        {"first run, catch-up runs no history", D(1, 10), true, {}, {D(1, 10)}},
        {"done today", D(1, 10), false, {D(1, 10)}, {}},
        {"done today, catch-up", D(1, 10), true, {D(1, 9), D(1, 10)}, {}},
        {"yesterday done", D(1, 10), true, {D(1, 9)}, {D(1, 10)}},
        {"three days off", D(1, 10), true, {D(1, 6)}, {D(1, 7), D(1, 8), D(1, 9), D(1, 10)}},
        {"three days off, no catch-up", D(1, 10), false, {D(1, 6)}, {D(1, 10)}},
        {"the last day done counts", D(1, 10), true, {D(1, 2), D(1, 8)}, {D(1, 9), D(1, 10)}},
        {"over a month boundary", D(3, 1), true, {D(2, 27)}, {D(2, 28), D(2, 29), D(3, 1)}},
        {"31 days back at most", D(3, 1), true, {D(1, 30)}, Span(D(1, 31), D(3, 1))},
        {"older than 31 days", D(3, 1), true, {D(1, 1)}, {D(3, 1)}},
    };
    for (const Case& c : cases) {
        const QList<QDate> days =
            DaysToRun(c.today, c.catchUp, [&](const QDate& day) { return c.done.contains(day); });
        EXPECT_EQ(days, c.run) << c.name;
    }
    // An invalid today gives an empty list even with catch-up on and nothing done.
    EXPECT_TRUE(DaysToRun(QDate(), true, [](const QDate&) { return false; }).isEmpty());
}

TEST(ScheduleLog, OneLinePerReport) {
    // The line opens with this write time, then the report day passed separately, so the two can
    // differ.
    const QDateTime when(D(1, 9), QTime(6, 0, 5));
    struct Case {
        ScheduledReportResult result;
        const char* line;
    };
    // Result fields in order: exit code, rows, pages, seconds, message. Seconds show two decimals
    // (1.234 gives 1.23), a CR LF or LF in the message folds to one space, and a failure names its
    // numeric exit code.
    const std::vector<Case> cases = {
        {{runnerexit::kDone, 120, 4, 1.234, {}},
         "2024-01-09 06:00:05 | 2024-01-08 | Платежи | 120 rows | 4 pages | 1.23 s"},
        {{runnerexit::kNoRows, 0, 0, 0.2,
          QStringLiteral("Нет данных, отвечающих условию отчета.\r\nПроверьте параметры отчета.")},
         "2024-01-09 06:00:05 | 2024-01-08 | Платежи | no rows: Нет данных, отвечающих условию "
         "отчета. Проверьте параметры отчета."},
        {{runnerexit::kDataFailed, 0, 0, 0.1,
          QStringLiteral("Программа OrvelPro должна быть\nзакрыта.")},
         "2024-01-09 06:00:05 | 2024-01-08 | Платежи | failed (exit 3): Программа OrvelPro "
         "должна быть закрыта."},
    };
    // The expected literals are UTF-8 bytes holding Cyrillic, so they are decoded with fromUtf8
    // before comparing.
    for (const Case& c : cases)
        EXPECT_EQ(ScheduleLogLine(when, D(1, 8), QStringLiteral("Платежи"), c.result),
                  QString::fromUtf8(c.line));
}

// A library of definitions that carry only their frequency, and a runner that writes a stand-in
// file and answers from a table.
class ScheduleRun : public ::testing::Test {
protected:
    // Three definitions differ only in freq; the tests below expect 0 to run daily, 1 on Mondays
    // and 2 on the first of the month.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QDir().mkpath(Library());
        AddReport(QStringLiteral("Ежедневный"), 0);
        AddReport(QStringLiteral("Еженедельный"), 1);
        AddReport(QStringLiteral("Ежемесячный"), 2);
    }
    QString Library() const { return dir_.filePath(QStringLiteral("Reports")) + QLatin1Char('/'); }
    QString Base() const { return dir_.filePath(QStringLiteral("Отчеты OrvelPro")); }
    void AddReport(const QString& name, int freq) {
        // The text is ASCII, so toLatin1 gives the bytes the declared windows-1251 would; the
        // runner recovers the report name from this file name.
        const QByteArray xml = QStringLiteral(
                                   "<?xml version=\"1.0\" encoding=\"windows-1251\"?>\r\n"
                                   "<RSchema>\r\n  <version>1.0</version>\r\n  <kind>0</kind>\r\n"
                                   "  <freq>%1</freq>\r\n</RSchema>\r\n")
                                   .arg(freq)
                                   .toLatin1();
        ASSERT_TRUE(test::WriteFileBytes(QDir(Library()).filePath(name + ".xml"), xml));
    }

    // An empty outDir sends each day to its own folder under Base(); a set one takes every day.
    // Returns RunSchedule's overall exit code.
    int Run(const QDate& today, bool catchUp, const QString& outDir = QString()) {
        ScheduleRequest request;
        request.library = Library();
        request.target.outDir = outDir;
        request.target.baseFolder = Base();
        request.today = today;
        request.catchUp = catchUp;
        // Records "day report" in calls_, in call order, and answers from failing_; an unlisted
        // report succeeds with 10 rows, 2 pages and 0.5 s and gets an output file.
        auto runner = [this](const QString& file, const QString& output, const QDate& day) {
            const QString report = QFileInfo(file).completeBaseName();
            calls_ << QStringLiteral("%1 %2").arg(day.toString(Qt::ISODate), report);
            ScheduledReportResult r{runnerexit::kDone, 10, 2, 0.5, {}};
            // A failing report writes no output file and returns zero rows with a fixed reason
            // that the log checks look for.
            if (failing_.contains(report))
                r = {failing_.value(report), 0, 0, 0.1, QStringLiteral("the reason")};
            else
                test::WriteFileBytes(output, "%PDF");
            return r;
        };
        // The clock ticks a second per reading.
        auto clock = [this] { return QDateTime(D(2, 1), QTime(6, 0)).addSecs(ticks_++); };
        return RunSchedule(request, runner, clock, messenger_);
    }
    // A folder without a log reads as an empty string, since ReadFileBytes returns nothing when
    // the open fails.
    QString Log(const QString& folder) const {
        return QString::fromUtf8(test::ReadFileBytes(QDir(folder).filePath(kScheduleLogName)));
    }
    QString DayFolder(const QDate& day) const {
        return QDir(Base()).filePath(day.toString(Qt::ISODate));
    }

    QTemporaryDir dir_;
    // Every runner call in order, as ISO day and report name.
    QStringList calls_;
    // Report name to the exit code its runner call returns.
    QMap<QString, int> failing_;
    int ticks_ = 0;
    // Collects every text shown to the user.
    RecordingMessenger messenger_;
};

// All three are due on D(1, 1). Calls and log lines go in alphabetical order of name, so monthly
// precedes weekly, and each log line takes one clock tick.
TEST_F(ScheduleRun, ADayGoesIntoItsFolderWithItsLogAndMarker) {
    // 1 January 2024: a Monday and the first of the month.
    EXPECT_EQ(Run(D(1, 1), false), runnerexit::kDone);
    EXPECT_EQ(calls_, (QStringList{"2024-01-01 Ежедневный", "2024-01-01 Ежемесячный",
                                   "2024-01-01 Еженедельный"}));
    const QString folder = DayFolder(D(1, 1));
    EXPECT_EQ(QDir(folder).entryList(QDir::Files, QDir::Name),
              (QStringList{"orvel-reports-due 2024-01-01.done", "orvel-reports-due.log",
                           "Ежедневный 2024-01-01.pdf", "Ежемесячный 2024-01-01.pdf",
                           "Еженедельный 2024-01-01.pdf"}));
    EXPECT_EQ(Log(folder),
              "2024-02-01 06:00:00 | 2024-01-01 | Ежедневный | 10 rows | 2 pages | 0.50 s\n"
              "2024-02-01 06:00:01 | 2024-01-01 | Ежемесячный | 10 rows | 2 pages | 0.50 s\n"
              "2024-02-01 06:00:02 | 2024-01-01 | Еженедельный | 10 rows | 2 pages | 0.50 s\n");

    // The same day again: nothing runs, the user hears why.
    calls_.clear();
    messenger_.clear();
    // An already done day returns kDone with no runner call and exactly one message.
    EXPECT_EQ(Run(D(1, 1), true), runnerexit::kDone);
    EXPECT_TRUE(calls_.isEmpty());
    ASSERT_EQ(messenger_.texts().size(), 1);
    EXPECT_TRUE(messenger_.texts().first().contains("done already"));
}

TEST_F(ScheduleRun, MissedDaysAreCaughtUpEachInItsFolder) {
    EXPECT_EQ(Run(D(1, 5), false), runnerexit::kDone);  // a Friday
    calls_.clear();
    // The machine was off over the weekend; Monday's run makes up Saturday and Sunday.
    EXPECT_EQ(Run(D(1, 8), true), runnerexit::kDone);
    // Catch-up runs D(1, 6) to D(1, 8) in order; only D(1, 8), a Monday, adds the weekly report,
    // and each day gets its own marker in its own folder.
    EXPECT_EQ(calls_, (QStringList{"2024-01-06 Ежедневный", "2024-01-07 Ежедневный",
                                   "2024-01-08 Ежедневный", "2024-01-08 Еженедельный"}));
    for (int day = 6; day <= 8; ++day)
        EXPECT_TRUE(
            QFileInfo::exists(QDir(DayFolder(D(1, day))).filePath(DayMarkerName(D(1, day)))))
            << day;
    EXPECT_TRUE(Log(DayFolder(D(1, 7))).contains("| 2024-01-07 | Ежедневный | 10 rows"));
}

// With the daily report gone a Tuesday has nothing due, yet the day is logged and marked in the
// shared folder; that marker makes the later catch-up start at D(1, 3), where only the Monday's
// weekly report is due.
TEST_F(ScheduleRun, AFolderOfItsOwnTakesEveryDayAndADayWithoutReportsIsStillDone) {
    QFile::remove(QDir(Library()).filePath("Ежедневный.xml"));
    const QString out = dir_.filePath("out");
    EXPECT_EQ(Run(D(1, 2), false, out), runnerexit::kDone);  // nothing due on a Tuesday
    EXPECT_TRUE(calls_.isEmpty());
    EXPECT_EQ(Log(out), "2024-02-01 06:00:00 | 2024-01-02 | no report is due\n");
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(DayMarkerName(D(1, 2)))));
    EXPECT_EQ(Run(D(1, 8), true, out), runnerexit::kDone);
    EXPECT_EQ(calls_, (QStringList{"2024-01-08 Еженедельный"}));
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath("Еженедельный 2024-01-08.pdf")));
}

TEST_F(ScheduleRun, FailuresAreLoggedAndADataFailureLeavesTheDayOpen) {
    failing_.insert("Еженедельный", runnerexit::kNoRows);
    failing_.insert("Ежемесячный", runnerexit::kRefused);
    // The run returns kRefused although the daily report succeeded; each failure gets its own log
    // line and the day is still marked.
    EXPECT_EQ(Run(D(1, 1), false), runnerexit::kRefused);
    const QString folder = DayFolder(D(1, 1));
    EXPECT_TRUE(Log(folder).contains("| Еженедельный | no rows: the reason\n"));
    EXPECT_TRUE(Log(folder).contains("| Ежемесячный | failed (exit 2): the reason\n"));
    EXPECT_TRUE(QFileInfo::exists(QDir(folder).filePath(DayMarkerName(D(1, 1)))));

    // Data held by OrvelPro: the day is not marked, the next run tries it again.
    failing_ = {{"Ежедневный", runnerexit::kDataFailed}};
    calls_.clear();
    // The run's code is kDataFailed and the day's log says it was not marked; the later catch-up
    // reruns D(1, 2) first because D(1, 1) is the last marked day.
    EXPECT_EQ(Run(D(1, 2), false), runnerexit::kDataFailed);
    EXPECT_FALSE(QFileInfo::exists(QDir(DayFolder(D(1, 2))).filePath(DayMarkerName(D(1, 2)))));
    EXPECT_TRUE(Log(DayFolder(D(1, 2))).contains("not marked done"));
    failing_.clear();
    calls_.clear();
    EXPECT_EQ(Run(D(1, 3), true), runnerexit::kDone);
    EXPECT_EQ(calls_, (QStringList{"2024-01-02 Ежедневный", "2024-01-03 Ежедневный"}));
}

// Settings are cleared first so the default applies, and again at the end so later tests do not
// inherit the folder; a leading tilde becomes the home path, an absolute path stays as given.
TEST(ScheduleFolderSetting, DefaultsToTheHomeFolderAndExpandsTheTilde) {
    test::ClearSettings();
    EXPECT_EQ(ScheduleFolder(), QDir::homePath() + "/Отчеты OrvelPro");
    SetScheduleFolder("~/Reports due");
    EXPECT_EQ(ScheduleFolder(), QDir::homePath() + "/Reports due");
    SetScheduleFolder("/srv/reports");
    EXPECT_EQ(ScheduleFolder(), "/srv/reports");
    test::ClearSettings();
}

// A unit folder that resolves onto a searched one, here through "..", gets a daemon-reload and is
// enabled by unit name; any other folder has its service linked and its timer enabled by full
// path. Disabling uses the name alone.
TEST(ScheduleTimer, CommandsForTheSystemPrefixAnotherPrefixAndOff) {
    ScheduleTimerSetup setup;
    setup.systemctl = "/usr/bin/systemctl";
    setup.searchFolders = {"/usr/lib/systemd/user"};
    setup.unitFolder = "/usr/bin/../lib/systemd/user";
    EXPECT_EQ(ScheduleTimerCommands(setup, true),
              (QList<QStringList>{{"--user", "daemon-reload"},
                                  {"--user", "enable", "--now", "orvel-reports-due.timer"}}));
    setup.unitFolder = "/opt/orvel/lib/systemd/user";
    EXPECT_EQ(
        ScheduleTimerCommands(setup, true),
        (QList<QStringList>{
            {"--user", "link", "/opt/orvel/lib/systemd/user/orvel-reports-due.service"},
            {"--user", "enable", "--now", "/opt/orvel/lib/systemd/user/orvel-reports-due.timer"}}));
    EXPECT_EQ(ScheduleTimerCommands(setup, false),
              (QList<QStringList>{{"--user", "disable", "--now", "orvel-reports-due.timer"}}));
}

// Calls run show-environment first; enabling takes three calls, disabling two, and an empty
// systemctl path none. Each case leaves exactly one message, and a failed probe quotes only the
// first line of its output.
TEST(ScheduleTimer, SwitchingTellsWhatHappenedOrWhySystemdCannot) {
    QTemporaryDir units;
    ASSERT_TRUE(test::WriteFileBytes(units.filePath("orvel-reports-due.timer"), "[Timer]\n"));
    ScheduleTimerSetup setup;
    setup.systemctl = "/usr/bin/systemctl";
    setup.unitFolder = units.path();
    setup.searchFolders = {units.path()};

    struct Case {
        const char* name;
        QString systemctl;
        int failingCall;  // the call that fails (0: show-environment), -1 none
        bool enable;
        int code;
        const char* message;
        int calls;
    };
    const std::vector<Case> cases = {
        {"no systemd", "", -1, true, runnerexit::kRefused, "systemd is not there", 0},
        {"no user manager", "/usr/bin/systemctl", 0, true, runnerexit::kRefused,
         "user manager does not answer (Failed to connect to bus: No medium found)", 1},
        {"enable fails", "/usr/bin/systemctl", 2, true, runnerexit::kRefused,
         "systemctl --user enable --now orvel-reports-due.timer failed", 3},
        {"on", "/usr/bin/systemctl", -1, true, runnerexit::kDone,
         "Scheduled reports are on: every morning at 06:00", 3},
        {"off", "/usr/bin/systemctl", -1, false, runnerexit::kDone, "Scheduled reports are off", 2},
    };
    for (const Case& c : cases) {
        setup.systemctl = c.systemctl;
        int calls = 0;
        // Fails the call whose index equals failingCall; -1 never matches, so every call succeeds.
        auto systemctl = [&](const QStringList&, QString* output) {
            if (calls++ == c.failingCall) {
                *output = "Failed to connect to bus: No medium found\nmore";
                return 1;
            }
            return 0;
        };
        RecordingMessenger messenger;
        EXPECT_EQ(
            SwitchScheduleTimer(setup, c.enable, "/home/u/Отчеты OrvelPro", systemctl, messenger),
            c.code)
            << c.name;
        EXPECT_EQ(calls, c.calls) << c.name;
        ASSERT_EQ(messenger.texts().size(), 1) << c.name;
        EXPECT_TRUE(messenger.texts().first().contains(QString::fromUtf8(c.message)))
            << c.name << ": " << messenger.texts().first().toStdString();
    }
}

}  // namespace
}  // namespace orvel
