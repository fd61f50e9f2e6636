// The road of one run in the process, with the messages recorded: the stored parameters, a given
// condition, no rows, the refusals and the recent reports.
#include <gtest/gtest.h>

#include <sqlite3.h>
#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <stdexcept>

#include "TestSupport.h"
#include "app/run/ReportRun.h"
#include "data/DataModule.h"
#include "data/FieldCatalogue.h"
#include "data/QueryBuilder.h"
#include "data/store/DeclarationStore.h"
#include "definitions/DefinitionReader.h"
#include "params/DatePeriod.h"
#include "print/LevelDataSetAdapter.h"
#include "print/PreparingHost.h"
#include "print/Styles.h"
#include "run_support.h"
#include "support/DateFormat.h"
#include "support/Messenger.h"

namespace orvel::test {
namespace {

// Drives ReportRun through whole runs. The fixture gives each test a temporary reports home, where
// errorlog.txt is written, and a data module on the demo folder. It also attaches a PreparingHost
// to a PrintAssembly with the basic style sheet and binds the three level data sets, with
// ReportRun over all of them. Tests feed a parameter source, whether stored parameters, a given
// condition or a custom dialog. They then check the RunOutcome status and reason, the recorded
// messages, the recent reports, the log and whether the host prepared pages. kRegister names the
// monthly declaration register sample.
const QString kRegister = QStringLiteral("Реестр деклараций за месяц");

class RunPipeline : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(home_.isValid());
        qputenv("ORVEL_REPORTS_HOME", home_.path().toUtf8());
        dm_.connection().setDataFolderOverride(RunDemoFolder());
        // The host is attached so that a successful run leaves its prepared report in host_ for
        // the tests to inspect.
        host_.attach(&assembly_);
        assembly_.styleSheet = print::CreateBasicStyleSheet();
        levels_.bind(assembly_);
    }
    void TearDown() override { qunsetenv("ORVEL_REPORTS_HOME"); }

    static QString Sample(const QString& name) {
        return QDir(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"))
            .filePath(name + QStringLiteral(".xml"));
    }
    // Value 1 by default; the refusal test passes 0 together with a definition whose stored
    // parameters were removed.
    StoredParameters Stored(int paramValue = 1) {
        return StoredParameters(
            messages_, LoadFieldCatalogue(), paramValue,
            [](const QString&, const std::function<void(const QStringList&)>&) { return true; });
    }
    // Uses EXPECT rather than ASSERT, so the path is still returned for the test to use even if
    // writing fails.
    QString WriteFile(const QString& name, const QString& text) {
        const QString path = QDir(home_.path()).filePath(name);
        EXPECT_TRUE(WriteFileBytes(path, text.toUtf8()));
        return path;
    }

    ProcessDateFormat dateFormat_;
    QTemporaryDir home_;
    RecordingMessenger messages_;
    // Members are built in order, so dm_, host_ and assembly_ exist before levels_ and run_, which
    // take them.
    Tdm dm_{messages_};
    print::PreparingHost host_;
    print::PrintAssembly assembly_{&host_};
    print::ModuleDataSets levels_{dm_.master(), dm_.detail(), dm_.subDetail()};
    ReportRun run_{dm_, assembly_, messages_};
};

TEST_F(RunPipeline, StoredParametersRunTheReportAsTheDialogConfirmedUnchanged) {
    ScopedFilterToday today(QDate(2024, 1, 15));
    StoredParameters stored = Stored();
    const RunOutcome outcome = run_.RunReport(Sample(kRegister), stored);
    ASSERT_EQ(outcome.status, RunStatus::Done) << messages_.texts().join('|').toStdString();
    EXPECT_TRUE(messages_.messages().empty());

    const RunDefinition& d = run_.definition();
    const QString text = ReadDefinitionFile(Sample(kRegister));
    EXPECT_EQ(d.kind, reportkind::kSimple);
    EXPECT_EQ(d.detailTable, -1);
    // With today 2024-01-15, last month runs from 01.12.2023 inclusive to 01.01.2024 exclusive.
    EXPECT_EQ(d.where,
              QStringLiteral("WHERE ((datedecl >= '01.12.2023') AND (datedecl < '01.01.2024'))"))
        << d.where.toStdString();
    // The query is the master view's SQL with this WHERE and an ORDER BY built from the view's
    // columns.
    EXPECT_EQ(d.sql, ComposeReportSql(ReadViewSql(text, kMasterView), d.where,
                                      BuildOrderByOf(ReadViewColumns(text, kMasterView))));

    // Counted independently, straight from the demo database, over the same month.
    const double expected = SqlNumber(
        RunDemoFile(),
        QStringLiteral("SELECT count(*) FROM decl WHERE datedecl >= '2023-12-01' AND datedecl < "
                       "'2024-01-01'"));
    // Must be positive, or the row comparisons below would prove nothing.
    ASSERT_GT(expected, 0);
    EXPECT_EQ(run_.masterRows(), int(expected));
    EXPECT_TRUE(host_.prepared());
    EXPECT_GT(host_.report().pageCount(), 0);
    EXPECT_EQ(run_.CountLevelRows().master, qint64(expected));
    EXPECT_EQ(run_.recentReports().entries(), QStringList{kRegister + QStringLiteral(".xml")});
}

TEST_F(RunPipeline, NoRowsIsToldAndTheReportStillJoinsTheRecentOnesOnce) {
    GivenCondition none(messages_, QStringLiteral("decl.declid < 0"));
    // Run twice: each run tells "no rows" again, but the recent list keeps a single entry.
    for (int i = 0; i < 2; ++i) {
        const RunOutcome outcome = run_.RunReport(Sample(kRegister), none);
        EXPECT_EQ(outcome.status, RunStatus::NoRows);
    }
    ASSERT_EQ(messages_.messages().size(), 2u);
    EXPECT_EQ(messages_.messages()[0].caption, caption::kInformation);
    EXPECT_EQ(messages_.messages()[0].icon, MessageIcon::Information);
    EXPECT_EQ(messages_.messages()[0].text, kNoRowsText);
    EXPECT_EQ(run_.recentReports().entries(), QStringList{kRegister + QStringLiteral(".xml")});
    // No rows means no pages were prepared.
    EXPECT_FALSE(host_.prepared());
}

TEST_F(RunPipeline, ARunWithoutAConditionIsRefusedBeforeAnyQuery) {
    // A blank given condition, and stored parameters whose fields ask nothing.
    GivenCondition blank(messages_, QStringLiteral("   "));
    EXPECT_EQ(run_.RunReport(Sample(kRegister), blank).status, RunStatus::Refused);

    QString text = ReadDefinitionFile(Sample(kRegister));
    const QString stored = ReadParamString(text, kMasterView);
    ASSERT_FALSE(stored.isEmpty());
    // Deleting the stored parameter text from the definition, together with paramValue 0, leaves a
    // run with no condition at all.
    text.replace(stored, QString());
    const QString file = WriteFile(QStringLiteral("blank.xml"), text);
    StoredParameters askNothing = Stored(0);
    EXPECT_EQ(run_.RunReport(file, askNothing).status, RunStatus::Refused);

    ASSERT_EQ(messages_.messages().size(), 2u);
    for (const auto& m : messages_.messages()) {
        EXPECT_EQ(m.caption, caption::kError);
        EXPECT_EQ(m.icon, MessageIcon::Error);
        EXPECT_EQ(m.text, kNoConditionText);
    }
    // The refusal comes before any query is opened.
    EXPECT_FALSE(dm_.qReport().open);
    // Refused runs do not join the recent reports.
    EXPECT_TRUE(run_.recentReports().entries().isEmpty());
}

TEST(GivenConditionText, OnlyALoneConditionBecomesTheWhereClause) {
    const struct {
        const char* condition;
        const char* refusal;  // empty: taken
    } cases[] = {
        {"decl.declid > 0", ""},
        {"(decl.f6 > 2 OR decl.f6 IS NULL) AND decl.f7_1 <> 'Москва -- центр'", ""},
        {"decl.declid IN (SELECT g.declid FROM goods g WHERE g.f45 > 0 GROUP BY g.declid)", ""},
        {"\r\n\tdecl.declid > 0\r\n", ""},
        {"1 = 1; DELETE FROM decl", "\";\" ends the statement"},
        {"decl.declid > 0 -- and more", "comments are not allowed"},
        {"decl.declid > 0 /* x */ OR 1 = 1", "comments are not allowed"},
        {"1 = 1 UNION SELECT * FROM goods", "UNION has no place in a condition"},
        {"1 = 1 ORDER BY decl.f6", "ORDER has no place in a condition"},
        {"1 = 1 group by decl.f7_1", "group has no place in a condition"},
        {"1 = 1) OR (1 = 1", "\")\" without \"(\""},
        {"(decl.declid > 0", "\"(\" without \")\""},
        {"decl.f7_1 = 'open", "Unclosed text literal"},
    };
    for (const auto& c : cases) {
        RecordingMessenger messages;
        GivenCondition given(messages, QString::fromUtf8(c.condition));
        // Pre-filled so the test shows the text is replaced when taken and cleared when refused.
        QString where = QStringLiteral("stale");
        const auto result = given.RunParameterDialog({}, QString(), where);
        // An empty refusal string marks a condition that must be taken.
        if (*c.refusal == 0) {
            EXPECT_EQ(result, RunParameterSource::Result::Confirmed) << c.condition;
            // Surrounding whitespace is trimmed: "\r\n\tdecl.declid > 0\r\n" becomes "WHERE
            // decl.declid > 0".
            EXPECT_EQ(where, "WHERE " + QString::fromUtf8(c.condition).trimmed());
            EXPECT_TRUE(messages.messages().empty()) << c.condition;
        } else {
            EXPECT_EQ(result, RunParameterSource::Result::Invalid) << c.condition;
            EXPECT_TRUE(where.isEmpty()) << c.condition;
            // A refusal produces exactly one message, made of the fixed prefix and the case's
            // reason.
            EXPECT_EQ(messages.texts(), QStringList{"The condition of --where is refused: " +
                                                    QString::fromUtf8(c.refusal)})
                << c.condition;
        }
    }
}

TEST_F(RunPipeline, MissingDefinitionOrMasterViewEndsWithAReasonButNoMessage) {
    GivenCondition all(messages_, QStringLiteral("decl.declid > 0"));
    struct Case {
        QString file;
        const char* reason;
    };
    // Covers an absent file, a root without MasterView, and a root element other than RSchema.
    const std::vector<Case> cases = {
        {QDir(home_.path()).filePath(QStringLiteral("gone.xml")), "cannot be read"},
        {WriteFile(QStringLiteral("nomaster.xml"),
                   QStringLiteral("<?xml version=\"1.0\"?><RSchema><kind>0</kind></RSchema>")),
         "no MasterView"},
        {WriteFile(QStringLiteral("noroot.xml"), QStringLiteral("<Other><MasterView/></Other>")),
         "no RSchema"},
    };
    for (const Case& c : cases) {
        const RunOutcome outcome = run_.RunReport(c.file, all);
        EXPECT_EQ(outcome.status, RunStatus::Refused) << c.reason;
        EXPECT_TRUE(outcome.reason.contains(QLatin1String(c.reason)))
            << outcome.reason.toStdString();
    }
    // These refusals carry their reason in the outcome only; nothing is shown and nothing joins
    // the recent list.
    EXPECT_TRUE(messages_.messages().empty()) << messages_.texts().join('|').toStdString();
    EXPECT_TRUE(run_.recentReports().entries().isEmpty());
}

TEST_F(RunPipeline, UnreachableDataIsToldAndLoggedBeforeTheDefinitionIsRead) {
    // Points the data at a folder that does not exist.
    dm_.connection().setDataFolderOverride(QDir(home_.path()).filePath(QStringLiteral("none")));
    GivenCondition all(messages_, QStringLiteral("decl.declid > 0"));
    const RunOutcome outcome = run_.RunReport(Sample(kRegister), all);
    EXPECT_EQ(outcome.status, RunStatus::DataFailed);
    EXPECT_EQ(messages_.texts(), QStringList{datamessage::kNoConnection});
    // The failure is written to errorlog.txt in the reports home.
    EXPECT_TRUE(QFileInfo::exists(QDir(home_.path()).filePath(QStringLiteral("errorlog.txt"))));
    // An empty SQL text shows the definition was never read.
    EXPECT_TRUE(run_.definition().sql.isEmpty());
}

TEST_F(RunPipeline, AFailedQueryIsToldAndLoggedAndTheReportJoinsTheRecentOnes) {
    GivenCondition bad(messages_, QStringLiteral("decl.nosuchfield = 1"));
    const RunOutcome outcome = run_.RunReport(Sample(kRegister), bad);
    EXPECT_EQ(outcome.status, RunStatus::DataFailed);
    EXPECT_EQ(messages_.texts(), QStringList{datamessage::kQueryFailed});
    const QByteArray log =
        ReadFileBytes(QDir(home_.path()).filePath(QStringLiteral("errorlog.txt")));
    EXPECT_TRUE(log.contains("nosuchfield"));
    // Unlike a refusal, a failed query still adds the report to the recent list.
    EXPECT_EQ(run_.recentReports().entries().size(), 1);
}

TEST_F(RunPipeline, DataHeldWhileTheParametersAreAskedIsAFailureNotAnEmptyResult) {
    // OrvelPro takes the database while the dialog is open: the fetch's data check says so, and
    // the run ends as failed data rather than with the no-rows message.
    const QString folder = CopyOfRunDemoFolder();
    dm_.connection().setDataFolderOverride(folder);
    struct HoldingDialog : RunParameterSource {
        QString file;
        QProcess holder;
        Result RunParameterDialog(const std::vector<int>&, const QString&,
                                  QString& where) override {
            // A sqlite3 shell takes an exclusive transaction and echoes 'locked'; reading until
            // that text arrives, with 10 s per wait, ensures the lock is held before the run
            // fetches.
            holder.start(QStringLiteral("sqlite3"), {file});
            if (holder.waitForStarted(10000)) {
                holder.write("BEGIN EXCLUSIVE;\nSELECT 'locked';\n");
                while (!holder.readAllStandardOutput().contains("locked") &&
                       holder.waitForReadyRead(10000)) {
                }
            }
            where = QStringLiteral("WHERE decl.declid > 0");
            return Result::Confirmed;
        }
        // The lock is released when the dialog goes out of scope at the end of the test, after the
        // outcome has been checked.
        ~HoldingDialog() override {
            holder.write("COMMIT;\n.quit\n");
            holder.closeWriteChannel();
            holder.waitForFinished(10000);
        }
    } dialog;
    dialog.file = QDir(folder).filePath(kSqliteDatabaseFileName);

    const RunOutcome outcome = run_.RunReport(Sample(kRegister), dialog);
    // Checked after the run: without a running sqlite3 the lock was never taken and the outcome
    // means nothing.
    ASSERT_EQ(dialog.holder.state(), QProcess::Running) << "sqlite3 is needed to hold the file";
    EXPECT_EQ(outcome.status, RunStatus::DataFailed);
    EXPECT_EQ(messages_.texts(), QStringList{datamessage::kOrvelProRunning});
    EXPECT_EQ(run_.recentReports().entries(), QStringList{kRegister + QStringLiteral(".xml")});
}

TEST_F(RunPipeline, StopBuildEndsARunningBuildOnceWithItsMessage) {
    int terminated = 0;
    // With no build running, StopBuild returns false and never calls the callback.
    EXPECT_FALSE(run_.StopBuild([&] { ++terminated; }));  // no build: nothing happens
    EXPECT_EQ(terminated, 0);
    EXPECT_TRUE(messages_.messages().empty());

    // Begins a document directly, to put the assembly in runMode as a build would.
    assembly_.OnBeginDoc();
    ASSERT_TRUE(assembly_.runMode());
    // A failure while stopping is ignored.
    EXPECT_TRUE(run_.StopBuild([&] {
        ++terminated;
        throw std::runtime_error("engine gone");
    }));
    EXPECT_EQ(terminated, 1);
    EXPECT_FALSE(assembly_.runMode());
    ASSERT_EQ(messages_.messages().size(), 1u);
    EXPECT_EQ(messages_.messages()[0].caption, caption::kAttention);
    EXPECT_EQ(messages_.messages()[0].icon, MessageIcon::Error);
    EXPECT_EQ(messages_.messages()[0].text, kBuildStoppedText);
    // A second stop finds no build: it returns false and the callback runs no more times.
    EXPECT_FALSE(run_.StopBuild([&] { ++terminated; }));
    EXPECT_EQ(terminated, 1);
}

// Takes the data away just before the pages are laid out: another connection holds a write lock,
// so the lower levels' reads fail in mid-run.
class LockingHost : public print::PreparingHost {
public:
    QString databaseFile;
    bool locked = false;
    // Opens its own connection and takes an exclusive transaction for the whole layout, then rolls
    // it back; locked records whether the lock was actually taken.
    void runDocument(print::Document& doc, bool progressive) override {
        sqlite3* db = nullptr;
        sqlite3_open(databaseFile.toUtf8().constData(), &db);
        locked = sqlite3_exec(db, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr) == SQLITE_OK;
        PreparingHost::runDocument(doc, progressive);
        sqlite3_exec(db, "ROLLBACK", nullptr, nullptr, nullptr);
        sqlite3_close(db);
    }
};

TEST(RunPipelineLevels, ARowReadThatFailsWhileLayingOutIsAFailedRunNotAShorterReport) {
    QTemporaryDir home;
    // Without the fixture, this test sets up and later unsets the reports home itself, so
    // errorlog.txt lands in its own temporary folder.
    qputenv("ORVEL_REPORTS_HOME", home.path().toUtf8());
    ProcessDateFormat dateFormat;
    ScopedFilterToday today(QDate(2024, 1, 15));
    const QString folder = CopyOfRunDemoFolder();
    RecordingMessenger messages;
    Tdm dm{messages};
    dm.connection().setDataFolderOverride(folder);
    LockingHost host;
    host.databaseFile = QDir(folder).filePath(QStringLiteral("declarations.sqlite"));
    print::PrintAssembly assembly{&host};
    host.attach(&assembly);
    assembly.styleSheet = print::CreateBasicStyleSheet();
    print::ModuleDataSets levels{dm.master(), dm.detail(), dm.subDetail()};
    levels.bind(assembly);
    ReportRun run{dm, assembly, messages};
    StoredParameters stored(
        messages, LoadFieldCatalogue(), 1,
        [](const QString&, const std::function<void(const QStringList&)>&) { return true; });

    const QString goods = QDir(QStringLiteral(ORVEL_TEST_SOURCE_DIR "/resources/Reports"))
                              .filePath(QStringLiteral("Товары и платежи за неделю.xml"));
    const RunOutcome outcome = run.RunReport(goods, stored);
    // Without the lock the run could succeed, so the rest would prove nothing.
    ASSERT_TRUE(host.locked);
    EXPECT_EQ(outcome.status, RunStatus::DataFailed);
    EXPECT_EQ(messages.texts(), QStringList{datamessage::kQueryFailed});
    const QString log = ReadFileBytes(QDir(home.path()).filePath(QStringLiteral("errorlog.txt")));
    // The logged text contains FROM.
    EXPECT_TRUE(log.contains(QStringLiteral("FROM"))) << log.toStdString();
    qunsetenv("ORVEL_REPORTS_HOME");
}

}  // namespace
}  // namespace orvel::test
