// The runner's command line and the schedule of --due.
#include <gtest/gtest.h>

#include "TestSupport.h"
#include "app/run/ReportSchedule.h"
#include "app/run/RunnerOptions.h"

namespace orvel {
namespace {

// The day the parser takes as the system's today; a --due without a day runs for it.
const QDate kSystemDay(2026, 12, 13);

// Every test parses against this fixed day, so none depends on the clock.
ParsedRunnerOptions Parse(const QStringList& args) {
    return ParseRunnerOptions(args, kSystemDay);
}

TEST(RunnerOptions, ReadsEveryOption) {
    // Both "--opt value" and "--opt=value" forms are mixed; the plain argument left over is the
    // report.
    const ParsedRunnerOptions p =
        Parse({QStringLiteral("--data"), QStringLiteral("/d"), QStringLiteral("--library=/lib"),
               QStringLiteral("--where"), QStringLiteral("decl.f6 > 2"), QStringLiteral("--out"),
               QStringLiteral("a.pdf"), QStringLiteral("--out=b.TXT"), QStringLiteral("--stats"),
               QStringLiteral("--today"), QStringLiteral("2024-01-15"), QStringLiteral("Реестр")});
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    const RunnerOptions& o = p.options;
    EXPECT_EQ(o.dataFolder, QStringLiteral("/d"));
    EXPECT_EQ(o.libraryFolder, QStringLiteral("/lib"));
    EXPECT_TRUE(o.hasWhere);
    EXPECT_EQ(o.where, QStringLiteral("decl.f6 > 2"));
    // Every --out is kept in the given order, with the extension's case unchanged.
    EXPECT_EQ(o.outputs, (QStringList{QStringLiteral("a.pdf"), QStringLiteral("b.TXT")}));
    EXPECT_TRUE(o.stats);
    EXPECT_FALSE(o.printSql);
    EXPECT_EQ(o.today, QDate(2024, 1, 15));
    EXPECT_EQ(o.report, QStringLiteral("Реестр"));
}

TEST(RunnerOptions, DueTakesAnOptionalDay) {
    // --due followed by another option takes no day and falls back to kSystemDay.
    ParsedRunnerOptions p =
        Parse({QStringLiteral("--due"), QStringLiteral("--out-dir"), QStringLiteral("o")});
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_EQ(p.options.dueDay, kSystemDay);
    // A day right after --due is taken as its value, not as a REPORT.
    p = Parse({QStringLiteral("--due"), QStringLiteral("2024-04-01"), QStringLiteral("--out-dir"),
               QStringLiteral("o")});
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_EQ(p.options.dueDay, QDate(2024, 4, 1));
    EXPECT_EQ(p.options.outDir, QStringLiteral("o"));
    EXPECT_FALSE(p.options.catchUp);
    // Without --out-dir the days go into the schedule folder of the settings.
    p = Parse({QStringLiteral("--due"), QStringLiteral("--catch-up")});
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_TRUE(p.options.catchUp);
    EXPECT_TRUE(p.options.outDir.isEmpty());
}

TEST(RunnerOptions, ScheduleSwitchesTakeOnlyTheFolder) {
    // The = form also works for --out-dir.
    ParsedRunnerOptions p =
        Parse({QStringLiteral("--enable-schedule"), QStringLiteral("--out-dir=/r")});
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_TRUE(p.options.enableSchedule);
    EXPECT_EQ(p.options.outDir, QStringLiteral("/r"));
    p = Parse({QStringLiteral("--disable-schedule")});
    ASSERT_TRUE(p.ok) << p.error.toStdString();
    EXPECT_TRUE(p.options.disableSchedule);
}

TEST(RunnerOptions, RefusesBadCommandLinesWithTheReason) {
    struct Case {
        QStringList args;
        const char* reason;
    };
    // Each case must fail and name its reason; only a substring is checked. 2024-02-30 is no real
    // day, --stats takes no value, and a second plain argument would be a second report.
    const std::vector<Case> cases = {
        {{}, "REPORT is missing"},
        {{QStringLiteral("--frobnicate"), QStringLiteral("r")}, "unknown option --frobnicate"},
        {{QStringLiteral("r"), QStringLiteral("--data")}, "--data needs a folder"},
        {{QStringLiteral("r"), QStringLiteral("--out"), QStringLiteral("x.doc")}, ".pdf, .txt"},
        {{QStringLiteral("r"), QStringLiteral("s")}, "one REPORT at a time"},
        {{QStringLiteral("r"), QStringLiteral("--today"), QStringLiteral("15.01.2024")},
         "--today needs a day"},
        {{QStringLiteral("--due=2024-02-30"), QStringLiteral("--out-dir"), QStringLiteral("o")},
         "--due takes a day"},
        {{QStringLiteral("--catch-up"), QStringLiteral("r")}, "--catch-up goes with --due"},
        {{QStringLiteral("--enable-schedule"), QStringLiteral("--disable-schedule")}, "not both"},
        {{QStringLiteral("--enable-schedule"), QStringLiteral("r")}, "take only --out-dir"},
        {{QStringLiteral("--disable-schedule"), QStringLiteral("--due")}, "take only --out-dir"},
        {{QStringLiteral("--disable-schedule"), QStringLiteral("--out-dir"), QStringLiteral("o")},
         "not --disable"},
        {{QStringLiteral("--due"), QStringLiteral("r"), QStringLiteral("--out-dir"),
          QStringLiteral("o")},
         "takes no REPORT"},
        {{QStringLiteral("--due"), QStringLiteral("--out-dir"), QStringLiteral("o"),
          QStringLiteral("--print-sql")},
         "no --out or --print-sql"},
        {{QStringLiteral("r"), QStringLiteral("--out-dir"), QStringLiteral("o")},
         "--out-dir goes with --due"},
        {{QStringLiteral("r"), QStringLiteral("--stats=1")}, "unknown option --stats=1"},
    };
    for (const Case& c : cases) {
        const ParsedRunnerOptions p = Parse(c.args);
        EXPECT_FALSE(p.ok) << c.args.join(' ').toStdString();
        EXPECT_TRUE(p.error.contains(QString::fromUtf8(c.reason)))
            << c.args.join(' ').toStdString() << " -> " << p.error.toStdString();
    }
}

TEST(RunnerOptions, HelpNeedsNothingElseAndListsEveryOptionAndExitCode) {
    const ParsedRunnerOptions p = Parse({QStringLiteral("--help")});
    ASSERT_TRUE(p.ok);
    EXPECT_TRUE(p.options.help);
    const QString help = RunnerHelpText();
    // "--out " with its space tells --out apart from --out-dir; the indented digits match the
    // exit-code table's lines.
    for (const char* word :
         {"--data", "--library", "--where", "--out ", "--stats", "--print-sql", "--due",
          "--out-dir", "--catch-up", "--enable-schedule", "--disable-schedule", "--today",
          "  0  done", "  1  no rows", "  2  refused", "  3  the data"})
        EXPECT_TRUE(help.contains(QString::fromUtf8(word))) << word;
}

TEST(RunnerOptions, OutputFormatFollowsTheExtension) {
    EXPECT_EQ(OutputFormatOf(QStringLiteral("a/b.PDF")), OutputFormat::Pdf);
    EXPECT_EQ(OutputFormatOf(QStringLiteral("b.txt")), OutputFormat::Text);
    EXPECT_EQ(OutputFormatOf(QStringLiteral("b.xls")), OutputFormat::Xls);
    EXPECT_EQ(OutputFormatOf(QStringLiteral("b.xlsx")), OutputFormat::Xlsx);
    // Only the last extension counts, in any case; a bare "pdf" has no extension.
    EXPECT_EQ(OutputFormatOf(QStringLiteral("b.pdf.bak")), OutputFormat::Unknown);
    EXPECT_EQ(OutputFormatOf(QStringLiteral("pdf")), OutputFormat::Unknown);
}

TEST(ReportSchedule, EachFrequencyIsDueOnItsDays) {
    struct Case {
        QDate day;
        std::vector<int> due;  // frequencies due that day
    };
    // From the table: 0 is due every day, 1 on Mondays, 2 on a month's first, 3 on a quarter's
    // first, 4 on 1 January and 1 July, 5 on 1 January only.
    const std::vector<Case> cases = {
        {QDate(2024, 1, 1), {0, 1, 2, 3, 4, 5}},  // a Monday, 1 January
        {QDate(2024, 1, 2), {0}},
        {QDate(2024, 1, 8), {0, 1}},  // Monday
        {QDate(2024, 2, 1), {0, 2}},
        {QDate(2024, 4, 1), {0, 1, 2, 3}},  // Monday, a quarter
        {QDate(2024, 7, 1), {0, 1, 2, 3, 4}},
        {QDate(2024, 10, 1), {0, 2, 3}},
        {QDate(2025, 1, 1), {0, 2, 3, 4, 5}},  // Wednesday
    };
    for (const Case& c : cases) {
        std::vector<int> due;
        // Frequencies -1 and 6 are tried too and must never be due, since no case lists them.
        for (int freq = -1; freq <= 6; ++freq)
            if (IsReportDue(freq, c.day))
                due.push_back(freq);
        EXPECT_EQ(due, c.due) << c.day.toString(Qt::ISODate).toStdString();
    }
    // An invalid date is never due.
    EXPECT_FALSE(IsReportDue(0, QDate()));
}

TEST(ReportSchedule, OutputNameIsTheReportNameAndTheDay) {
    // The folder and the .xml extension are dropped and the ISO day added before .pdf.
    EXPECT_EQ(ScheduledOutputName(QStringLiteral("/lib/Платежи за месяц.xml"), QDate(2024, 1, 1)),
              QStringLiteral("Платежи за месяц 2024-01-01.pdf"));
}

}  // namespace
}  // namespace orvel
